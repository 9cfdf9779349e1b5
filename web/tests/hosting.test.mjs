// Both servers the site ships for, each run as a process of its own: web/serve.mjs and nginx
// with web/nginx/gelarion.conf. On a small site of their own: the types, the caching rules, the
// precompressed copies by Accept-Encoding, the 304s; and staying up with a descriptor limit of
// 256: aborted downloads give their descriptors back, an unreadable file and a link out of the
// site are refused, and the next client is served.
import assert from 'node:assert/strict';
import { chmodSync, mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { brotliCompressSync, brotliDecompressSync, gunzipSync, gzipSync } from 'node:zlib';
import { kSecurityHeaders } from '../serve.mjs';
import { descriptors, startNginx, startServeProcess } from './servers.mjs';

let dir, outside;
const kScript = Buffer.from(`// a script\n${'console.log("Gelarion");\n'.repeat(400)}`);
const kPage = Buffer.from(`<!doctype html><title>Gelarion</title>\n${'<p>page</p>\n'.repeat(300)}`);
const kSecret = 'not part of the site';
// Bigger than a loopback socket's buffers, so a dropped download is dropped half way.
const kBigBytes = 32 * 1024 * 1024;

before(() => {
  const work = mkdtempSync(path.join(os.tmpdir(), 'gelarion-hosting-'));
  dir = path.join(work, 'site');
  outside = path.join(work, 'outside');
  mkdirSync(dir);
  mkdirSync(outside);
  const put = (name, bytes, copies = false) => {
    writeFileSync(path.join(dir, name), bytes);
    if (!copies) return;
    writeFileSync(path.join(dir, `${name}.gz`), gzipSync(bytes));
    writeFileSync(path.join(dir, `${name}.br`), brotliCompressSync(bytes));
  };
  put('index.html', kPage, true);
  put('sw.js', kScript, true);
  put('game.0123456789ab.js', kScript, true);
  put('game.0123456789ab.wasm', Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]));
  put('manifest.0123456789ab.webmanifest', Buffer.from('{"name":"Gelarion"}'));
  put('font.0123456789ab.otf', Buffer.from('OTTO'));
  put('icon.0123456789ab.png', Buffer.from('\x89PNG'));
  put('big.0123456789ab.pack', Buffer.alloc(kBigBytes, 7));
  put('locked.0123456789ab.js', kScript);
  chmodSync(path.join(dir, 'locked.0123456789ab.js'), 0);
  writeFileSync(path.join(outside, 'secret.txt'), kSecret);
  symlinkSync(path.join(outside, 'secret.txt'), path.join(dir, 'secret.0123456789ab.js'));
  symlinkSync(outside, path.join(dir, 'out'));
});
after(() => rmSync(path.dirname(dir), { recursive: true, force: true }));

// One request on a connection of its own.
function get(url, { headers = {}, method = 'GET' } = {}) {
  return new Promise((resolve, reject) => {
    const req = http.request(url, { method, headers, agent: false }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
      res.on('error', reject);
    });
    req.on('error', reject);
    req.end();
  });
}

// A download dropped once its first bytes are in.
function dropped(url) {
  return new Promise((resolve) => {
    const req = http.get(url, { agent: false }, (res) => {
      res.once('data', () => {
        req.destroy();
        resolve();
      });
    });
    req.on('error', () => resolve());
  });
}

const decoded = (r) => (r.headers['content-encoding'] === 'br' ? brotliDecompressSync(r.body)
  : r.headers['content-encoding'] === 'gzip' ? gunzipSync(r.body) : r.body);

const kImmutable = 'public, max-age=31536000, immutable';

for (const kind of ['serve.mjs', 'nginx']) {
  describe(`${kind}`, () => {
    let server;
    before(async () => {
      const start = kind === 'nginx' ? startNginx : startServeProcess;
      server = await start({ root: dir, files: 256, noReadOverride: true });
    });
    after(async () => { await server?.close(); });

    test('types, caching and the copy the client takes, with the security headers', async () => {
      for (const [name, accept, encoding, type, cache, body] of [
        ['', 'gzip, deflate, br', 'br', 'text/html; charset=utf-8', 'no-cache', kPage],
        ['index.html', 'gzip', 'gzip', 'text/html; charset=utf-8', 'no-cache', kPage],
        ['index.html', '', undefined, 'text/html; charset=utf-8', 'no-cache', kPage],
        ['sw.js', 'br', 'br', 'text/javascript; charset=utf-8', 'no-cache', kScript],
        ['game.0123456789ab.js', 'gzip, deflate, br', 'br', 'text/javascript; charset=utf-8', kImmutable, kScript],
        ['game.0123456789ab.js', 'br;q=0, gzip', 'gzip', 'text/javascript; charset=utf-8', kImmutable, kScript],
        ['game.0123456789ab.js', 'identity', undefined, 'text/javascript; charset=utf-8', kImmutable, kScript],
        ['game.0123456789ab.wasm', 'gzip, br', undefined, 'application/wasm', kImmutable, null],
        ['manifest.0123456789ab.webmanifest', '', undefined, 'application/manifest+json', kImmutable, null],
        ['font.0123456789ab.otf', '', undefined, 'font/otf', kImmutable, null],
        ['icon.0123456789ab.png', '', undefined, 'image/png', kImmutable, null],
        ['big.0123456789ab.pack', '', undefined, 'application/octet-stream', kImmutable, null],
      ]) {
        const what = `${name || '/'} (${accept || 'no Accept-Encoding'})`;
        const r = await get(server.url + name, { headers: accept ? { 'accept-encoding': accept } : {} });
        assert.equal(r.status, 200, what);
        assert.equal(r.headers['content-encoding'], encoding, what);
        assert.equal(r.headers['content-type'], type, what);
        assert.equal(r.headers['cache-control'], cache, what);
        assert.equal(r.headers.vary, 'Accept-Encoding', what);
        assert.ok(r.headers.etag && r.headers['last-modified'], what);
        for (const [k, v] of Object.entries(kSecurityHeaders)) assert.equal(r.headers[k.toLowerCase()], v, `${what}: ${k}`);
        if (body) assert.deepEqual(decoded(r), body, what);
      }
      const missing = await get(`${server.url}no-such-file`);
      assert.equal(missing.status, 404);
      for (const [k, v] of Object.entries(kSecurityHeaders)) assert.equal(missing.headers[k.toLowerCase()], v, k);
      const post = await get(server.url, { method: 'POST' });
      assert.equal(post.status, 405);
      const head = await get(`${server.url}game.0123456789ab.js`, { method: 'HEAD' });
      assert.equal(head.status, 200);
      assert.equal(head.body.length, 0);
    });

    test('asks again with a validator and gets a 304, per copy', async () => {
      for (const [name, accept] of [['index.html', 'br'], ['index.html', 'gzip'], ['index.html', ''],
                                    ['game.0123456789ab.js', 'br'], ['icon.0123456789ab.png', '']]) {
        const headers = accept ? { 'accept-encoding': accept } : {};
        const first = await get(server.url + name, { headers });
        for (const validator of [{ 'if-none-match': first.headers.etag },
                                 { 'if-modified-since': first.headers['last-modified'] }]) {
          const again = await get(server.url + name, { headers: { ...headers, ...validator } });
          const what = `${name} (${accept}) ${Object.keys(validator)[0]}`;
          assert.equal(again.status, 304, what);
          assert.equal(again.body.length, 0, what);
          assert.equal(again.headers.etag, first.headers.etag, what);
          assert.equal(again.headers['content-security-policy'], kSecurityHeaders['Content-Security-Policy'], what);
        }
        // Another copy's validator is no match.
        const other = await get(server.url + name, { headers: { ...headers, 'if-none-match': '"other"' } });
        assert.equal(other.status, 200, name);
      }
    });

    test('stays up: dropped downloads, an unreadable file and links out of the site', async () => {
      const [worker] = server.workers();
      assert.equal((await get(server.url)).status, 200);
      const before = descriptors(worker);

      // 300 downloads dropped half way, ten at a time, under a limit of 256 descriptors.
      for (let i = 0; i < 300; i += 10) {
        await Promise.all(Array.from({ length: 10 }, () => dropped(`${server.url}big.0123456789ab.pack`)));
      }
      for (const deadline = Date.now() + 20000; descriptors(worker) > before;) {
        assert.ok(Date.now() < deadline, `${descriptors(worker)} descriptors open, ${before} before`);
        await new Promise((r) => setTimeout(r, 50));
      }

      // Refused, and not as a file of the site.
      const locked = await get(`${server.url}locked.0123456789ab.js`);
      assert.ok([403, 500].includes(locked.status), `unreadable file: ${locked.status}`);
      for (const name of ['secret.0123456789ab.js', 'out/secret.txt']) {
        const r = await get(server.url + name);
        assert.ok([403, 404].includes(r.status), `${name}: ${r.status}`);
        assert.ok(!r.body.toString().includes(kSecret), name);
      }

      // Still serving, whole files, with no descriptor left behind.
      const r = await get(`${server.url}big.0123456789ab.pack`);
      assert.equal(r.status, 200);
      assert.equal(r.body.length, kBigBytes);
      assert.equal((await get(server.url)).status, 200);
      assert.deepEqual(server.workers(), [worker], 'the same process serves');
      for (const deadline = Date.now() + 20000; descriptors(worker) > before;) {
        assert.ok(Date.now() < deadline, `${descriptors(worker)} descriptors open, ${before} before`);
        await new Promise((res) => setTimeout(res, 50));
      }
    });
  });
}
