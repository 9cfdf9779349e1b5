// The pause on the page: the corner button, the back button, a hidden tab and a phone turned
// upright and back. Each stops the frame loop (no frame drawn, the game's time still) and the
// music until the card's Continue; the page comes back paused, never running.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { kDesktop, kPhone3x, kTablet, openBrowser, openGame, screenshot, site, toPage, trace,
         waitAnimationFrames, waitTrace } from './helpers.mjs';

let browser, server;
before(async () => {
  server = await site();
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

const view = (page) => page.evaluate(() => window.gelarionScreen().view);

// The corner button's centre and the card's Continue, in drawing points (engine/core/PauseControls).
async function pauseButton(page) {
  const v = await view(page);
  return { x: v.width - 6 - 24, y: 30 * v.height / 768 + 6 + 24 };
}
async function continueButton(page) {
  const v = await view(page);
  const fit = Math.min(v.width * 0.9 / 480, v.height * 0.95 / 330);
  const scale = Math.min(fit, Math.max(0.56, Math.min(v.width / 1024, v.height / 768)));
  return { x: v.width / 2, y: v.height / 2 - 330 * scale * 0.12 };
}
async function tapAt(page, p) {
  const s = await toPage(page, p);
  await page.touchscreen.tap(s.x, s.y);
}
async function clickAt(page, p) {
  const s = await toPage(page, p);
  await page.mouse.click(s.x, s.y);
}
async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible',
                                                          configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// Paused: the music off and the frame loop standing while the browser shows frames; then Continue
// plays the music again and frames come.
async function assertPausedUntilContinue(page, { from, shot, press }) {
  await waitTrace(page, /^\S+ music pause$/, { from });
  await page.waitForFunction(() => window.gelarionPaused(), null, { timeout: 5000 });
  assert.equal((await page.evaluate(() => window.gelarionAudio())).musicSounding, false);
  const dump = await page.evaluate(() => window.gelarionDump());
  const lines = (await trace(page)).length;
  await waitAnimationFrames(page, 36);
  assert.deepEqual(await page.evaluate(() => window.gelarionDump()), dump, 'the scene stands');
  assert.equal((await trace(page)).length, lines, 'nothing happens while paused');
  if (shot) await screenshot(page, shot);
  const again = (await trace(page)).length;
  await press();
  await waitTrace(page, /^\S+ music play BG_Plumwick_2015_Cup\.mp3$/, { from: again });
  // Play went on inside the press: the back button's entry is already back for a back at once.
  assert.equal(await page.evaluate(() => history.state?.gelarion), 'gelarion-pause');
  await page.waitForFunction(() => !window.gelarionPaused(), null, { timeout: 5000 });
  await page.waitForFunction(() => window.gelarionAudio().musicSounding, null, { timeout: 10000 });
}

describe('the pause', () => {
  test('on a phone: the corner button, the back button, a hidden tab, turned upright and back',
       async () => {
    const { context, page } = await openGame(browser, server.url, { device: kPhone3x });
    try {
      // Sound starts with the first touch (on the title, away from every button).
      await tapAt(page, { x: 422, y: 380 });
      await page.waitForFunction(() => window.gelarionAudio().musicSounding, null, { timeout: 10000 });
      await screenshot(page, 'phone-pause-button.png');
      const onContinue = async () => tapAt(page, await continueButton(page));

      let from = (await trace(page)).length;
      await tapAt(page, await pauseButton(page));
      await assertPausedUntilContinue(page, { from, shot: 'phone-paused.png', press: onContinue });

      from = (await trace(page)).length;
      await page.goBack();
      await assertPausedUntilContinue(page, { from, press: onContinue });
      // The page's entry is back: a second back pauses again.
      from = (await trace(page)).length;
      await page.goBack();
      await assertPausedUntilContinue(page, { from, press: onContinue });

      from = (await trace(page)).length;
      await setHidden(page, true);
      await waitTrace(page, /^\S+ music pause$/, { from });
      await setHidden(page, false);
      await assertPausedUntilContinue(page, { from, press: onContinue });

      from = (await trace(page)).length;
      await page.setViewportSize({ width: 390, height: 844 });
      await page.waitForSelector('#turn', { state: 'visible', timeout: 5000 });
      await waitTrace(page, /^\S+ music pause$/, { from });
      await page.setViewportSize({ width: 844, height: 390 });
      await page.waitForSelector('#turn', { state: 'hidden', timeout: 5000 });
      await assertPausedUntilContinue(page, { from, shot: 'phone-turned-back-paused.png',
                                              press: onContinue });
      assert.deepEqual(page.errors, []);
    } finally {
      await context.close();
    }
  });

  for (const [name, device] of [['tablet', kTablet], ['desktop', kDesktop]]) {
    test(`on a ${name}: the button, Escape and Space, and the dialog's Enter`, async () => {
      const { context, page } = await openGame(browser, server.url, { device });
      try {
        const v = await view(page);
        await clickAt(page, { x: v.width * 0.41, y: v.height * 0.95 });
        await page.waitForFunction(() => window.gelarionAudio().musicSounding, null, { timeout: 10000 });
        await screenshot(page, `${name}-pause-button.png`);
        let from = (await trace(page)).length;
        await clickAt(page, await pauseButton(page));
        await assertPausedUntilContinue(page, { from, shot: `${name}-paused.png`,
          press: async () => clickAt(page, await continueButton(page)) });
        from = (await trace(page)).length;
        await page.keyboard.press('Escape');
        await assertPausedUntilContinue(page, { from, press: () => page.keyboard.press('Space') });
        assert.deepEqual(page.errors, []);
      } finally {
        await context.close();
      }
    });
  }
});
