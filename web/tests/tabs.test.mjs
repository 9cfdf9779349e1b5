// One tab at a time: a second tab of the game says the game is open in another tab and offers
// to play there instead; taking over stops the first tab, which says so, and only one tab ever
// runs the game.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { frame, kPhone, openBrowser, returningStore, screenshot, site, trace, waitAnimationFrames,
         waitFrames, waitTrace } from './helpers.mjs';

let browser, server;
before(async () => {
  server = await site();
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

const kStore = returningStore({ valuecoin: 250 });

// How much the game in a tab has said: it stands still once the tab has stopped.
const said = (page) => page.evaluate(() => window.gelarionTrace().length);
const playing = (page) => page.evaluate(() => window.GelarionWeb.tabs.state());

test('a second tab hands the game over and the first stops and says so', async () => {
  const context = await browser.newContext({
    ...kPhone,
    storageState: { cookies: [], origins: [{ origin: new URL(server.url).origin, localStorage:
      Object.entries(kStore).map(([k, v]) => ({ name: `gelarion.${k}`,
                                                  value: typeof v === 'boolean' ? `bool:${v}` : `int:${v}` })) }] },
  });
  try {
    const first = await context.newPage();
    await first.goto(server.url);
    await waitTrace(first, /^\S+ scene MainMenu$/);

    const second = await context.newPage();
    await second.goto(server.url);
    await second.waitForSelector('#elsewhere', { state: 'visible' });
    assert.equal(await second.textContent('#elsewhere h1'), 'Gelarion is open in another tab');
    assert.equal(await second.textContent('#elsewhere button'), 'Play here instead');
    assert.equal(await playing(second), 'elsewhere');
    // The second tab never started the game: no scene, no store writes.
    assert.deepEqual((await trace(second)).filter((l) => / (scene|store) /.test(l)), []);
    await screenshot(second, 'phone-tab-elsewhere.png');
    assert.equal(await playing(first), 'playing');

    await second.click('#elsewhere button');
    await waitTrace(second, /^\S+ scene MainMenu$/);
    assert.equal(await playing(second), 'playing');
    assert.equal(await second.isVisible('#elsewhere'), false);
    assert.equal((await second.evaluate(() => window.gelarionStore())).valuecoin, 250);

    // The first tab has stopped: it says so and its game no longer runs.
    await first.waitForSelector('#elsewhere', { state: 'visible' });
    assert.equal(await playing(first), 'stopped');
    const n = await said(first), at = await frame(first);
    // The playing tab runs on and the stopped one still shows frames of the browser's.
    await waitFrames(second, 90);
    await waitAnimationFrames(first, 30);
    assert.equal(await said(first), n, 'the stopped tab keeps running');
    assert.equal(await frame(first), at, 'the stopped tab keeps running');
    await screenshot(first, 'phone-tab-stopped.png');

    // And back: the first tab takes the game again, the second stops.
    await first.click('#elsewhere button');
    await waitTrace(first, /^\S+ scene MainMenu$/);
    assert.equal(await playing(first), 'playing');
    await second.waitForSelector('#elsewhere', { state: 'visible' });
    assert.equal(await playing(second), 'stopped');

    // Closing the playing tab lets a waiting one play at once.
    await first.close();
    await second.click('#elsewhere button');
    await waitTrace(second, /^\S+ scene MainMenu$/);
    assert.equal(await playing(second), 'playing');
  } finally {
    await context.close();
  }
});
