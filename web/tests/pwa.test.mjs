// The page as an installable app: its manifest and icons, the service worker that keeps the game
// for offline play, a reload with no network, what a repeat visit transfers, and a new version
// picked up on a later visit without ever mixing old and new files.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { serveSite } from './servers.mjs';
import { Finger, kPhone, openBrowser, screenshot, settledNode, site, siteDir, waitAnimationFrames,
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

// A PNG's size from its header.
const pngSize = (bytes) => [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];

// Once no more bytes have gone out while the page showed 30 frames: what a visit transfers has
// all been sent (either server counts a request once it is answered).
async function quiet(server, page) {
  for (let sent = -1; server.sent() !== sent;) {
    sent = server.sent();
    await waitAnimationFrames(page, 30);
  }
}

// A first visit that ends with every file in and the service worker in charge of the page.
async function firstVisit(context, url) {
  const page = await context.newPage();
  await page.goto(url);
  await waitTrace(page, /^\S+ scene MainMenu$/);
  await page.waitForFunction(() => window.GelarionWeb.loader.complete());
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  // The days' signs it fetched are kept too (they come on their own, after the rest).
  await page.evaluate(() => window.GelarionWeb.loader.kept());
  return page;
}

describe('installable', () => {
  test('the manifest names the app, its colours, a fullscreen landscape start and our icons', async () => {
    const html = await (await fetch(server.url)).text();
    const link = (rel) => html.match(new RegExp(`<link rel="${rel}" href="([^"]+)">`))?.[1];
    assert.match(html, /<meta name="theme-color" content="#[0-9a-f]{6}">/);
    const manifestUrl = link('manifest');
    assert.ok(manifestUrl, 'a manifest link');
    const res = await fetch(server.url + manifestUrl);
    assert.equal(res.headers.get('content-type'), 'application/manifest+json');
    const m = await res.json();
    assert.equal(m.name, 'Gelarion');
    assert.equal(m.short_name, 'Gelarion');
    assert.equal(m.display, 'fullscreen');
    assert.equal(m.orientation, 'landscape');
    assert.equal(m.start_url, './');
    assert.match(m.theme_color, /^#[0-9a-f]{6}$/);
    assert.match(m.background_color, /^#[0-9a-f]{6}$/);
    const want = [['192x192', 'any'], ['512x512', 'any'], ['192x192', 'maskable'], ['512x512', 'maskable']];
    assert.deepEqual(m.icons.map((i) => [i.sizes, i.purpose]), want);
    for (const i of [...m.icons, { src: link('apple-touch-icon'), sizes: '180x180' }]) {
      const r = await fetch(server.url + i.src);
      assert.equal(r.headers.get('content-type'), 'image/png', i.src);
      assert.deepEqual(pngSize(Buffer.from(await r.arrayBuffer())), i.sizes.split('x').map(Number), i.src);
    }
  });

  test('chromium finds the app installable, with a service worker that keeps the game', async () => {
    const context = await browser.newContext(kPhone);
    try {
      const page = await firstVisit(context, server.url);
      // What the page fetched, before the browser fetches the manifest's icons to judge it.
      const fetched = await page.evaluate(() => performance.getEntriesByType('resource')
        .map((e) => new URL(e.name).pathname).filter((p) => !p.endsWith('sw.js')));
      const cdp = await context.newCDPSession(page);
      const manifest = await cdp.send('Page.getAppManifest');
      assert.deepEqual(manifest.errors, []);
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      // The test browser's profile is a private one, where nothing installs; nothing else is missing.
      assert.deepEqual(installabilityErrors.filter((e) => e.errorId !== 'in-incognito'), []);
      // The cache holds the page and every file it fetched.
      const cached = await page.evaluate(async () => {
        const names = await caches.keys();
        const cache = await caches.open(names.find((n) => n.startsWith('gelarion-')));
        return { names, urls: (await cache.keys()).map((r) => new URL(r.url).pathname) };
      });
      assert.equal(cached.names.filter((n) => n.startsWith('gelarion-')).length, 1);
      for (const p of ['/', ...fetched]) assert.ok(cached.urls.includes(p), `${p} is kept`);
    } finally {
      await context.close();
    }
  });
});

describe('offline', () => {
  test('after one visit the game starts and plays with no network', async () => {
    const context = await browser.newContext(kPhone);
    try {
      const page = await firstVisit(context, server.url);
      await context.setOffline(true);
      await page.reload();
      await waitTrace(page, /^\S+ scene MainMenu$/);
      await page.waitForFunction(() => window.GelarionWeb.loader.complete());
      const finger = new Finger(page);
      await finger.tap(await settledNode(page, 'playButton'));
      await waitTrace(page, /^\S+ scene ChooseBunch$/);
      await finger.tap(await settledNode(page, 'card1'));
      await waitTrace(page, /^\S+ scene Instruction$/);
      await screenshot(page, 'phone-offline-instruction.png');
      assert.equal(await page.evaluate(() => window.gelarionFailure()), null);
    } finally {
      await context.close();
    }
  });
});

describe('a repeat visit', () => {
  for (const c of [{ name: 'with the service worker', serviceWorkers: 'allow' },
                   { name: 'on the HTTP cache alone', serviceWorkers: 'block' }]) {
    test(`transfers at most 100 KB (${c.name})`, async () => {
      const own = await serveSite(siteDir);
      const context = await browser.newContext({ ...kPhone, serviceWorkers: c.serviceWorkers });
      try {
        const page = await context.newPage();
        await page.goto(own.url);
        await waitTrace(page, /^\S+ scene MainMenu$/);
        await page.waitForFunction(() => window.GelarionWeb.loader.complete());
        if (c.serviceWorkers === 'allow') {
          await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
        }
        await quiet(own, page);
        const first = own.sent();
        assert.ok(first > 500000, `a first visit sends the game (${first} bytes)`);
        await page.close();
        const again = await context.newPage();
        await again.goto(own.url);
        await waitTrace(again, /^\S+ scene MainMenu$/);
        await again.waitForFunction(() => window.GelarionWeb.loader.complete());
        await quiet(own, again);
        const repeat = own.sent() - first;
        assert.ok(repeat <= 100 * 1024, `a repeat visit transferred ${repeat} bytes`);
      } finally {
        await context.close();
        await own.close();
      }
    });
  }
});

// Once the service worker of a version `which` accepts is the active one (Playwright sees the
// context's workers; each knows its version).
async function activated(context, which) {
  for (;;) {
    for (const worker of context.serviceWorkers()) {
      const version = await worker.evaluate(() => kVersion).catch(() => null);
      if (version === null || !which(version)) continue;
      return worker.evaluate(() => new Promise((done) => {
        const me = self.serviceWorker;
        const check = () => { if (me.state === 'activated') done(); };
        me.addEventListener('statechange', check);
        check();
      }));
    }
    await context.waitForEvent('serviceworker');
  }
}

describe('a new version', () => {
  test('is picked up on a later visit, and no visit mixes old and new files', async () => {
    const dir = mkdtempSync(path.join(os.tmpdir(), 'gelarion-site-'));
    cpSync(siteDir, dir, { recursive: true });
    const own = await serveSite(dir);
    const context = await browser.newContext(kPhone);
    const scripts = (page) => page.evaluate(() => performance.getEntriesByType('resource')
      .map((e) => new URL(e.name).pathname.slice(1)).filter((p) => /^game\.\w+\.(js|wasm)$/.test(p)).sort());
    try {
      const page = await firstVisit(context, own.url);
      const old = await scripts(page);
      assert.equal(old.length, 2);

      // The next build: a new program under new names, the page and the worker naming them.
      const files = readdirSync(dir);
      const oldJs = files.find((n) => /^game\.\w+\.js$/.test(n));
      const oldWasm = files.find((n) => /^game\.\w+\.wasm$/.test(n));
      const newJs = 'game.0123456789ab.js', newWasm = 'game.ba9876543210.wasm';
      writeFileSync(path.join(dir, newJs), readFileSync(path.join(dir, oldJs), 'utf8') + '\n// next build\n');
      // The page checks each file against its digest, as the build writes it.
      const digest = (name) => `sha256-${createHash('sha256').update(readFileSync(path.join(dir, name))).digest('base64')}`;
      const oldDigest = digest(oldJs), newDigest = digest(newJs);
      cpSync(path.join(dir, oldWasm), path.join(dir, newWasm));
      for (const name of ['index.html', 'sw.js']) {
        const text = readFileSync(path.join(dir, name), 'utf8').replaceAll(oldJs, newJs).replaceAll(oldWasm, newWasm)
          .replaceAll(oldDigest, newDigest)
          .replace(/const kVersion = "(\w+)"/, 'const kVersion = "$1next"');
        writeFileSync(path.join(dir, name), text);
        rmSync(path.join(dir, `${name}.br`), { force: true });
        rmSync(path.join(dir, `${name}.gz`), { force: true });
      }
      for (const f of files.filter((n) => n.startsWith(oldJs) || n.startsWith(oldWasm))) rmSync(path.join(dir, f));

      // A visit while the old version is open: the old page, whole, while the new one installs.
      await page.reload();
      await waitTrace(page, /^\S+ scene MainMenu$/);
      assert.deepEqual(await scripts(page), old);
      await page.waitForFunction(() => window.GelarionWeb.loader.complete());
      // The browser looks for a new worker on navigations and now and then; here it is asked,
      // once. Chromium holds the first update after a worker's install for about a minute, and
      // its queue runs one update at a time: the new worker is awaited by its own events.
      await page.evaluate(async () => {
        const r = await navigator.serviceWorker.getRegistration();
        await new Promise((installed) => {
          const check = () => { if (r.waiting && r.waiting.state === 'installed') installed(); };
          const follow = () => r.installing?.addEventListener('statechange', check);
          r.addEventListener('updatefound', follow);
          follow();
          r.update().catch(() => {});
          check();
        });
      });
      // Still the old page, whole.
      assert.deepEqual(await scripts(page), old);
      await page.close();
      // With no page of the old version open, the new one takes over by itself.
      await activated(context, (version) => version.endsWith('next'));

      // A later visit: the new version, whole.
      const later = await context.newPage();
      await later.goto(own.url);
      await waitTrace(later, /^\S+ scene MainMenu$/);
      assert.deepEqual(await scripts(later), [newJs, newWasm].sort());
      assert.equal(await later.evaluate(() => window.gelarionFailure()), null);
    } finally {
      await context.close();
      await own.close();
      rmSync(dir, { recursive: true, force: true });
    }
  });
});
