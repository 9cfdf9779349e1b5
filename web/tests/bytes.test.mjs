// Only the bytes a screen draws: per picture set and device class, a first visit fetches exactly
// the pictures that screen shows (the backgrounds of its class, none of the other's, none that
// only a stored BGNO selects) and no file twice; a stored BGNO fetches its background before
// any day opens, and the day plays with it offline after one visit.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { startServer } from '../serve.mjs';
import { Finger, kDesktop, kPhone, kPhone3x, kTablet, node, openBrowser, openGame, returningStore, screenshot,
         settledNode, siteDir, waitTrace } from './helpers.mjs';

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
  return { context, page };
}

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
        const others = [...kPairs.flat(), ...kChosen].filter((n) => !c.backgrounds.includes(n));
        const want = [...all].filter((n) => !others.includes(n)).sort();
        assert.deepEqual([...got].sort(), want);
        for (const b of c.backgrounds) assert.ok(got.has(b), b);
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
        const fetched = server.answered().filter(([p, s]) => s === 200 && /\.pack$/.test(p))
          .flatMap(([p]) => packNames(p.slice(1))).map((n) => n.replace(/^\dx\//, ''));
        assert.deepEqual(fetched.filter((n) => kChosen.includes(n)), [picture]);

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
