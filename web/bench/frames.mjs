// What a still screen and a busy one cost the page, in Chromium at 4x CPU throttling (the
// DevTools protocol's Emulation.setCPUThrottlingRate), each beside its anchor in the same run:
// the still instruction page against nothing drawn (main thread busy time over wall time, frames
// drawn), and the busy opening of a serving day (the intro veil over the whole day) against a
// page that only clears a WebGL canvas of the same size every animation frame (frames a
// second). The opening is measured twice: as it plays, where a frame that shows nothing new is
// not drawn and a changed one only where it changed (so frames drawn are bounded by how often
// the picture changes, about half the frames there), and drawn whole at every animation frame
// as if all of it had changed. The day after the opening, as it plays, changes every frame
// (customers walking in): its frames drawn are what the page keeps up with. Prints the
// figures; never fails on them.
//   node bench/frames.mjs   (scripts/web.sh bench builds the site and runs it)
import { startServer } from '../serve.mjs';
import { kDesktop, openBrowser, openGame, siteDir, waitTrace } from '../tests/helpers.mjs';
import { openClearOnly, openDayOpening, tap, throttle } from './pages.mjs';

const kSeconds = 5;
const kRuns = Number(process.env.GELARION_FRAMES_RUNS || 3);

async function throttled(page) {
  const cdp = await throttle(page);
  await cdp.send('Performance.enable');
  return cdp;
}

async function taskSeconds(cdp) {
  const { metrics } = await cdp.send('Performance.getMetrics');
  return metrics.find((m) => m.name === 'TaskDuration').value;
}

const drawn = (page) => page.evaluate(() => window.gelarionRenderer().frames);

// The browser's animation frames, counted in window.animationFrames from the first call on.
const countAnimationFrames = (page) => page.evaluate(() => {
  if (window.animationFrames !== undefined) return;
  window.animationFrames = 0;
  const tick = () => {
    ++window.animationFrames;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
});
const animationFrames = (page) => page.evaluate(() => window.animationFrames);

// The main thread's busy share, the frames drawn and the animation frames over kSeconds.
async function cost(page, cdp) {
  await countAnimationFrames(page);
  const f0 = await drawn(page), a0 = await animationFrames(page), t0 = await taskSeconds(cdp), w0 = Date.now();
  await page.waitForTimeout(kSeconds * 1000);
  const f1 = await drawn(page), a1 = await animationFrames(page), t1 = await taskSeconds(cdp), w1 = Date.now();
  const wall = (w1 - w0) / 1000;
  return { busy: (t1 - t0) / wall, fps: (f1 - f0) / wall, shown: (a1 - a0) / wall };
}

// A canvas as large as the game's, cleared every animation frame: frames a second.
async function clearOnly(browser, width, height) {
  const { context, page, cdp } = await openClearOnly(browser, width, height);
  try {
    await cdp.send('Performance.enable');
    const c0 = await page.evaluate(() => window.cleared), t0 = await taskSeconds(cdp), w0 = Date.now();
    await page.waitForTimeout(kSeconds * 1000);
    const c1 = await page.evaluate(() => window.cleared), t1 = await taskSeconds(cdp), w1 = Date.now();
    const wall = (w1 - w0) / 1000;
    return { busy: (t1 - t0) / wall, fps: (c1 - c0) / wall };
  } finally {
    await context.close();
  }
}

const pct = (x) => `${(x * 100).toFixed(1)} %`;
const browser = await openBrowser();
const server = await startServer({ root: siteDir });
try {
  for (let run = 1; run <= kRuns; ++run) {
    // A still screen: the instruction page, the first time the first machine is chosen.
    {
      const { context, page } = await openGame(browser, server.url, { device: kDesktop });
      try {
        await page.waitForFunction(() => window.GelarionWeb.loader.complete(), null, { timeout: 60000 });
        await tap(page, 'playButton');
        await waitTrace(page, /^\S+ scene ChooseBunch$/);
        await page.waitForTimeout(1500);
        await tap(page, 'card1');
        await waitTrace(page, /^\S+ scene Instruction$/);
        await page.waitForTimeout(2000); // its slide-in over
        const cdp = await throttled(page);
        await page.waitForTimeout(1000);
        const still = await cost(page, cdp);
        console.log(`run ${run}: still instruction page: main thread ${pct(still.busy)} busy, ` +
                    `${still.fps.toFixed(1)} frames drawn a second`);
      } finally {
        await context.close();
      }
    }
    // A busy one: the opening of a serving day as it plays and drawn whole at every animation
    // frame; as it plays, the day running on after it (customers walking in: a change every
    // frame); beside a page that only clears.
    let size = null, everyFrameFps = 0, runningFps = 0, runningShown = 0;
    for (const everyFrame of [false, true]) {
      const { context, page, cdp } = await openDayOpening(browser, server.url, { everyFrame });
      try {
        await cdp.send('Performance.enable');
        const parts = everyFrame ? ["the opening, drawn whole every frame"]
                                 : ['the opening, as it plays', 'the day after it, as it plays'];
        for (const part of parts) {
          const g0 = await page.evaluate(() => window.gelarionFrame());
          const busy = await cost(page, cdp);
          const ran = (await page.evaluate(() => window.gelarionFrame())) - g0;
          if (everyFrame) everyFrameFps = busy.fps;
          else {
            runningFps = busy.fps;
            runningShown = busy.shown;
          }
          console.log(`run ${run}: serving day, ${part}: ${busy.fps.toFixed(1)} frames drawn a second ` +
                      `of ${busy.shown.toFixed(1)} animation frames, main thread ${pct(busy.busy)} busy ` +
                      `(${ran} game frames)`);
        }
        size = await page.evaluate(() => [window.gelarionRenderer().width, window.gelarionRenderer().height]);
      } finally {
        await context.close();
      }
    }
    const anchor = await clearOnly(browser, size[0], size[1]);
    console.log(`run ${run}: clear-only WebGL page at ${size[0]}x${size[1]}: ` +
                `${anchor.fps.toFixed(1)} frames a second, main thread ${pct(anchor.busy)} busy; ` +
                `the day after the opening runs ${(runningShown / anchor.fps).toFixed(2)} times as many animation ` +
                `frames (drawing ${(runningFps / anchor.fps).toFixed(2)} times as many, those that changed), ` +
                `the opening drawn whole every frame ${(everyFrameFps / anchor.fps).toFixed(2)} times`);
  }
} finally {
  await server.close();
  await browser.close();
}
