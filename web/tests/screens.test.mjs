// The game on screens of every shape and density: the window in points (CSS pixels), the
// backing store at device pixels, the view fitted with bars and never stretched as the visible
// area changes (rotation, the address bar, a resized desktop window), the prompt to turn a phone
// held upright as the game leaving the screen, and touches through the bars.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { frame, kDesktop, kPhone3x, kTablet, openBrowser, openGame, screenshot, settledNode, site,
         toPage, trace, waitAnimationFrames, waitGame, waitTrace } from './helpers.mjs';

let browser, server;
before(async () => {
  server = await site();
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

// Progress that leads from the first card straight into day 7 (Screen1), sound on.
const kDayStore = { IsFirstTime: true, IsFirstAttttttt: 1, SoundOn: true, showInstruction: true,
                    TurnShow: true, valuecoin: 0, M1_DayNumber: 7, M2_DayNumber: 16 };

const screenState = (page) => page.evaluate(() => window.gelarionScreen());
const canvasRect = (page) => page.evaluate(() => {
  const g = document.getElementById('game');
  const r = g.getBoundingClientRect();
  return { left: r.left, top: r.top, width: r.width, height: r.height, pixelWidth: g.width,
           pixelHeight: g.height };
});

// The drawn view keeps the window's shape: the canvas on the page and its backing store both
// have the aspect ratio of the window in points (to a pixel), and the backing store is the CSS
// size times the pixel ratio.
async function assertFitted(page, { view, area, ratio }) {
  const c = await canvasRect(page);
  const aspect = view.width / view.height;
  assert.ok(Math.abs(c.pixelWidth / c.pixelHeight - aspect) <= aspect / c.pixelHeight + 1e-9,
            `backing store ${c.pixelWidth}x${c.pixelHeight} is not the shape of ${view.width}x${view.height}`);
  assert.ok(Math.abs(c.width / c.height - aspect) <= 2 * aspect / c.height,
            `canvas ${c.width}x${c.height} on the page is stretched`);
  assert.ok(Math.abs(c.pixelWidth - c.width * ratio) < 1 && Math.abs(c.pixelHeight - c.height * ratio) < 1,
            `backing store ${c.pixelWidth}x${c.pixelHeight} is not ${c.width}x${c.height} at ${ratio}x`);
  // The largest such copy that fits, centred in the visible area: one side touches it.
  const s = Math.min(area.width / view.width, area.height / view.height);
  assert.ok(Math.abs(c.width - view.width * s) < 1 && Math.abs(c.height - view.height * s) < 1,
            `canvas ${c.width}x${c.height} does not fill ${area.width}x${area.height}`);
  assert.ok(Math.abs(c.left - (area.width - c.width) / 2) < 1, `not centred across: ${c.left}`);
  assert.ok(Math.abs(c.top - (area.height - c.height) / 2) < 1, `not centred down: ${c.top}`);
  return c;
}

// The Play button is where the title screen's stretch mapping puts its design point (880, 205),
// in points; a touch there reaches it through whatever bars surround the view.
async function assertPlayButton(page, view, tap) {
  const play = await settledNode(page, 'playButton');
  assert.ok(Math.abs(play.x - 880 * view.width / 1024) < 0.01, `Play at x ${play.x}`);
  assert.ok(Math.abs(play.y - 205 * view.height / 768) < 0.01, `Play at y ${play.y}`);
  const from = (await trace(page)).length;
  const at = await toPage(page, play);
  await tap(at);
  await waitTrace(page, /^\S+ effect lets_play\.mp3$/, { from });
  await waitTrace(page, /^\S+ scene ChooseBunch$/, { from });
}

// Until no frame is drawn over a few animation frames in a row.
async function waitForStill(page, { timeout = 5000 } = {}) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const drawn = await page.evaluate(() => new Promise((done) => {
      const start = window.gelarionRenderer().frames;
      let n = 0;
      const step = () => (++n === 6 ? done(window.gelarionRenderer().frames - start)
                                    : requestAnimationFrame(step));
      requestAnimationFrame(step);
    }));
    if (drawn === 0) return;
    if (Date.now() > deadline) throw new Error(`frames still drawn: ${drawn}`);
  }
}

const kHud = [['scoreLabel', 'scoreIcon'], ['coinLabel', 'coinIcon'], ['clockLabel', 'clockIcon'],
              ['targetLabel', 'targetIcon']];

// Each HUD number's height and left edge relative to its bar, once the clock's first tick has
// filled its label.
async function hudProportions(page) {
  await waitGame(page, () => window.gelarionDump().some((l) => /^node clockLabel \S+ "\d/.test(l)));
  const boxes = await page.evaluate(() => window.gelarionBoxes());
  const out = {};
  for (const [label, bar] of kHud) {
    const [lx0, ly0, lx1, ly1] = boxes[label];
    const [bx0, by0, bx1, by1] = boxes[bar];
    assert.ok(lx1 - lx0 > 0, `${label} is empty`);
    // Inside its bar across: no number spills out of the end of its bar.
    assert.ok(lx0 >= bx0 && lx1 <= bx1, `${label} [${boxes[label]}] spills out of ${bar} [${boxes[bar]}]`);
    out[label] = { height: (ly1 - ly0) / (by1 - by0), left: (lx0 - bx0) / (bx1 - bx0),
                   barWidth: bx1 - bx0, barHeight: by1 - by0 };
  }
  return out;
}

// The 1024 x 768 day's HUD, which every other window's must match in proportion.
let reference = null;
async function referenceHud() {
  if (!reference) {
    reference = (async () => {
      const { context, page } = await openGame(browser, server.url, { device: kDesktop, store: kDayStore });
      try {
        assert.equal((await screenState(page)).contentScale, 1);
        await openDay(page, mouse(page));
        await assertPictureDensity(page, 1);
        const p = await hudProportions(page);
        await screenshot(page, 'desktop-day.png');
        return p;
      } finally {
        await context.close();
      }
    })();
  }
  return reference;
}

async function assertHudLikeReference(page) {
  const want = await referenceHud();
  const got = await hudProportions(page);
  // Text boxes are measured in whole points, so a small window may differ by one point.
  for (const [label] of kHud) {
    const g = got[label], w = want[label];
    assert.ok(Math.abs(g.height - w.height) * g.barHeight <= 1 + 0.02 * g.barHeight,
              `${label} is ${g.height} of its bar's height, ${w.height} at 1024 x 768`);
    assert.ok(Math.abs(g.left - w.left) * g.barWidth <= 1 + 0.02 * g.barWidth,
              `${label} starts at ${g.left} of its bar, ${w.left} at 1024 x 768`);
  }
}

// Every picture the page has uploaded has `scale` pixels per point (on a dense screen's first
// visit once the 2x pictures have replaced the 1x ones the title is drawn from first).
async function assertPictureDensity(page, scale) {
  await page.waitForFunction((k) => {
    const all = window.gelarionRenderer().pictures;
    return all.length > 0 && all.every((p) => p.width === p.pointWidth * k && p.height === p.pointHeight * k);
  }, scale, { timeout: 20000, polling: 100 }).catch(() => {});
  const pictures = await page.evaluate(() => window.gelarionRenderer().pictures);
  assert.ok(pictures.length > 0, 'no pictures uploaded');
  for (const p of pictures) {
    assert.deepEqual([p.width, p.height], [p.pointWidth * scale, p.pointHeight * scale],
                     `${p.name}: ${p.width}x${p.height} pixels for ${p.pointWidth}x${p.pointHeight} points`);
  }
}

async function openDay(page, tap) {
  const play = await toPage(page, await settledNode(page, 'playButton'));
  await tap(play);
  await waitTrace(page, /^\S+ scene ChooseBunch$/);
  const card = await toPage(page, await settledNode(page, 'card1'));
  await tap(card);
  await waitTrace(page, /^\S+ scene Screen1$/);
}

const finger = (page) => (p) => page.touchscreen.tap(p.x, p.y);
const mouse = (page) => (p) => page.mouse.click(p.x, p.y);

describe('fitting the view', () => {
  test('the largest copy of the view that fits, centred, in whole device pixels', async () => {
    const { context, page } = await openGame(browser, server.url, { device: kDesktop });
    try {
      const cases = [
        // view, area, ratio -> backing store, CSS size, offset
        { name: 'same shape', view: [844, 390], area: [844, 390], ratio: 3,
          pixels: [2532, 1170], css: [844, 390], at: [0, 0] },
        { name: 'shorter: bars left and right', view: [844, 390], area: [844, 340], ratio: 3,
          pixels: [2207, 1020], css: [2207 / 3, 340], at: [163 / 3, 0] },
        { name: 'upright: bars above and below', view: [1024, 768], area: [600, 900], ratio: 1,
          pixels: [600, 450], css: [600, 450], at: [0, 225] },
        { name: 'wider desktop window', view: [1024, 768], area: [1600, 900], ratio: 1,
          pixels: [1200, 900], css: [1200, 900], at: [200, 0] },
        { name: 'fractional ratio', view: [732, 412], area: [732, 412], ratio: 2.625,
          pixels: [1921, 1081], css: [1921 / 2.625, 1081 / 2.625], at: [0, 0] },
        { name: 'nothing visible', view: [1024, 768], area: [0, 0], ratio: 2,
          pixels: [1, 1], css: [0.5, 0.5], at: [0, 0] },
      ];
      for (const c of cases) {
        const f = await page.evaluate(([v, a, r]) => window.GelarionWeb.screen.fit(
          { width: v[0], height: v[1] }, { width: a[0], height: a[1] }, r), [c.view, c.area, c.ratio]);
        assert.deepEqual([f.pixelWidth, f.pixelHeight], c.pixels, c.name);
        assert.ok(Math.abs(f.cssWidth - c.css[0]) < 1e-9 && Math.abs(f.cssHeight - c.css[1]) < 1e-9,
                  `${c.name}: ${f.cssWidth}x${f.cssHeight}`);
        assert.ok(Math.abs(f.left - c.at[0]) < 1e-9 && Math.abs(f.top - c.at[1]) < 1e-9,
                  `${c.name}: at ${f.left},${f.top}`);
        // Edges on device pixels: nothing is drawn across half a pixel.
        for (const v of [f.left * c.ratio, f.top * c.ratio])
          assert.ok(Math.abs(v - Math.round(v)) < 1e-6, `${c.name}: edge at ${v} device pixels`);
      }
    } finally {
      await context.close();
    }
  });
});

describe('phone of 844 x 390 points at 3x', () => {
  test('the window in points, the backing store at device pixels, Play where the points say',
       async () => {
    const { context, page } = await openGame(browser, server.url, { device: kPhone3x });
    try {
      const s = await screenState(page);
      assert.deepEqual(s.view, { width: 844, height: 390 });
      // The 2x pictures, fetched and drawn: every picture on the page has twice its points.
      await assertPictureDensity(page, 2);
      assert.equal((await screenState(page)).contentScale, 2);
      assert.equal(await page.evaluate(() => window.GelarionWeb.loader.set()), '2x');
      const c = await assertFitted(page, { view: s.view, area: { width: 844, height: 390 }, ratio: 3 });
      assert.deepEqual([c.pixelWidth, c.pixelHeight], [2532, 1170]);
      await settledNode(page, 'title');
      await screenshot(page, 'phone3x-main-menu.png');
      await assertPlayButton(page, s.view, finger(page));
      assert.deepEqual(page.errors, []);
    } finally {
      await context.close();
    }
  });

  test('a serving day: 2x pictures, the HUD numbers keep their size and place in their bars', async () => {
    const { context, page } = await openGame(browser, server.url, { device: kPhone3x, store: kDayStore });
    try {
      await openDay(page, finger(page));
      await assertPictureDensity(page, 2);
      await assertHudLikeReference(page);
      await screenshot(page, 'phone3x-day.png');
    } finally {
      await context.close();
    }
  });

  test('a shorter visible area (the address bar) re-fits the view, and touches map through the bars',
       async () => {
    const { context, page } = await openGame(browser, server.url, { device: kPhone3x });
    try {
      await page.setViewportSize({ width: 844, height: 340 });
      await page.waitForFunction(() => window.gelarionScreen().layout.cssHeight === 340);
      const s = await screenState(page);
      // The game keeps its window; only the drawing moves.
      assert.deepEqual(s.view, { width: 844, height: 390 });
      const c = await assertFitted(page, { view: s.view, area: { width: 844, height: 340 }, ratio: 3 });
      assert.ok(c.left > 50, `no bars beside the view: ${c.left}`);
      await settledNode(page, 'title');
      await screenshot(page, 'phone3x-address-bar.png');
      await assertPlayButton(page, s.view, finger(page));

      // The bar hides again: back to the whole area.
      await page.setViewportSize({ width: 844, height: 390 });
      await page.waitForFunction(() => window.gelarionScreen().layout.cssHeight === 390);
      const back = await canvasRect(page);
      assert.deepEqual([back.pixelWidth, back.pixelHeight], [2532, 1170]);
    } finally {
      await context.close();
    }
  });

  test('turned upright: the prompt shows and the game leaves the screen; turned back it returns',
       async () => {
    const { context, page } = await openGame(browser, server.url, { device: kPhone3x });
    try {
      // Sound starts with the first touch, as browsers require.
      const s = await toPage(page, { x: 422, y: 380 });
      await page.touchscreen.tap(s.x, s.y);
      await page.waitForFunction(() => window.gelarionAudio().musicSounding);
      assert.equal(await page.isVisible('#turn'), false);

      let from = (await trace(page)).length;
      await page.setViewportSize({ width: 390, height: 844 });
      await page.waitForSelector('#turn', { state: 'visible' });
      await waitTrace(page, /^\S+ music pause$/, { from });
      assert.equal((await page.evaluate(() => window.gelarionAudio())).musicSounding, false);
      // The frame loop stands: once the pause card is drawn, while the browser shows frame after
      // frame, no frame is drawn and the game's time stands still.
      await page.waitForFunction(() => window.gelarionPaused(), null, { timeout: 5000 });
      await waitForStill(page);
      const frames = (await page.evaluate(() => window.gelarionRenderer())).frames;
      const dump = await page.evaluate(() => window.gelarionDump());
      await waitAnimationFrames(page, 30);
      assert.equal((await page.evaluate(() => window.gelarionRenderer())).frames, frames);
      assert.deepEqual(await page.evaluate(() => window.gelarionDump()), dump);
      await screenshot(page, 'phone3x-turn-prompt.png');
      // The prompt takes the touches: a tap where Play would be does nothing.
      const tapFrom = (await trace(page)).length;
      await page.touchscreen.tap(195, 600);
      await waitAnimationFrames(page, 20);
      assert.deepEqual((await trace(page)).slice(tapFrom).filter((l) => / (effect|scene) /.test(l)), []);

      from = (await trace(page)).length;
      await page.setViewportSize({ width: 844, height: 390 });
      await page.waitForSelector('#turn', { state: 'hidden' });
      // Back paused: the card's Continue (under the middle of the view) goes on.
      await page.waitForFunction(() => window.gelarionPaused(), null, { timeout: 5000 });
      await page.touchscreen.tap(422, 195 + 330 * 0.56 * 0.12);
      await waitTrace(page, /^\S+ music play BG_Plumwick_2015_Cup\.mp3$/, { from });
      await page.waitForFunction((f) => window.gelarionRenderer().frames > f, frames);
      await page.waitForFunction(() => window.gelarionAudio().musicSounding);
      const c = await assertFitted(page, { view: { width: 844, height: 390 },
                                           area: { width: 844, height: 390 }, ratio: 3 });
      assert.deepEqual([c.pixelWidth, c.pixelHeight], [2532, 1170]);
      await assertPlayButton(page, { width: 844, height: 390 }, finger(page));
      assert.deepEqual(page.errors, []);
    } finally {
      await context.close();
    }
  });

  test('opened upright, the game starts once the phone is turned, in the landscape view', async () => {
    const context = await browser.newContext({ ...kPhone3x, viewport: { width: 390, height: 844 } });
    try {
      const page = await context.newPage();
      await page.goto(server.url);
      await page.waitForSelector('#turn', { state: 'visible' });
      // Everything the game starts on is there (its program, the tab's claim, the font), and
      // the page shows frames: the game still has not started.
      await page.waitForFunction(() => window.Module?.calledRun && window.GelarionWeb.tabs.state() === 'playing');
      await page.evaluate(() => document.fonts.ready);
      await waitAnimationFrames(page, 30);
      assert.deepEqual(await trace(page), []);
      assert.equal(await frame(page), 0);
      await page.setViewportSize({ width: 844, height: 390 });
      await waitTrace(page, /^\S+ scene MainMenu$/);
      assert.equal(await page.isVisible('#turn'), false);
      assert.deepEqual((await screenState(page)).view, { width: 844, height: 390 });
    } finally {
      await context.close();
    }
  });
});

describe('tablet of 1366 x 1024 points at 2x', () => {
  test('the window in points, the backing store at device pixels, Play where the points say',
       async () => {
    const { context, page } = await openGame(browser, server.url, { device: kTablet });
    try {
      const s = await screenState(page);
      assert.deepEqual(s.view, { width: 1366, height: 1024 });
      // The 2x pictures, fetched and drawn: every picture on the page has twice its points.
      await assertPictureDensity(page, 2);
      assert.equal((await screenState(page)).contentScale, 2);
      assert.equal(await page.evaluate(() => window.GelarionWeb.loader.set()), '2x');
      const c = await assertFitted(page, { view: s.view, area: { width: 1366, height: 1024 }, ratio: 2 });
      assert.deepEqual([c.pixelWidth, c.pixelHeight], [2732, 2048]);
      await settledNode(page, 'title');
      await screenshot(page, 'tablet-main-menu.png');
      await assertPlayButton(page, s.view, finger(page));
    } finally {
      await context.close();
    }
  });

  test('a serving day: 2x pictures, the HUD numbers keep their size and place in their bars', async () => {
    const { context, page } = await openGame(browser, server.url, { device: kTablet, store: kDayStore });
    try {
      await openDay(page, finger(page));
      await assertPictureDensity(page, 2);
      await assertHudLikeReference(page);
      await screenshot(page, 'tablet-day.png');
    } finally {
      await context.close();
    }
  });
});

describe('desktop browser window', () => {
  test('the 1024 x 768 day: 1x pictures, the HUD numbers inside their bars', async () => {
    await referenceHud();
  });

  test('resized, even taller than wide, the view is letterboxed and the game plays on', async () => {
    const { context, page } = await openGame(browser, server.url, { device: kDesktop });
    try {
      const view = { width: 1024, height: 768 };
      const from = (await trace(page)).length;
      for (const area of [{ width: 600, height: 900 }, { width: 1600, height: 900 }]) {
        await page.setViewportSize(area);
        await page.waitForFunction((w) => window.innerWidth === w, area.width);
        await page.waitForFunction(([w, h]) => {
          const l = window.gelarionScreen().layout;
          return Math.abs(l.cssWidth - w) < 1 || Math.abs(l.cssHeight - h) < 1;
        }, [area.width, area.height]);
        assert.equal(await page.isVisible('#turn'), false);
        await assertFitted(page, { view, area, ratio: 1 });
        await settledNode(page, 'title');
        await screenshot(page, `desktop-${area.width}x${area.height}.png`);
      }
      // Never away from the screen: no pause, frames go on.
      assert.deepEqual((await trace(page)).slice(from).filter((l) => / music pause$/.test(l)), []);
      // The host's strip lies along the bottom of the view, not of the window.
      const banner = await page.evaluate(() => {
        const b = document.getElementById('banner').getBoundingClientRect();
        const g = document.getElementById('game').getBoundingClientRect();
        return { left: b.left, right: b.right, bottom: b.bottom, gl: g.left, gr: g.right, gb: g.bottom };
      });
      assert.ok(Math.abs(banner.left - banner.gl) < 1 && Math.abs(banner.right - banner.gr) < 1 &&
                Math.abs(banner.bottom - banner.gb) < 1, JSON.stringify(banner));
      await assertPlayButton(page, view, mouse(page));
    } finally {
      await context.close();
    }
  });
});
