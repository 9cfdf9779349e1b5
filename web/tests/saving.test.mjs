// Saving honestly: a browser whose local storage refuses writes (full, blocked, private mode)
// brings one notice and play goes on, and what was stored before is never lost.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { Finger, kPhone, openBrowser, openGame, returningStore, screenshot, settledNode, site,
         trace, waitTrace } from './helpers.mjs';

let browser, server;
before(async () => {
  server = await site();
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

const kNotice = "Progress can't be saved in this browser.";

// Storage faults as a browser shows them, installed before the page's own scripts.
const kFaults = {
  // Full: every write of ours is refused with the browser's quota error.
  full: () => {
    const set = Storage.prototype.setItem;
    Storage.prototype.setItem = function (k, v) {
      if (String(k).startsWith('gelarion.')) throw new DOMException('full', 'QuotaExceededError');
      return set.call(this, k, v);
    };
  },
  // Unreadable: the items cannot be listed (writes would still go through).
  unreadable: () => {
    Object.defineProperty(Storage.prototype, 'length', { get() { throw new DOMException('no', 'SecurityError'); } });
  },
};

const notices = async (page) => (await trace(page)).filter((l) => / notice /.test(l));
const stored = (page) => page.evaluate(() => Object.fromEntries(
  Object.keys(localStorage).filter((k) => k.startsWith('gelarion.')).sort().map((k) => [k, localStorage.getItem(k)])));

for (const c of [
  { name: 'a full storage on a returning player', fault: 'full', store: returningStore({ M1_DayNumber: 4 }),
    noticeAtLaunch: false },
  { name: 'a full storage on a first visit', fault: 'full', store: null, noticeAtLaunch: true },
  { name: 'an unreadable storage on a returning player', fault: 'unreadable',
    store: returningStore({ M1_DayNumber: 4 }), noticeAtLaunch: true },
]) {
  test(`${c.name}: one notice, play goes on, nothing stored is lost`, async () => {
    const { context, page } = await openGame(browser, server.url, {
      device: kPhone, store: c.store,
      prepare: async (ctx) => { await ctx.addInitScript(kFaults[c.fault]); } });
    try {
      const before = await stored(page);
      const finger = new Finger(page);
      if (c.noticeAtLaunch) await waitTrace(page, / notice /);
      else assert.deepEqual(await notices(page), []);
      // The sound switch writes at every tap.
      const sound = await settledNode(page, 'soundButton');
      for (let i = 0; i < 3; ++i) {
        const from = (await trace(page)).length;
        await finger.tap(sound);
        await waitTrace(page, /^\S+ store SoundOn=/, { from });
      }
      await page.waitForSelector('#notice', { state: 'visible' });
      assert.equal(await page.textContent('#notice'), kNotice);
      await screenshot(page, `phone-notice-${c.fault}.png`);
      assert.equal((await notices(page)).length, 1, (await notices(page)).join('\n'));
      // The game goes on.
      await finger.tap(await settledNode(page, 'playButton'));
      await waitTrace(page, /^\S+ scene ChooseBunch$/);
      // A tap closes the notice.
      await page.click('#notice');
      assert.equal(await page.isVisible('#notice'), false);
      assert.deepEqual(await stored(page), before);
      // A reload starts from what was stored before.
      await page.reload();
      await waitTrace(page, /^\S+ scene MainMenu$/);
      assert.deepEqual(await stored(page), before);
      if (c.fault === 'full' && c.store) {
        const s = await page.evaluate(() => window.gelarionStore());
        assert.equal(s.M1_DayNumber, 4);
        assert.equal(s.valuecoin, 100);
        assert.equal(s.SoundOn, true);
      }
      assert.deepEqual(page.errors, []);
    } finally {
      await context.close();
    }
  });
}

test('a storage that takes writes brings no notice', async () => {
  const { context, page } = await openGame(browser, server.url, { device: kPhone });
  try {
    const finger = new Finger(page);
    const from = (await trace(page)).length;
    await finger.tap(await settledNode(page, 'soundButton'));
    await waitTrace(page, /^\S+ store SoundOn=false$/, { from });
    assert.equal(await page.evaluate(() => localStorage.getItem('gelarion.SoundOn')), 'bool:false');
    assert.deepEqual(await notices(page), []);
    assert.equal(await page.isVisible('#notice'), false);
  } finally {
    await context.close();
  }
});
