// Only the bytes a screen draws: per picture set and device class, a first visit fetches exactly
// the pictures that screen shows (the backgrounds of its class, none of the other's, none that
// only a stored BGNO selects, the signs of the days the store is at and of the next ones only)
// and no file twice; a stored BGNO fetches its background before any day opens, a machine
// opened during a visit its day's sign before that day opens, and either plays offline after.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { startServer } from '../serve.mjs';
import { Finger, kDesktop, kPhone, kPhone3x, kTablet, node, openBrowser, openGame, returningStore, screenshot,
         settledNode, siteDir, trace, waitFrames, waitGame, waitTrace } from './helpers.mjs';

let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser?.close(); });

// The names a pack file holds (build-site.mjs: "GPK1", the index's length, the index).
function packNames(file) {
  const bytes = readFileSync(path.join(siteDir, file));
  const length = bytes.readUInt32LE(4);
  return JSON.parse(bytes.subarray(8, 8 + length).toString()).map(([name]) => name);
}
const sitePacks = () => readdirSync(siteDir).filter((n) => /\.pack$/.test(n));

// Backgrounds with two versions, and those that only a stored BGNO shows.
const kPairs = [['BG_Splash_ipad.jpg', 'i_BG_Splash_hd.jpg'], ['BG_Splash_1_1-ipad.jpg', 'i_BG_Splash_1_1-hd.jpg']];
const kChosen = [2, 3, 4].flatMap((n) => [`BG_Splash_1_${n}-ipad.jpg`, `i_BG_Splash_1_${n}-hd.jpg`]);
// Each day's sign, and the sound of the last day won, which comes with day 30's.
const sign = (day) => `Alert_Text_1_${day}-ipad.png`;
const kSigns = Array.from({ length: 30 }, (_, i) => sign(i + 1));
const kLastDaySound = 'youhavepassedalllevels1.mp3';
// A new player's store is at day 1: its sign, and day 2's ahead.
const kNewPlayerSigns = [sign(1), sign(2)];

const kCases = [
  { name: 'a 3x phone of 844 x 390', device: kPhone3x, set: '2x', deviceClass: 0,
    backgrounds: ['BG_Splash_ipad.jpg', 'BG_Splash_1_1-ipad.jpg', 'BG_Choose_Bunch_1_1-ipad.jpg'] },
  { name: 'a 2x phone of 568 x 320', device: kPhone, set: '1x', deviceClass: 5,
    backgrounds: ['i_BG_Splash_hd.jpg', 'i_BG_Splash_1_1-hd.jpg', 'BG_Choose_Bunch_1_1-ipad.jpg'] },
  { name: 'a 2x screen of 1136 x 640', device: { ...kPhone, viewport: { width: 1136, height: 640 } }, set: '2x',
    deviceClass: 5, backgrounds: ['i_BG_Splash_hd.jpg', 'i_BG_Splash_1_1-hd.jpg', 'BG_Choose_Bunch_1_1-ipad.jpg'] },
  { name: 'a 2x tablet of 1366 x 1024', device: kTablet, set: '2x', deviceClass: 0,
    backgrounds: ['BG_Splash_ipad.jpg', 'BG_Splash_1_1-ipad.jpg', 'BG_Choose_Bunch_1_1-ipad.jpg'] },
  { name: 'a desktop window of 1024 x 768', device: kDesktop, set: '1x', deviceClass: 0,
    backgrounds: ['BG_Splash_ipad.jpg', 'BG_Splash_1_1-ipad.jpg', 'BG_Choose_Bunch_1_1-ipad.jpg'] },
];

// A first visit to its end: every file in and the service worker keeping them.
async function visit(server, c, store = null) {
  const { context, page } = await openGame(browser, server.url, { device: c.device, store });
  await page.waitForFunction(() => window.GelarionWeb.loader.complete(), null, { timeout: 60000 });
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
  await page.evaluate(() => window.GelarionWeb.loader.kept());
  return { context, page };
}

// What the packs answered 200 hold, without the set's folder.
const fetchedNames = (server) => server.answered().filter(([p, s]) => s === 200 && /\.pack$/.test(p))
  .flatMap(([p]) => packNames(p.slice(1))).map((n) => n.replace(/^\dx\//, ''));

describe('a first visit', () => {
  for (const c of kCases) {
    test(`on ${c.name} fetches the ${c.set} pictures with the class ${c.deviceClass} backgrounds, each once`, async () => {
      const server = await startServer({ root: siteDir });
      const { context, page } = await visit(server, c);
      try {
        assert.equal(await page.evaluate(() => window.gelarionDeviceClass()), c.deviceClass);
        assert.equal(await page.evaluate(() => window.GelarionWeb.loader.set()), c.set);
        const answered = server.answered().filter(([, status]) => status === 200).map(([p]) => p.slice(1));
        const twice = answered.filter((p, i) => answered.indexOf(p) !== i);
        assert.deepEqual(twice, [], 'fetched twice');

        // What the fetched packs hold, without the set's folder. A dense screen's first visit
        // shows the title from the menu's 1x pictures first, and only those of the 1x set.
        const inSet = (n) => (c.set === '1x' ? !/^\dx\//.test(n) : n.startsWith(`${c.set}/`) || !/\.(png|jpg)$/.test(n));
        const plain = (n) => n.replace(/^\dx\//, '');
        const packs = answered.filter((p) => /\.pack$/.test(p));
        const fetched = packs.flatMap(packNames);
        if (c.set === '2x') {
          const menu1x = sitePacks().filter((p) => new RegExp(`^menu-1x(-c${c.deviceClass})?\\.`).test(p));
          assert.deepEqual(packs.filter((p) => /-1x/.test(p)).sort(), menu1x.sort());
        }
        const sharp = packs.filter((p) => !/-1x/.test(p) || c.set === '1x').flatMap(packNames);
        assert.ok(sharp.every(inSet), `pictures of another set: ${sharp.filter((n) => !inSet(n))}`);
        const got = new Set(sharp.map(plain));
        // Everything the site has for this set, less the backgrounds this class does not draw.
        const all = new Set(sitePacks().flatMap(packNames).filter(inSet).map(plain));
        const others = [...kPairs.flat(), ...kChosen, ...kSigns, kLastDaySound]
          .filter((n) => !c.backgrounds.includes(n) && !kNewPlayerSigns.includes(n));
        const want = [...all].filter((n) => !others.includes(n)).sort();
        assert.deepEqual([...got].sort(), want);
        for (const b of [...c.backgrounds, ...kNewPlayerSigns]) assert.ok(got.has(b), b);
      } finally {
        await context.close();
        await server.close();
      }
    });
  }
});

describe('a stored BGNO', () => {
  for (const c of [kCases[0], kCases[2]]) {
    test(`on ${c.name} fetches its background before a day opens, and plays it offline after`, async () => {
      const server = await startServer({ root: siteDir });
      const store = returningStore({ BGNO: 3 });
      const picture = c.deviceClass === 5 ? 'i_BG_Splash_1_3-hd.jpg' : 'BG_Splash_1_3-ipad.jpg';
      const { context, page } = await visit(server, c, store);
      try {
        assert.deepEqual(fetchedNames(server).filter((n) => kChosen.includes(n)), [picture]);

        const day = async (p, shot) => {
          const finger = new Finger(p);
          await finger.tap(await settledNode(p, 'playButton'));
          await waitTrace(p, /^\S+ scene ChooseBunch$/);
          await finger.tap(await settledNode(p, 'card1'));
          await waitTrace(p, /^\S+ scene Screen1Pre$/);
          const dump = await p.evaluate(() => window.gelarionDump());
          assert.ok(dump.some((l) => l.includes(`"${picture}"`)), `no ${picture} in\n${dump.join('\n')}`);
          await screenshot(p, shot);
          assert.equal(await p.evaluate(() => window.gelarionFailure()), null);
        };
        await day(page, `bgno3-class${c.deviceClass}.png`);

        await context.setOffline(true);
        await page.reload();
        await waitTrace(page, /^\S+ scene MainMenu$/);
        await page.waitForFunction(() => window.GelarionWeb.loader.complete(), null, { timeout: 20000 });
        await day(page, `bgno3-class${c.deviceClass}-offline.png`);
        assert.equal(await node(page, 'playButton'), null);
      } finally {
        await context.close();
        await server.close();
      }
    });
  }
});

// The signs a first visit fetches: the day each machine the player can open is at, and the day
// after it (after the last, the first again); the second machine's first day once the first
// machine is at its last, which opens it.
const kDayStores = [
  { name: 'at day 7', store: { M1_DayNumber: 7 }, signs: [7, 8], sound: false },
  { name: 'at the first machine\'s last day', store: { M1_DayNumber: 15 }, signs: [15, 1, 16], sound: false },
  { name: 'with the second machine open by its status', store: { M1_DayNumber: 4, MachineStatus: true, M2_DayNumber: 22 },
    signs: [4, 5, 22, 23], sound: false },
  { name: 'with 5000 coins at day 30', store: { valuecoin: 5000, M2_DayNumber: 30 }, signs: [1, 2, 30, 16], sound: true },
  { name: 'with 4999 coins', store: { valuecoin: 4999, M2_DayNumber: 20 }, signs: [1, 2], sound: false },
  { name: 'with damaged days', store: { M1_DayNumber: 99, M2_DayNumber: -3, MachineStatus: true }, signs: [1, 2, 16, 17],
    sound: false },
];

describe('the days\' signs', () => {
  for (const c of kDayStores) {
    test(`of a store ${c.name}: days ${c.signs.join(', ')}`, async () => {
      const server = await startServer({ root: siteDir });
      const { context, page } = await visit(server, { device: kDesktop }, returningStore(c.store));
      try {
        const fetched = fetchedNames(server);
        assert.deepEqual(fetched.filter((n) => kSigns.includes(n)).sort(), c.signs.map(sign).sort());
        assert.equal(fetched.includes(kLastDaySound), c.sound);
        assert.equal(await page.evaluate(() => window.gelarionFailure()), null);
      } finally {
        await context.close();
        await server.close();
      }
    });
  }

  test('of a machine opened by free coins: fetched then, touches wait for it, and it plays offline after', async () => {
    const server = await startServer({ root: siteDir });
    // 50 free coins make 5000: the second machine opens during the visit.
    const store = returningStore({ valuecoin: 4950, M1_DayNumber: 1, M2_DayNumber: 16 });
    const { context, page } = await openGame(browser, server.url, {
      device: kPhone, store,
      // The whole day in seconds: 20 of the game's frames to every frame the browser shows.
      prepare: (ctx) => ctx.addInitScript(() => { window.gelarionTestFixedFrames = 20; }) });
    try {
      await page.waitForFunction(() => window.GelarionWeb.loader.complete());
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
      await page.evaluate(() => window.GelarionWeb.loader.kept());
      assert.deepEqual(fetchedNames(server).filter((n) => kSigns.includes(n)).sort(), kNewPlayerSigns.sort());

      const finger = new Finger(page);
      await finger.tap(await settledNode(page, 'playButton'));
      await waitTrace(page, /^\S+ scene ChooseBunch$/);
      await finger.tap(await settledNode(page, 'card1'));
      await waitTrace(page, /^\S+ scene Screen1Pre$/);
      // Nobody is served: the day ends lost and its alert opens.
      await waitTrace(page, /^\S+ log Serve Count = 0$/, { frames: 90 * 60 });
      await waitGame(page, () => window.gelarionDump().some((l) => l.startsWith('node alertFreeCoinButton ')));
      // With no network the new day's sign cannot come: the error says so, and a touch that
      // could open that day is held.
      await context.setOffline(true);
      await finger.tap(await settledNode(page, 'alertFreeCoinButton'));
      await waitTrace(page, /^\S+ store valuecoin=5000$/);
      await waitTrace(page, /^\S+ scene ChooseBunch$/);
      await page.waitForFunction(() => !document.getElementById('loading-failed').hidden);
      assert.match(await page.textContent('#loading-failed p'), /day 16's pictures/);
      await finger.tap(await settledNode(page, 'card2'));
      await waitFrames(page, 60);
      assert.ok(!(await trace(page)).some((l) => / scene Screen2$/.test(l)), 'the day opened without its sign');
      await screenshot(page, 'sign-held.png');

      // Back on the line, Try again brings it, and the same touch opens the day with its sign.
      await context.setOffline(false);
      await page.click('#loading-failed button');
      await page.waitForFunction(() => document.getElementById('loading').hidden);
      await page.click('#dialog button'); // "You get free coins", under the loading screen till now
      await page.waitForSelector('#dialog', { state: 'hidden' });
      await page.evaluate(() => window.GelarionWeb.loader.kept());
      const fetched = fetchedNames(server).filter((n) => kSigns.includes(n));
      assert.deepEqual(fetched.sort(), [...kNewPlayerSigns, sign(16), sign(17)].sort());
      const day16 = async () => {
        await finger.tap(await settledNode(page, 'card2'));
        await waitTrace(page, /^\S+ scene Screen2$/);
        await waitTrace(page, /^\S+ log DayNumber=16$/);
        await waitFrames(page, 10);
        assert.equal(await page.evaluate(() => window.gelarionFailure()), null);
      };
      await day16();

      // Offline, the next visit opens that day too.
      await context.setOffline(true);
      await page.reload();
      await waitTrace(page, /^\S+ scene MainMenu$/);
      await page.waitForFunction(() => window.GelarionWeb.loader.complete());
      await finger.tap(await settledNode(page, 'playButton'));
      await waitTrace(page, /^\S+ scene ChooseBunch$/);
      await day16();
      await screenshot(page, 'sign-offline-day16.png');
    } finally {
      await context.close();
      await server.close();
    }
  });
});
