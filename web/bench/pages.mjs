// What the page benchmarks share: the busy screen they measure, the anchor page beside it, and
// the CPU throttling both run under.
import { kDesktop, node, openGame, toPage, waitTrace } from '../tests/helpers.mjs';

export const kThrottle = 4;

export async function throttle(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: kThrottle });
  return cdp;
}

export async function tap(page, name) {
  const p = await toPage(page, await node(page, name));
  await page.mouse.click(p.x, p.y);
}

// The opening of a serving day (the intro veil over the whole day), throttled from the machine
// choice on; with everyFrame, drawn whole at every animation frame as if all of it changed.
export async function openDayOpening(browser, url, { everyFrame = false } = {}) {
  const store = { IsFirstTime: true, IsFirstAttttttt: 1, showInstruction: true, TurnShow: true,
                  M1_DayNumber: 7, M2_DayNumber: 16 };
  const { context, page } = await openGame(browser, url, { device: kDesktop, store });
  await page.waitForFunction(() => window.GelarionWeb.loader.complete(), null, { timeout: 60000 });
  // A build from before drawEveryFrame is told so through needsFrame, for runs side by side.
  if (everyFrame) {
    await page.evaluate(() => {
      const r = window.GelarionWeb.renderer;
      if (r.drawEveryFrame) r.drawEveryFrame(true);
      else r.needsFrame = () => true;
    });
  }
  await tap(page, 'playButton');
  await waitTrace(page, /^\S+ scene ChooseBunch$/);
  await page.waitForTimeout(1500);
  const cdp = await throttle(page);
  await tap(page, 'card1');
  await waitTrace(page, /^\S+ scene Screen1$/, { timeout: 60000 });
  return { context, page, cdp };
}

// The anchor: a throttled page that only clears a WebGL canvas of the given size every animation
// frame, counting them in window.cleared; returned after a second of it.
export async function openClearOnly(browser, width, height) {
  const context = await browser.newContext(kDesktop);
  const page = await context.newPage();
  const cdp = await throttle(page);
  await page.setContent(`<canvas id="c" width="${width}" height="${height}"></canvas>`);
  await page.evaluate(() => {
    const gl = document.getElementById('c').getContext('webgl');
    window.cleared = 0;
    const frame = () => {
      gl.clearColor(Math.random(), 0, 0, 1);
      gl.clear(gl.COLOR_BUFFER_BIT);
      ++window.cleared;
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
  await page.waitForTimeout(1000);
  return { context, page, cdp };
}
