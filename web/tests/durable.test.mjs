// Saves that survive: a browser killed (every process of it, at once) right after a save keeps
// the save, through IndexedDB; progress the page saved in local storage before carries over
// as it is; and of the two places the one holding more saves wins. Replays fit beside them.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { chromium } from 'playwright-core';
import { Finger, findChromium, kDesktop, kPhone, openBrowser, openGame, returningStore, settledNode, site,
         siteDir, toPage, trace, waitTrace } from './helpers.mjs';

const native = process.env.GELARION_NATIVE || path.resolve(siteDir, '../../build/gelarion');

let server;
before(async () => { server = await site(); });
after(async () => { await server?.close(); });

// Chromium on a profile folder of its own, in a process group of its own so that a kill takes
// every process of it at once, as a crash or the system's memory killer does.
async function launch(profile) {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--no-default-browser-check',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--window-size=1024,768', '--remote-debugging-port=0', `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const child = spawn(findChromium(), [...args, 'about:blank'], { detached: true, stdio: ['ignore', 'ignore', 'pipe'] });
  const ws = await new Promise((resolve, reject) => {
    let err = '';
    child.stderr.on('data', (d) => {
      err += d;
      const m = err.match(/DevTools listening on (ws:\S+)/);
      if (m) resolve(m[1]);
    });
    child.once('exit', (code) => reject(new Error(`chromium exited (${code}): ${err}`)));
  });
  const browser = await chromium.connectOverCDP(ws);
  const context = browser.contexts()[0];
  const page = context.pages()[0] || await context.newPage();
  const kill = () => new Promise((resolve) => {
    child.once('exit', resolve);
    process.kill(-child.pid, 'SIGKILL');
  });
  return { browser, page, kill };
}

describe('a killed browser', () => {
  test('keeps the saves made just before, first-run values and the sound switch', async () => {
    const profile = mkdtempSync(path.join(os.tmpdir(), 'gelarion-profile-'));
    try {
      let b = await launch(profile);
      try {
        await b.page.goto(server.url);
        await waitTrace(b.page, /^\S+ scene MainMenu$/);
        // The first run's values are written at launch; the switch writes and flushes.
        const sound = await toPage(b.page, await settledNode(b.page, 'soundButton'));
        const from = (await trace(b.page)).length;
        await b.page.mouse.click(sound.x, sound.y);
        await waitTrace(b.page, /^\S+ store SoundOn=false$/, { from });
        assert.equal(await b.page.evaluate(() => window.GelarionWeb.storage.durable()), true);
        // On disk in the database, which takes a few milliseconds; local storage may still
        // wait a second or more to write its own copy.
        await b.page.evaluate(() => window.GelarionWeb.storage.committed());
      } finally {
        await b.kill();
      }
      b = await launch(profile);
      try {
        await b.page.goto(server.url);
        await waitTrace(b.page, /^\S+ scene MainMenu$/);
        const s = await b.page.evaluate(() => window.gelarionStore());
        assert.deepEqual({ IsFirstTime: s.IsFirstTime, valuecoin: s.valuecoin, M1_DayNumber: s.M1_DayNumber,
                           M2_DayNumber: s.M2_DayNumber, IsFirstAttttttt: s.IsFirstAttttttt, SoundOn: s.SoundOn },
                         { IsFirstTime: true, valuecoin: 0, M1_DayNumber: 1, M2_DayNumber: 16, IsFirstAttttttt: 1,
                           SoundOn: false });
        // Local storage has it again too, as the store reads it.
        assert.equal(await b.page.evaluate(() => localStorage.getItem('gelarion.SoundOn')), 'bool:false');
      } finally {
        await b.kill();
      }
    } finally {
      rmSync(profile, { recursive: true, force: true });
    }
  });
});

// Puts `items` (name -> value) and the count `saves` into the page's database, as a page that
// saved there and was then killed would have left it.
const putSaves = (page, items, saves) => page.evaluate(([entries, count]) => new Promise((resolve, reject) => {
  const req = indexedDB.open('gelarion', 1);
  req.onerror = () => reject(req.error);
  req.onsuccess = () => {
    const tx = req.result.transaction('saves', 'readwrite');
    for (const [k, v] of entries) tx.objectStore('saves').put(v, k);
    tx.objectStore('saves').put(count, '#saves');
    tx.oncomplete = () => { req.result.close(); resolve(); };
    tx.onabort = () => reject(tx.error);
  };
}), [Object.entries(items), saves]);

describe('progress saved before', () => {
  let browser;
  before(async () => { browser = await openBrowser(); });
  after(async () => { await browser?.close(); });

  const kStore = returningStore({ M1_DayNumber: 7, M2_DayNumber: 21, valuecoin: 1234, scorevalue: 567,
                                  MachineStatus: true, BGNO: 0 });
  const ours = (page) => page.evaluate(() => Object.fromEntries(Object.keys(localStorage)
    .filter((k) => k.startsWith('gelarion.')).sort().map((k) => [k, localStorage.getItem(k)])));

  test("today's local storage carries over unchanged, and a save adds only itself", async () => {
    const { context, page } = await openGame(browser, server.url, { device: kPhone, store: kStore });
    try {
      const before = await ours(page);
      const s = await page.evaluate(() => window.gelarionStore());
      for (const [k, v] of Object.entries(kStore)) assert.equal(s[k], v, k);
      const from = (await trace(page)).length;
      await new Finger(page).tap(await settledNode(page, 'soundButton'));
      await waitTrace(page, /^\S+ store SoundOn=false$/, { from });
      await page.evaluate(() => window.GelarionWeb.storage.committed());
      await page.reload();
      await waitTrace(page, /^\S+ scene MainMenu$/);
      assert.deepEqual(await ours(page), { ...before, 'gelarion.SoundOn': 'bool:false' });
    } finally {
      await context.close();
    }
  });

  for (const c of [
    { name: 'a database ahead of local storage gives back what local storage lost', ahead: 5, coins: 999 },
    { name: 'a database behind local storage brings nothing old back', ahead: -1, coins: 1234 },
  ]) {
    test(c.name, async () => {
      const { context, page } = await openGame(browser, server.url, { device: kPhone, store: kStore });
      try {
        const count = Number(await page.evaluate(() => localStorage.getItem('gelarion-saves'))) || 0;
        await putSaves(page, { 'gelarion.valuecoin': 'int:999' }, count + c.ahead);
        await page.reload();
        await waitTrace(page, /^\S+ scene MainMenu$/);
        assert.equal((await page.evaluate(() => window.gelarionStore())).valuecoin, c.coins);
        assert.equal((await page.evaluate(() => window.gelarionStore())).M1_DayNumber, 7);
      } finally {
        await context.close();
      }
    });
  }
});

describe('replays', () => {
  let browser;
  before(async () => { browser = await openBrowser(); });
  after(async () => { await browser?.close(); });

  // Enough mouse moves, all in one go, to take a replay past its size limit; a touch reaches the
  // game once the whole pack is in.
  const fill = (page) => page.waitForFunction(() => window.GelarionWeb.loader.complete(), null,
                                              { timeout: 60000 }).then(() => page.evaluate(() => {
    const canvas = document.getElementById('game');
    const r = canvas.getBoundingClientRect();
    const at = (i) => ({ clientX: r.left + 10 + (i * 7) % 900, clientY: r.top + 10 + (i * 13) % 700, button: 0,
                         bubbles: true });
    canvas.dispatchEvent(new MouseEvent('mousedown', at(0)));
    for (let i = 1; i < 60000; ++i) window.dispatchEvent(new MouseEvent('mousemove', at(i)));
    window.dispatchEvent(new MouseEvent('mouseup', at(60000)));
  }));
  const kCut = '\n# the recording stops here: the file reached its size limit\n';
  const kept = (page) => page.evaluate(() => [localStorage.getItem('gelarion-replay'),
                                              localStorage.getItem('gelarion-replay-last')]);
  // The page's own handler for a tab switched away, which keeps the replay.
  const hide = (page) => page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  const whole = (text, what) => {
    assert.ok(text && text.startsWith('gelarion-replay 1\n') && text.endsWith('\nend\n'), `${what} is whole`);
    assert.ok(text.includes(kCut), `${what} says where it was cut`);
    assert.ok(text.length > 1000000, `${what}: ${text?.length} characters`);
  };

  test('one at its size limit and the one before it both survive, each saying where it was cut', async () => {
    const { context, page } = await openGame(browser, server.url, { device: kDesktop });
    const work = mkdtempSync(path.join(os.tmpdir(), 'gelarion-replays-'));
    try {
      await fill(page);
      await page.waitForFunction((cut) => window.gelarionReplay().includes(cut), kCut,
                              { timeout: 20000, polling: 200 });
      await page.reload();
      await waitTrace(page, /^\S+ scene MainMenu$/);
      const [, first] = await kept(page);
      whole(first, 'the last session');

      await fill(page);
      await page.waitForFunction((cut) => window.gelarionReplay().includes(cut), kCut,
                              { timeout: 20000, polling: 200 });
      await hide(page);
      const [current, last] = await kept(page);
      whole(current, 'this session');
      assert.equal(last, first, 'the last session, as it was');
      await page.reload();
      await waitTrace(page, /^\S+ scene MainMenu$/);
      assert.equal((await kept(page))[1], current);

      // And the native game runs a cut one to its end.
      const file = path.join(work, 'cut.replay');
      writeFileSync(file, first);
      const out = execFileSync(native, ['--replay', file], { encoding: 'utf8', maxBuffer: 64 << 20 });
      assert.match(out, / scene MainMenu\n/);
      assert.deepEqual(page.errors, []);
    } finally {
      rmSync(work, { recursive: true, force: true });
      await context.close();
    }
  });
});
