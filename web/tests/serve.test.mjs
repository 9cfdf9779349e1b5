// A whole serve by touch on a phone, on day 4 of a store set up as a returning player's: an
// empty cone from the stack, the ordered lower cream from its handle, the upper cream from its
// tub, the cone dragged to the customer, the coin tapped; the coin balance survives a reload.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { Finger, kPhone, line, node, openBrowser, openGame, screenshot, settledNode, site,
         toPage, trace, waitGame, waitTrace } from './helpers.mjs';

let browser, server;
before(async () => {
  server = await site();
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

// A point a little beside `p`, still on the same small target: a move to where the finger went
// down is no move at all to the browser, and the pick-ups need a move event on the target.
const nudge = (p) => ({ x: p.x + 3, y: p.y + 2 });

const kStore = { IsFirstTime: true, IsFirstAttttttt: 1, valuecoin: 100, scorevalue: 0,
                 M1_DayNumber: 4, M2_DayNumber: 16, SoundOn: true, showInstruction: true };

test('a first serve of day 4 by touch pays coins that are still there after a reload', async () => {
  const { context, page } = await openGame(browser, server.url, { device: kPhone, store: kStore });
  try {
    const finger = new Finger(page);
    const at = async (name) => {
      const n = await node(page, name);
      assert.ok(n, `no node ${name}`);
      return n;
    };
    await finger.tap(await settledNode(page, 'playButton'));
    await waitTrace(page, /^\S+ scene ChooseBunch$/);
    await finger.tap(await settledNode(page, 'card1'));
    const day = await waitTrace(page, /^\S+ scene Screen1$/);
    await waitTrace(page, /^\S+ log DayNumber=4$/);

    // The first customer's order, as the scene logs it.
    const order = await waitTrace(page, /^\S+ log Cutomer1 ---> CreamNo=(\d) and CreamUpperNo=(\d)$/,
                                  { from: day.index });
    const lower = Number(order.match[1]), upper = Number(order.match[2]);

    // An empty cone on the first machine place.
    await finger.tap(await at('coneHotspot'));
    await waitGame(page, () => window.gelarionDump().some((l) => /^node container1 .* 1 \d+ -?\d+$/.test(l)));

    // The lower cream: over its handle, then over the first fill point.
    let from = (await trace(page)).length;
    const handle = await at(`machineHotspot${lower}`), fill = await at('machineHotspot4');
    await finger.drag([handle, nudge(handle), ...line(handle, fill)]);
    await waitTrace(page, /^\S+ effect buttonclick12\.mp3$/, { from });
    let layer = await at('lowerLayer1');
    assert.equal(layer.visible, true);
    assert.equal(layer.what, `ice-cream_1_${lower}-ipad.png`);

    // The upper cream: over its tub, then over the cone's lower cream.
    from = (await trace(page)).length;
    const tub = await at(`creamTub${upper}`);
    await finger.drag([tub, nudge(tub), ...line(tub, layer)]);
    await waitTrace(page, /^\S+ effect buttonclick12\.mp3$/, { from });
    layer = await at('upperLayer1');
    assert.equal(layer.visible, true);
    assert.equal(layer.what, `ice-cream_2_${upper}-ipad.png`);
    await screenshot(page, 'phone-serving-finished-cone.png');

    // The finished cone to the customer: a coin pops out and slides to the counter.
    const cone = await at('container1'), body = await at('customerBody1');
    await finger.drag([cone, ...line(cone, body, 10)]);
    await waitGame(page, () => window.gelarionDump().some((l) => /"Coin_1_1-ipad\.png"/.test(l)));
    // Touches are off until the served cone goes, 2 s after the serve; the coin has reached
    // its spot by then (a 1.5 s slide).
    await waitGame(page, () => window.gelarionDump().some((l) => /^node container1 .* 0 \d+ -?\d+$/.test(l)));
    await screenshot(page, 'phone-serving-coin.png');
    const coinLine = (await page.evaluate(() => window.gelarionDump())).find((l) => /"Coin_1_1-ipad\.png"/.test(l));
    const [, cx, cy] = coinLine.match(/" (-?[\d.]+) (-?[\d.]+) /);

    from = (await trace(page)).length;
    await finger.tap({ x: Number(cx), y: Number(cy) });
    await waitTrace(page, /^\S+ effect Earn Coin\.mp3$/, { from });
    const paid = await waitTrace(page, /^\S+ store valuecoin=(\d+)$/, { from });
    const coins = Number(paid.match[1]);
    assert.ok([105, 120, 145].includes(coins), `100 coins and one reward, got ${coins}`);
    await waitTrace(page, /^\S+ log Serve Count = 1 and Time=\d+$|^\S+ store scorevalue=\d+$/, { from });
    assert.equal((await at('targetLabel')).what, '1/20');
    assert.equal(await page.evaluate(() => localStorage.getItem('gelarion.valuecoin')), `int:${coins}`);

    // A reload is the next day's launch: the balance is read back from the storage.
    await page.reload();
    await waitTrace(page, /^\S+ scene MainMenu$/);
    const stored = await page.evaluate(() => window.gelarionStore());
    assert.equal(stored.valuecoin, coins);
    assert.equal(stored.M1_DayNumber, 4);
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
  }
});
