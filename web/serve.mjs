// A small static server for the built page: files under one folder only, GET and HEAD only, on
// the loopback address, with the security headers any host of the page must send (README).
// Tests start it on a free port; `node serve.mjs DIR [PORT]` serves by hand. It stays up: a
// download the client drops gives its descriptor back, a file that cannot be read is a 500 to
// that client alone, and a link never leads out of the folder.
import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { promises as fs } from 'node:fs';
import path from 'node:path';
import { pipeline } from 'node:stream';
import { fileURLToPath } from 'node:url';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.pack': 'application/octet-stream',
  '.otf': 'font/otf',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
};

// Files named by their content's hash never change: kept a year without asking again. Everything
// else (index.html, the service worker, the manifest) is asked about on every use.
const kHashed = /\.[0-9a-f]{12}\.[a-z0-9]+$/;
const cacheControl = (name) => (kHashed.test(name) ? 'public, max-age=31536000, immutable' : 'no-cache');

// The encodings the client accepts, best first, among those we keep copies in.
function encodings(header) {
  const accepted = new Set();
  for (const part of String(header || '').split(',')) {
    const [token, ...params] = part.trim().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (q && Number(q.slice(2)) === 0) continue;
    accepted.add(token.trim().toLowerCase());
  }
  return [['br', '.br'], ['gzip', '.gz']].filter(([e]) => accepted.has(e));
}

// Only our own files: scripts from this origin (and the browser's compiler for our wasm), no
// framing by other sites, no plugins, no form posts, no base-address tricks.
export const kContentSecurityPolicy = [
  "default-src 'self'",
  "script-src 'self' 'wasm-unsafe-eval'",
  "style-src 'self'",
  "img-src 'self' data: blob:",
  "font-src 'self'",
  "connect-src 'self'",
  "media-src 'self'",
  "worker-src 'self'",
  "manifest-src 'self'",
  "object-src 'none'",
  "base-uri 'none'",
  "form-action 'none'",
  "frame-ancestors 'none'",
].join('; ');

export const kSecurityHeaders = {
  'Content-Security-Policy': kContentSecurityPolicy,
  'X-Content-Type-Options': 'nosniff',
  'Referrer-Policy': 'no-referrer',
  'X-Frame-Options': 'DENY',
  'Cross-Origin-Opener-Policy': 'same-origin',
};

// A strong validator from the bytes themselves, so a rebuild that changes nothing keeps it.
const tags = new Map();
async function contentTag(handle, file, size, mtime) {
  const key = `${file}\0${size}\0${mtime.getTime()}`;
  if (!tags.has(key)) tags.set(key, createHash('sha256').update(await handle.readFile()).digest('base64url').slice(0, 22));
  return tags.get(key);
}

const kMissing = new Set(['ENOENT', 'ENOTDIR', 'ELOOP', 'ENAMETOOLONG']);
class NotHere extends Error {}

// An open regular file at `file` whose real path lies inside `realBase` (links are followed,
// but only to files of the folder), or null when there is none; other errors are thrown.
async function openInside(file, realBase) {
  let real;
  try {
    real = await fs.realpath(file);
  } catch (e) {
    if (kMissing.has(e.code)) return null;
    throw e;
  }
  if (!real.startsWith(realBase + path.sep)) return null;
  let handle;
  try {
    handle = await fs.open(real, 'r');
  } catch (e) {
    if (kMissing.has(e.code)) return null;
    throw e;
  }
  try {
    const st = await handle.stat();
    if (st.isFile()) return { handle, st };
  } catch (e) {
    await handle.close();
    throw e;
  }
  await handle.close();
  return null;
}

export function startServer({ root, port = 0, host = '127.0.0.1' }) {
  const base = path.resolve(root);
  const realBase = fs.realpath(base);
  const answered = []; // [path, status] of every request, in order
  const server = createServer(async (req, res) => {
    res.on('finish', () => answered.push([req.url, res.statusCode]));
    for (const [k, v] of Object.entries(kSecurityHeaders)) res.setHeader(k, v);
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    } catch (e) {
      res.writeHead(400).end();
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.resolve(base, '.' + name);
    // Nothing outside the folder, whatever the address says.
    if (file !== base && !file.startsWith(base + path.sep)) {
      res.writeHead(404).end();
      return;
    }
    // The copy being sent and the file it stands for; each is closed once it is done with.
    let opened = null, copy = null;
    const closeAll = () => {
      for (const f of [opened, copy]) f?.handle.close().catch(() => {});
      opened = copy = null;
    };
    try {
      opened = await openInside(file, await realBase);
      if (!opened) throw new NotHere();
      // A precompressed copy when the client takes one; the validators are per copy.
      let body = opened, encoding = null;
      for (const [e, ext] of encodings(req.headers['accept-encoding'])) {
        copy = await openInside(file + ext, await realBase);
        if (copy) {
          body = copy;
          encoding = e;
          break;
        }
      }
      const { size, mtime } = body.st;
      const etag = `"${await contentTag(body.handle, file + (encoding ? `.${encoding}` : ''), size, mtime)}"`;
      const headers = {
        'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': cacheControl(name),
        ETag: etag,
        'Last-Modified': mtime.toUTCString(),
        Vary: 'Accept-Encoding',
      };
      if (encoding) headers['Content-Encoding'] = encoding;
      const match = req.headers['if-none-match'];
      const since = req.headers['if-modified-since'];
      const fresh = match !== undefined
        ? match.split(',').map((t) => t.trim().replace(/^W\//, '')).some((t) => t === etag || t === '*')
        : since !== undefined && !Number.isNaN(Date.parse(since)) &&
          Math.floor(mtime.getTime() / 1000) <= Math.floor(Date.parse(since) / 1000);
      if (fresh || req.method === 'HEAD') {
        closeAll();
        if (!fresh) headers['Content-Length'] = size;
        res.writeHead(fresh ? 304 : 200, headers).end();
        return;
      }
      headers['Content-Length'] = size;
      // The stream owns the copy's descriptor from here; the other one is done with.
      const stream = body.handle.createReadStream({ start: 0, autoClose: true });
      (body === copy ? opened : copy)?.handle.close().catch(() => {});
      opened = copy = null;
      res.writeHead(200, headers);
      // A client that goes away, or a read that fails half way, ends both sides: the descriptor
      // is given back and the client sees a cut answer, never a whole-looking short one.
      pipeline(stream, res, () => {});
    } catch (e) {
      closeAll();
      if (res.headersSent) {
        res.destroy();
      } else if (e instanceof NotHere) {
        res.writeHead(404).end();
      } else {
        console.error(`serve: ${name}: ${e.message}`);
        res.writeHead(500).end();
      }
    }
  });
  // Bytes written to clients, headers included: what a visit transferred.
  const sockets = new Set();
  let closedBytes = 0;
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => {
      closedBytes += socket.bytesWritten;
      sockets.delete(socket);
    });
  });
  const sent = () => closedBytes + [...sockets].reduce((n, s) => n + s.bytesWritten, 0);
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      // From here on a failed accept (no descriptors left, say) is said and the server goes on.
      server.off('error', reject);
      server.on('error', (e) => console.error(`serve: ${e.message}`));
      const a = server.address();
      resolve({
        url: `http://${host}:${a.port}/`,
        sent,
        answered: () => answered.slice(),
        close: () => new Promise((done) => { server.closeAllConnections?.(); server.close(done); }),
      });
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [root, portText = '8080'] = process.argv.slice(2);
  if (!root) {
    console.error('usage: node serve.mjs DIR [PORT]');
    process.exit(2);
  }
  const port = Number(portText);
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error(`not a port: ${portText}`);
    process.exit(2);
  }
  const s = await startServer({ root, port });
  console.log(`Serving ${path.resolve(root)} at ${s.url} (Ctrl-C stops)`);
}
