// The servers the tests run the site on: web/serve.mjs in this process, or either server as a
// process of its own (nginx with web/nginx/gelarion.conf, or `node serve.mjs`), optionally with
// a descriptor limit and, when the tests run as root, without root's right to read any file
// (so an unreadable file is unreadable). nginx runs as the current user on a loopback port,
// with its prefix, logs and temporary folders in a folder of its own under the build tree.
// GELARION_WEB_SERVER=nginx makes nginx the server of every test that calls serveSite().
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startServer } from '../serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
// Beside serve.mjs in the copy the tests run from, or in web/ itself.
const kServeScript = path.resolve(here, '../serve.mjs');
export const kNginxConf = path.resolve(here, '../nginx/gelarion.conf');
const kBrotliModule = '/usr/lib/nginx/modules/ngx_http_brotli_static_module.so';
export const serverKind = process.env.GELARION_WEB_SERVER === 'nginx' ? 'nginx' : 'serve.mjs';
// Where nginx keeps its files: below the site's build folder, not the system's.
const runRoot = () => process.env.GELARION_WEB_RUN ||
  path.resolve(process.env.GELARION_WEB_SITE || path.resolve(here, '../../build-web/site'), '../run');

// The site in `root` on the server these tests are run against.
export function serveSite(root) {
  return serverKind === 'nginx' ? startNginx({ root }) : startServer({ root });
}

// A port the system had free a moment ago.
function freePort() {
  return new Promise((resolve, reject) => {
    const s = createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

// The command line that runs `argv` with the limits asked for.
function wrapped(argv, { files = null, noReadOverride = false }) {
  const out = [];
  if (files !== null) out.push('prlimit', `--nofile=${files}:${files}`, '--');
  if (noReadOverride && process.getuid?.() === 0)
    out.push('setpriv', '--bounding-set=-dac_override,-dac_read_search', '--');
  return [...out, ...argv];
}

const exited = (child) => new Promise((resolve) => {
  if (child.exitCode !== null || child.signalCode !== null) resolve();
  else child.once('exit', () => resolve());
});

async function answers(url) {
  try {
    await (await fetch(url, { signal: AbortSignal.timeout(2000) })).arrayBuffer();
    return true;
  } catch (e) {
    return false;
  }
}

// nginx serving `root`; { url, pid (the master), workers(), sent(), log(), close() }.
export async function startNginx({ root, files = null, noReadOverride = false } = {}) {
  mkdirSync(runRoot(), { recursive: true });
  for (let attempt = 0; ; ++attempt) {
    const prefix = mkdtempSync(path.join(runRoot(), 'nginx-'));
    const port = await freePort();
    const user = os.userInfo();
    const conf = [
      'daemon off;',
      'master_process on;',
      'worker_processes 1;',
      // As root the workers would become nobody; they stay the user that runs the tests.
      ...(user.uid === 0 ? ['user root;'] : []),
      `pid ${prefix}/nginx.pid;`,
      `error_log ${prefix}/error.log warn;`,
      `load_module ${kBrotliModule};`,
      'events { worker_connections 512; }',
      'http {',
      ...['client_body', 'proxy', 'fastcgi', 'uwsgi', 'scgi'].map((t) => `  ${t}_temp_path ${prefix}/${t};`),
      "  log_format bytes '$bytes_sent';",
      `  access_log ${prefix}/access.log bytes;`,
      '  sendfile on;',
      '  server {',
      `    listen 127.0.0.1:${port};`,
      `    root ${path.resolve(root)};`,
      `    include ${kNginxConf};`,
      '  }',
      '}',
    ].join('\n');
    writeFileSync(path.join(prefix, 'nginx.conf'), conf + '\n');
    const argv = wrapped(['nginx', '-p', `${prefix}/`, '-c', `${prefix}/nginx.conf`, '-e', `${prefix}/error.log`],
                         { files, noReadOverride });
    const child = spawn(argv[0], argv.slice(1), { stdio: ['ignore', 'ignore', 'pipe'] });
    let stderr = '';
    child.stderr.on('data', (d) => { stderr += d; });
    const url = `http://127.0.0.1:${port}/`;
    const deadline = Date.now() + 20000;
    while (child.exitCode === null && child.signalCode === null && !(await answers(url))) {
      if (Date.now() > deadline) break;
      await new Promise((r) => setTimeout(r, 50));
    }
    const errorLog = () => (existsSync(`${prefix}/error.log`) ? readFileSync(`${prefix}/error.log`, 'utf8') : '');
    if (child.exitCode !== null || child.signalCode !== null || Date.now() > deadline) {
      child.kill('SIGKILL');
      await exited(child);
      const why = `${stderr}${errorLog()}`;
      rmSync(prefix, { recursive: true, force: true });
      // Someone took the port between our look and nginx's bind: another one.
      if (/Address already in use/.test(why) && attempt < 5) continue;
      throw new Error(`nginx did not start: ${why}`);
    }
    const sent = () => {
      const log = existsSync(`${prefix}/access.log`) ? readFileSync(`${prefix}/access.log`, 'utf8') : '';
      return log.split('\n').filter(Boolean).reduce((n, l) => n + Number(l), 0);
    };
    const workers = () => {
      const list = readFileSync(`/proc/${child.pid}/task/${child.pid}/children`, 'utf8').trim();
      return list ? list.split(/\s+/).map(Number) : [];
    };
    return {
      url, pid: child.pid, workers, sent, log: () => `${stderr}${errorLog()}`,
      close: async () => {
        child.kill('SIGTERM');
        await exited(child);
        rmSync(prefix, { recursive: true, force: true });
      },
    };
  }
}

// `node serve.mjs root 0` as a process of its own; { url, pid, log(), close() }.
export async function startServeProcess({ root, files = null, noReadOverride = false } = {}) {
  const argv = wrapped([process.execPath, kServeScript, path.resolve(root), '0'], { files, noReadOverride });
  const child = spawn(argv[0], argv.slice(1), { stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '', err = '';
  child.stderr.on('data', (d) => { err += d; });
  const url = await new Promise((resolve, reject) => {
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/ at (http:\/\/\S+\/) /);
      if (m) resolve(m[1]);
    });
    child.once('exit', (code) => reject(new Error(`serve.mjs exited (${code}): ${err}`)));
  });
  return {
    url, pid: child.pid, workers: () => [child.pid], log: () => err, alive: () => child.exitCode === null,
    close: async () => {
      child.kill('SIGTERM');
      await exited(child);
    },
  };
}

// Open descriptors of a process.
export const descriptors = (pid) => readdirSync(`/proc/${pid}/fd`).length;
