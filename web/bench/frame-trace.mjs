// Where a drawn frame of the page's busiest screen goes, from Chromium's trace, beside a page
// that only clears a WebGL canvas of the same size, in the same run: per drawn frame, the
// renderer's main thread waiting on the GPU process (the compositor reads every frame back when
// there is no GPU), the GPU process drawing it, and the animation frame's script. The serving
// day's opening at 4x CPU throttling, drawn at every animation frame as in frames.mjs.
//   node bench/frame-trace.mjs   (after scripts/web.sh bench has put the bench beside the site)
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startServer } from '../serve.mjs';
import { openBrowser, siteDir } from '../tests/helpers.mjs';
import { openClearOnly, openDayOpening } from './pages.mjs';

const kSeconds = 5;
const kCategories = ['devtools.timeline', 'toplevel', 'gpu', 'gpu.angle', 'cc', 'blink'];
const kEvents = {
  wait: 'CommandBufferProxyImpl::WaitForGetOffset',
  gpu: 'ContextVk::finishImpl',
  script: 'FireAnimationFrame',
};

// Milliseconds per drawn frame of each event in kEvents, on the thread it runs on.
function perFrame(file, frames) {
  const events = JSON.parse(readFileSync(file, 'utf8'));
  const list = Array.isArray(events) ? events : events.traceEvents;
  const out = {};
  for (const [key, name] of Object.entries(kEvents)) {
    let us = 0;
    for (const e of list) if (e.ph === 'X' && e.name === name) us += e.dur || 0;
    out[key] = us / 1000 / frames;
  }
  return out;
}

async function traced(browser, page, drawnFrames, file) {
  await browser.startTracing(page, { path: file, categories: kCategories });
  const f0 = await drawnFrames();
  await page.waitForTimeout(kSeconds * 1000);
  const f1 = await drawnFrames();
  await browser.stopTracing();
  return { fps: (f1 - f0) / kSeconds, ...perFrame(file, Math.max(1, f1 - f0)) };
}

const dir = mkdtempSync(path.join(os.tmpdir(), 'gelarion-trace-'));
const browser = await openBrowser();
const server = await startServer({ root: siteDir });
const show = (what, r) => console.log(`${what}: ${r.fps.toFixed(1)} frames drawn a second; per frame ` +
  `${r.wait.toFixed(2)} ms waiting on the GPU process, ${r.gpu.toFixed(2)} ms drawing there, ` +
  `${r.script.toFixed(2)} ms in the animation frame`);
try {
  let size;
  {
    const { context, page } = await openDayOpening(browser, server.url, { everyFrame: true });
    size = await page.evaluate(() => [window.gelarionRenderer().width, window.gelarionRenderer().height]);
    show("serving day's opening, drawn every frame",
         await traced(browser, page, () => page.evaluate(() => window.gelarionRenderer().frames),
                      path.join(dir, 'day.json')));
    await context.close();
  }
  {
    const { context, page } = await openClearOnly(browser, size[0], size[1]);
    show(`clear-only WebGL page at ${size[0]}x${size[1]}`,
         await traced(browser, page, () => page.evaluate(() => window.cleared), path.join(dir, 'clear.json')));
    await context.close();
  }
} finally {
  await server.close();
  await browser.close();
  rmSync(dir, { recursive: true, force: true });
}
