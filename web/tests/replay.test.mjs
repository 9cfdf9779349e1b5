// A browser session replayed natively: clicks, a drag and the page hidden and shown again on a
// desktop window, then `gelarion --replay` of what window.gelarionReplay() hands out prints the
// page's trace lines byte for byte. The replay is also kept in local storage.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { kDesktop, openBrowser, openGame, settledNode, site, siteDir, toPage, trace,
         waitAnimationFrames, waitFrames, waitTrace } from './helpers.mjs';

const native = process.env.GELARION_NATIVE || path.resolve(siteDir, '../../build/gelarion');

let browser, server;
before(async () => {
  server = await site();
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

// The page's own visibility handler, as a browser tab being switched away and back calls it.
async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible',
                                                          configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

test('a session in the browser replays natively with the same trace', async () => {
  assert.ok(existsSync(native), `no native game at ${native}: build it (cmake --build --preset default)`);
  const { context, page } = await openGame(browser, server.url, { device: kDesktop });
  const work = mkdtempSync(path.join(os.tmpdir(), 'gelarion-web-replay-'));
  try {
    const play = await toPage(page, await settledNode(page, 'playButton'));
    await page.mouse.click(play.x, play.y);
    await waitTrace(page, /^\S+ scene ChooseBunch$/);
    // A drag across the machine choice, in small steps.
    await page.mouse.move(100, 600);
    await page.mouse.down();
    for (let i = 1; i <= 6; ++i) await page.mouse.move(100 + 60 * i, 600 - 30 * i);
    await page.mouse.up();
    await setHidden(page, true);
    await waitAnimationFrames(page, 24);
    await setHidden(page, false);
    await waitFrames(page, 18);
    const card = await toPage(page, await settledNode(page, 'card1'));
    await page.mouse.click(card.x, card.y);
    await waitTrace(page, /^\S+ (scene|transition) (Instruction|Help|Screen1Pre|Screen1)$/);
    await waitFrames(page, 30);

    // The trace and the replay at one moment: the replay is closed after the frames run so far.
    const [lines, replay] = await page.evaluate(() => [window.gelarionTrace(), window.gelarionReplay()]);
    assert.match(replay, /^gelarion-replay 1\nwindow 1024x768\n/);
    for (const want of ['\ntouch down ', '\ntouch move ', '\ntouch up ', '\nbackground\n', '\nforeground\n'])
      assert.ok(replay.includes(want), `no '${want.trim()}' in the replay:\n${replay}`);
    assert.ok(replay.endsWith('\nend\n'));
    const file = path.join(work, 'page.replay');
    writeFileSync(file, replay);
    const out = execFileSync(native, ['--replay', file], { encoding: 'utf8' });
    const replayed = out.split('\n').filter((l) => l !== '');
    assert.ok(replayed.length > 10, out);
    assert.deepEqual(replayed, lines);

    // Hiding the page kept the replay in local storage, outside the store's keys.
    const kept = await page.evaluate(() => window.localStorage.getItem('gelarion-replay'));
    assert.ok(kept && kept.startsWith('gelarion-replay 1\n') && kept.endsWith('\nend\n'), kept);
  } finally {
    rmSync(work, { recursive: true, force: true });
    await context.close();
  }
});
