// The page's own parts: the property-list reader on the browser's XML parser (the answers the
// engine's particle loader decodes), and touches beyond the first finger.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { frame, kDesktop, kPhone, openBrowser, openGame, screenshot, settledNode, site, testSiteDir,
         toPage, trace, waitFrames, waitTrace } from './helpers.mjs';

let browser, server, game;
before(async () => {
  server = await site();
  browser = await openBrowser();
  game = await openGame(browser, server.url, { device: kPhone });
});
after(async () => {
  await game?.context.close();
  await browser?.close();
  await server?.close();
});

// The reader's answer as records: [['E', key, tag, text-or-null], ..., [ending]].
async function read(xml) {
  const fields = await game.page.evaluate((x) => window.GelarionWeb.plist.read(x).split('\0'), xml);
  assert.equal(fields.pop(), '', 'the answer ends with a NUL');
  const records = [];
  while (fields.length > 0) {
    const kind = fields.shift();
    if (kind !== 'E') {
      records.push([kind]);
      continue;
    }
    const [key, tag, text] = fields.splice(0, 3);
    records.push(['E', key, tag, text === 'N' ? null : text.slice(1)]);
  }
  return records;
}

const plist = (body, doctype = '') =>
  `<?xml version="1.0" encoding="UTF-8"?>\n${doctype}<plist version="1.0"><dict>${body}</dict></plist>`;

describe('property lists through the browser parser', () => {
  test('pairs in file order with their tags and plain text', async () => {
    assert.deepEqual(await read(plist(
      '<key>maxParticles</key><integer>12</integer>\n  <!-- a note -->\n' +
      '<key>angle</key><real> 90.5 </real>' +
      '<key>textureFileName</key><string>a&amp;b.png</string>' +
      '<key>cdata</key><string><![CDATA[x<y]]><!-- c --></string>' +
      '<key>nested</key><dict><key>k</key><real>1</real></dict>' +
      '<key>empty</key><string/>')),
    [['E', 'maxParticles', 'integer', '12'], ['E', 'angle', 'real', ' 90.5 '],
     ['E', 'textureFileName', 'string', 'a&b.png'], ['E', 'cdata', 'string', 'x<y'],
     ['E', 'nested', 'dict', null], ['E', 'empty', 'string', ''], ['K']]);
  });

  test('structural problems are not a property list; pairs before them still count', async () => {
    const body = '<key>maxParticles</key><integer>1</integer>';
    for (const xml of [`<dict>${body}</dict>`, `<plist>${body}</plist>`, '<plist><array/></plist>',
                       '<plist><dict><key>maxParticles</key></dict></plist>',
                       '<plist><dict><integer>1</integer><key>maxParticles</key></dict></plist>',
                       '<plist><dict><key><b>maxParticles</b></key><integer>1</integer></dict></plist>']) {
      assert.deepEqual((await read(xml)).filter((r) => r[0] !== 'E'), [['P']], xml);
    }
    assert.deepEqual(await read(plist('<key>angle</key><real>1</real><key>dangling</key>')),
                     [['E', 'angle', 'real', '1'], ['P']]);
  });

  test('text that is not well-formed XML is said to be so', async () => {
    for (const xml of ['', 'not xml at all', '<plist><dict></plist>',
                       '<plist><dict><key>a</key><real>1</real></dict>']) {
      assert.deepEqual(await read(xml), [['X']], JSON.stringify(xml));
    }
  });

  test('entities a file declares are never expanded: their values are not plain text', async () => {
    const internal = '<!DOCTYPE plist [<!ENTITY name "dot">]>\n';
    const external = '<!DOCTYPE plist [<!ENTITY name SYSTEM "/etc/hostname">]>\n';
    for (const doctype of [internal, external]) {
      assert.deepEqual(await read(plist('<key>angle</key><real>1</real>' +
                                        '<key>textureFileName</key><string>x&name;.png</string>', doctype)),
                       [['E', 'angle', 'real', '1'], ['E', 'textureFileName', 'string', null], ['K']]);
      assert.deepEqual(await read(plist('<key>a&name;</key><real>1</real>', doctype)), [['P']]);
    }
    // The predefined ones are plain text, with or without a declaration beside them.
    assert.deepEqual(await read(plist('<key>t</key><string>&lt;&amp;&#65;&#x42;</string>', internal)),
                     [['E', 't', 'string', '<&AB'], ['K']]);
  });

  test("the game's particle files read as complete descriptions", async () => {
    for (const file of ['Star.plist', 'play_sparkle.plist', 'Untitled 1.plist']) {
      const xml = await game.page.evaluate((f) => new TextDecoder().decode(window.FS.readFile(`/assets/${f}`)), file);
      const records = await read(xml);
      assert.deepEqual(records.at(-1), ['K'], file);
      const keys = records.filter((r) => r[0] === 'E').map((r) => r[1]);
      for (const k of ['maxParticles', 'particleLifespan', 'emitterType', 'textureFileName'])
        assert.ok(keys.includes(k), `${file} has ${k}`);
    }
  });
});

describe("the engine's particle tests, built for the browser", () => {
  test('pass on the browser parser and number reading', async () => {
    const tests = await site(testSiteDir, 'particle_tests.js');
    const page = await browser.newPage();
    try {
      await page.goto(tests.url);
      await page.waitForFunction(() => window.testStatus() !== null);
      const output = (await page.evaluate(() => window.testOutput())).join('\n');
      assert.equal(Number(await page.evaluate(() => window.testStatus())), 0, output);
      assert.match(output, /\[ {2}PASSED {2}\] \d+ tests?\./);
      assert.doesNotMatch(output, /FAILED/);
    } finally {
      await page.close();
      await tests.close();
    }
  });
});

describe('touches', () => {
  test('only the first finger plays: a second one on a button does nothing', async () => {
    const { page } = game;
    const cdp = await page.context().newCDPSession(page);
    const play = await toPage(page, await settledNode(page, 'playButton'));
    const aside = await toPage(page, { x: 284, y: 300 });
    const from = (await trace(page)).length;
    const touches = async (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    // Finger one rests on the sky; finger two taps Play and lifts; then finger one lifts.
    await touches('touchStart', [{ x: aside.x, y: aside.y, id: 1 }]);
    await touches('touchStart', [{ x: aside.x, y: aside.y, id: 1 }, { x: play.x, y: play.y, id: 2 }]);
    await touches('touchEnd', [{ x: aside.x, y: aside.y, id: 1 }]);
    await touches('touchEnd', []);
    await waitFrames(page, 24);
    assert.deepEqual((await trace(page)).slice(from).filter((l) => / (effect|scene) /.test(l)), []);
    // The same tap as the only finger plays.
    await touches('touchStart', [{ x: play.x, y: play.y, id: 3 }]);
    await touches('touchEnd', []);
    await waitTrace(page, /^\S+ effect lets_play\.mp3$/, { from });
    await cdp.detach();
  });
});

describe('drawing', () => {
  // The renderer keeps GL state from command to command, draws fully opaque pictures without
  // blending, one-colour pictures from one texel, pictures laid texel for pixel from the nearest
  // texel, a veil over the whole view as the colours below it mixed toward it, and what lies
  // below the first veil from a kept layer drawn again only where it changed. Drawn again with
  // every state set, everything blended and filtered, every picture whole, the veil over the
  // rest and nothing kept, a frame must not change by a single pixel; under a veil, a pixel
  // rounded from the mixed colours may differ by two levels in a channel, never more.
  const checkFrame = (page, whole = false) => page.evaluate((w) => window.GelarionWeb.renderer.checkFrame(w), whole);

  test('a lost GL context draws again once the browser gives it back', async () => {
    const { page } = game;
    await page.waitForFunction(() => window.GelarionWeb.renderer.stats().textures > 0);
    await page.evaluate(() => new Promise((lost) => {
      const canvas = document.getElementById('game');
      canvas.addEventListener('webglcontextlost', lost, { once: true });
      window.lossForTest = canvas.getContext('webgl').getExtension('WEBGL_lose_context');
      window.lossForTest.loseContext();
    }));
    // The game runs on without a context for a while.
    await waitFrames(page, 12);
    await page.evaluate(() => window.lossForTest.restoreContext());
    await page.waitForFunction(() => window.GelarionWeb.renderer.generation() === 2 &&
                               window.GelarionWeb.renderer.stats().textures > 0);
    await screenshot(page, 'phone-after-context-loss.png');
    // What the canvas kept was lost with the context and is drawn again.
    const c = await checkFrame(page);
    assert.equal(c.differing, 0, `${c.differing} pixels differ`);
    assert.deepEqual(page.errors, []);
  });

  test('a resized canvas is drawn whole, then again only where it changes', async () => {
    const { page } = game;
    const size = page.viewportSize();
    try {
      // The view's own shape, larger: 1.5 times as many pixels each way.
      await page.setViewportSize({ width: 852, height: 480 });
      await page.waitForFunction(() => window.GelarionWeb.renderer.stats().width === 1704);
      // The first frame after it draws the canvas whole; the next ones only where they change.
      let c;
      for (let tries = 0; tries < 30 && !(c?.redrawn < 1704 * 960); ++tries) c = await checkFrame(page);
      assert.deepEqual([c.width, c.height, c.differing], [1704, 960, 0]);
      assert.ok(c.redrawn < 1704 * 960, `${c.redrawn} pixels drawn`);
    } finally {
      await page.setViewportSize(size);
    }
  });


  test('a frame drawn with kept state has the pixels of every command drawn on its own', async () => {
    // The title screen: particles and their added light, on the phone at 2x.
    const title = await checkFrame(game.page);
    assert.ok(title.commands > 3, `only ${title.commands} commands`);
    assert.equal(title.differing, 0, `${title.differing} of ${title.width}x${title.height} pixels differ`);

    // The serving day's opening: its background drawn unblended, the veil and the labels over it.
    const store = { IsFirstTime: true, IsFirstAttttttt: 1, showInstruction: true, TurnShow: true,
                    M1_DayNumber: 7, M2_DayNumber: 16 };
    const { context, page } = await openGame(browser, server.url, { device: kDesktop, store });
    try {
      const click = async (name) => {
        const p = await toPage(page, await settledNode(page, name));
        await page.mouse.click(p.x, p.y);
      };
      await click('playButton');
      await waitTrace(page, /^\S+ scene ChooseBunch$/);
      await click('card1');
      await waitTrace(page, /^\S+ scene Screen1$/);
      // Frames of the day: before the veil, under it at its darkest and as it lifts, and with
      // the day running once it has gone; each drawn as it comes (only where it changed, the
      // kept layer too) and drawn again whole.
      const start = await frame(page);
      const veiled = [], partly = [], layerKept = [];
      // The kept layer shown with the veil's mix rounds once, as the veil drawn over it does.
      const samePixels = (c) => {
        const what = `${c.differing} of ${c.width}x${c.height} pixels differ, by up to ${c.most}`;
        if (c.folded.includes(1)) assert.ok(c.most <= (c.layerCommands > 0 ? 1 : 2), what);
        else assert.equal(c.differing, 0, what);
      };
      const most = (c) => c.width * c.height / 2;
      for (const at of [1, 160, 280, 480]) {
        await page.waitForFunction((f) => window.gelarionFrame() >= f, start + at, { polling: 50 });
        const c = await checkFrame(page);
        samePixels(c);
        if (c.folded.includes(1)) veiled.push(at);
        if (c.redrawn < most(c)) partly.push(at);
        if (c.layerCommands > 0 && c.layerRedrawn < most(c)) layerKept.push(at);
        const whole = await checkFrame(page, true);
        samePixels(whole);
        assert.equal(whole.redrawn, whole.width * whole.height);
        assert.ok(whole.covering.some((x) => x === 1), `no picture drawn unblended: ${whole.covering}`);
        assert.ok(whole.covering.some((x) => x === 0), `every picture drawn unblended: ${whole.covering}`);
        // At 1024x768 points on as many pixels, the background and most pictures are.
        assert.ok(whole.nearest.includes(0) && whole.nearest.length > whole.commands / 2,
                  `nearest: ${whole.nearest}`);
      }
      // The day is drawn only where it changed once it runs, and under the veil the layer is
      // kept: drawn again only where it changed.
      assert.ok(partly.length > 0 && layerKept.length > 0, `partly ${partly}, layer kept ${layerKept}`);
      // Under the veil at its darkest and as it lifts; gone once the day runs.
      assert.deepEqual(veiled, [160, 280]);
      // The veil is one colour: one texel on the GPU, drawn above as if it were whole.
      const pictures = await page.evaluate(() => window.gelarionRenderer().pictures);
      assert.ok(pictures.some((p) => p.oneColour && p.width * p.height > 1), JSON.stringify(pictures));
      assert.ok(pictures.some((p) => !p.oneColour), JSON.stringify(pictures));
      assert.deepEqual(page.errors, []);
    } finally {
      await context.close();
    }
  });
});
