// What the page is served with and what it says on the console: the security headers on every
// answer, the page's own copy of the policy, and a day played from the menu to its end with
// nothing on the console and no policy violation.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { readdirSync } from 'node:fs';
import { kContentSecurityPolicy } from '../serve.mjs';
import { Finger, kPhone, node, openBrowser, openGame, recordViolations, returningStore,
         screenshot, settledNode, site, siteDir, waitGame, waitTrace, watchConsole } from './helpers.mjs';

let browser, server;
before(async () => {
  server = await site();
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

describe('headers', () => {
  test('every answer carries the policy, nosniff and a referrer policy', async () => {
    const built = readdirSync(siteDir).filter((n) => !/\.(br|gz)$/.test(n));
    const of = (re) => built.find((n) => re.test(n));
    for (const [name, status] of [['', 200], ['index.html', 200], [of(/^game\.\w+\.js$/), 200],
                                  [of(/^game\.\w+\.wasm$/), 200], [of(/^menu-1x\.\w+\.pack$/), 200],
                                  ['no-such-file', 404], ['..%2f..%2fetc', [400, 404]]]) {
      const r = await fetch(server.url + name);
      // A way out of the folder is a missing file to serve.mjs and a bad request to nginx.
      assert.ok([status].flat().includes(r.status), `${name}: ${r.status}`);
      const csp = r.headers.get('content-security-policy');
      assert.equal(csp, kContentSecurityPolicy, name);
      assert.match(csp, /(^|; )script-src 'self' 'wasm-unsafe-eval'(;|$)/);
      assert.match(csp, /(^|; )frame-ancestors 'none'(;|$)/);
      assert.match(csp, /(^|; )default-src 'self'(;|$)/);
      assert.equal(r.headers.get('x-content-type-options'), 'nosniff', name);
      assert.equal(r.headers.get('referrer-policy'), 'no-referrer', name);
      await r.arrayBuffer();
    }
  });

  test("the page's own policy is the server's, less what only a header can say", async () => {
    const html = await (await fetch(server.url)).text();
    const m = html.match(/<meta http-equiv="Content-Security-Policy" content="([^"]*)">/);
    assert.ok(m, 'a meta policy');
    const served = kContentSecurityPolicy.split('; ').filter((d) => !d.startsWith('frame-ancestors'));
    assert.deepEqual(m[1].split('; '), served);
  });

  test('another site cannot frame the game', async () => {
    const other = await browser.newContext();
    try {
      const page = await other.newPage();
      // A page of another origin (a data: address) that frames ours. Its load waits for the
      // frame's, whether the frame shows our page or the browser's refusal.
      await page.goto(`data:text/html,<iframe src="${server.url}"></iframe>`, { waitUntil: 'load' });
      const framed = page.frames().find((f) => f !== page.mainFrame());
      const url = framed ? framed.url() : '';
      const loaded = url.startsWith(server.url) &&
        await framed.evaluate(() => typeof window.gelarionTrace === 'function').catch(() => false);
      assert.equal(loaded, false, 'the game runs inside another site');
    } finally {
      await other.close();
    }
  });
});

describe('a quiet console', () => {
  test('a day from the menu to its end prints nothing and breaks no policy', async () => {
    let seen = null;
    const { context, page } = await openGame(browser, server.url, {
      device: kPhone, store: returningStore(),
      prepare: async (c, p) => {
        await recordViolations(c);
        seen = await watchConsole(p);
        // The whole day in seconds: 20 of the game's frames to every frame the browser shows.
        await c.addInitScript(() => { window.gelarionTestFixedFrames = 20; });
      } });
    try {
      const finger = new Finger(page);
      await finger.tap(await settledNode(page, 'playButton'));
      await waitTrace(page, /^\S+ scene ChooseBunch$/);
      await finger.tap(await settledNode(page, 'card1'));
      await waitTrace(page, /^\S+ scene Screen1Pre$/);
      // Orders come in and are only in the trace now.
      await waitTrace(page, /^\S+ log Cutomer1 ---> CreamNo=\d and CreamUpperNo=\d$/);
      // Day 1 gives 55 s; nobody is served, so the day ends lost and its alert opens.
      await waitTrace(page, /^\S+ log Serve Count = 0$/, { frames: 90 * 60 });
      await waitGame(page, () => window.gelarionDump().some((l) => l.startsWith('node alertPanel ')));
      assert.ok(await node(page, 'alertNextButton'));
      // Taken before the screenshot, whose pixel read-back the GL driver remarks on.
      assert.deepEqual(seen.slice(), []);
      await screenshot(page, 'phone-day-lost.png');
      assert.deepEqual(await page.evaluate(() => window.gelarionViolationsForTest), []);
      assert.deepEqual(page.errors, []);
    } finally {
      await context.close();
    }
  });
});
