// Loading: the loading screen and its progress bar, the main menu running before the rest of
// the pack is in (a touch waits for it), its first frame drawn before its animation frames, and a failed download that says what failed and whose
// retry button works.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { Finger, kPhone, openBrowser, screenshot, settledNode, site, trace, waitFrames, waitGame,
         waitTrace } from './helpers.mjs';

let browser, server;
before(async () => {
  server = await site();
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

// Requests matching `re` wait until the returned function is called.
async function hold(page, re) {
  let release;
  const gate = new Promise((r) => { release = r; });
  await page.route(re, async (route) => {
    await gate;
    await route.continue();
  });
  return release;
}

describe('the loading screen', () => {
  test('shows a progress bar until the menu, which does not wait for the rest of the pack', async () => {
    const context = await browser.newContext(kPhone);
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    try {
      const releaseMenu = await hold(page, /\/menu-\d+x\.\w+\.pack$/);
      const releaseRest = await hold(page, /\/(rest-\d+x|sounds)\.\w+\.pack$/);
      await page.goto(server.url);
      // The program is in, the menu's pictures are not: the bar stands part way.
      await page.waitForFunction(() => {
        const v = Number(document.getElementById('loading').getAttribute('aria-valuenow'));
        return v > 0 && v < 100;
      });
      assert.equal(await page.isVisible('#loading .track'), true);
      assert.equal(await page.textContent('#loading h1'), 'Gelarion');
      await page.evaluate(() => document.fonts.ready);
      await screenshot(page, 'phone-loading.png');
      releaseMenu();

      // The menu runs, its animations included, with nothing else of the pack there.
      await waitTrace(page, /^\S+ scene MainMenu$/);
      assert.equal(await page.isVisible('#loading'), false);
      await waitFrames(page, 180);
      assert.equal(await page.evaluate(() => window.gelarionFailure()), null);
      await screenshot(page, 'phone-menu-before-rest.png');

      // A touch before the rest is in shows the bar over the menu and does not reach the game.
      const finger = new Finger(page);
      const play = await settledNode(page, 'playButton');
      const from = (await trace(page)).length;
      await finger.tap(play);
      await page.waitForSelector('#loading', { state: 'visible' });
      await waitFrames(page, 30);
      assert.deepEqual((await trace(page)).slice(from).filter((l) => / (effect|scene) /.test(l)), []);
      await screenshot(page, 'phone-menu-loading-rest.png');

      // Once it is in, the bar goes and Play plays.
      releaseRest();
      await page.waitForSelector('#loading', { state: 'hidden' });
      await finger.tap(play);
      await waitTrace(page, /^\S+ scene ChooseBunch$/, { from });
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test('draws the title before the machine\'s animation frames are in, and animates once they are', async () => {
    const context = await browser.newContext(kPhone);
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    const kFrames = /^Mencine_1_[235]-ipad\.png$/;
    const drawn = () => page.evaluate(() => window.gelarionRenderer().pictures.map((p) => p.name));
    try {
      const release = await hold(page, /\/later-1x\.\w+\.pack$/);
      await page.goto(server.url);
      await waitTrace(page, /^\S+ scene MainMenu$/);
      await waitFrames(page, 60);
      // The animated machine is laid out with its frames, over the still one, which shows.
      const machine = (await page.evaluate(() => window.gelarionDump())).find((l) => l.startsWith('node machineAnimated '));
      assert.match(machine, /"Mencine_1_[235]-ipad\.png"/);
      const before = await drawn();
      assert.ok(before.includes('Mencine_1_1-ipad.png') && before.includes('Tittle_1_1-ipad.png'), before.join(' '));
      assert.deepEqual(before.filter((n) => kFrames.test(n)), []);
      assert.equal(await page.evaluate(() => window.gelarionFailure()), null);
      await screenshot(page, 'phone-title-before-its-animation.png');

      release();
      await waitGame(page, () => window.gelarionRenderer().pictures.some((p) => /^Mencine_1_[235]-ipad\.png$/.test(p.name)));
      await screenshot(page, 'phone-title-animated.png');
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
});

// The real answer, delivered as complete but cut to half its length or with one byte changed.
async function damaged(route, how) {
  const res = await route.fetch();
  const body = Buffer.from(await res.body());
  const headers = { ...res.headers() };
  delete headers['content-encoding'];
  delete headers['content-length'];
  if (how === 'short') return route.fulfill({ status: 200, headers, body: body.subarray(0, body.length >> 1) });
  body[body.length >> 1] ^= 0x55;
  return route.fulfill({ status: 200, headers, body });
}

describe('a failed download', () => {
  for (const c of [
    { file: /\/game\.\w+\.wasm$/, what: 'the game program', how: 'abort' },
    { file: /\/game\.\w+\.js$/, what: 'the game program', how: 'abort' },
    { file: /\/menu-\d+x\.\w+\.pack$/, what: "the main menu's pictures", how: 503 },
    { file: /\/font\.\w+\.otf$/, what: "the game's font", how: 404 },
    { file: /\/rest-\d+x\.\w+\.pack$/, what: 'the rest of the pictures', how: 'abort', afterMenu: true },
    { file: /\/sounds\.\w+\.pack$/, what: "the game's sounds", how: 503, afterMenu: true },
    // Whole-looking answers that are not the file: cut short, or one byte changed.
    { file: /\/game\.\w+\.js$/, what: 'the game program', how: 'short' },
    { file: /\/game\.\w+\.js$/, what: 'the game program', how: 'changed' },
    { file: /\/game\.\w+\.wasm$/, what: 'the game program', how: 'changed' },
    { file: /\/menu-\d+x\.\w+\.pack$/, what: "the main menu's pictures", how: 'changed' },
    { file: /\/rest-\d+x\.\w+\.pack$/, what: 'the rest of the pictures', how: 'changed', afterMenu: true },
  ]) {
    test(`of ${c.what} (${c.file.source}, ${c.how}) says so, and its retry works`, async () => {
      const context = await browser.newContext(kPhone);
      const page = await context.newPage();
      const errors = [];
      page.on('pageerror', (e) => errors.push(e.message));
      try {
        let failing = true;
        await page.route(c.file, (route) => {
          if (!failing) return route.continue();
          if (c.how === 'abort') return route.abort('internetdisconnected');
          if (typeof c.how === 'number') return route.fulfill({ status: c.how, body: 'no' });
          return damaged(route, c.how);
        });
        await page.goto(server.url);
        await page.waitForSelector('#loading-failed', { state: 'visible' });
        const text = await page.textContent('#loading-failed p');
        assert.match(text, new RegExp(`^Could not download ${c.what.replace(/'/g, "'")}`), text);
        if (c.afterMenu) await waitTrace(page, /^\S+ scene MainMenu$/);
        else assert.deepEqual((await trace(page)).filter((l) => / scene /.test(l)), []);
        if (c.how === 503 && !c.afterMenu) await screenshot(page, 'phone-loading-failed.png');
        if (c.how === 'short') await screenshot(page, 'phone-loading-script-short.png');
        if (c.afterMenu && c.how === 'abort') await screenshot(page, 'phone-menu-rest-failed.png');

        failing = false;
        await page.click('#loading-failed button');
        await page.waitForSelector('#loading-failed', { state: 'hidden' });
        await waitTrace(page, /^\S+ scene MainMenu$/);
        await page.waitForFunction(() => window.GelarionWeb.loader.complete());
        assert.equal(await page.isVisible('#loading'), false);
        assert.equal(await page.evaluate(() => window.gelarionFailure()), null);
        assert.deepEqual(errors, []);
      } finally {
        await context.close();
      }
    });
  }
});
