// What the browser tests share: Debian's chromium found on PATH (or GELARION_CHROMIUM), the
// built page served on the loopback address, phone and desktop contexts, waits on the game's
// trace lines and frames, scene nodes by name, and touches by the Chrome DevTools protocol.
//
// No wait here is a number of seconds: a busy or small machine runs the game slower, not
// differently. A wait for the game ends when what it waits for shows or when the game has run
// so many frames without it; a wait for the browser (loading, the page's own elements) has no
// limit of its own, only the test's (scripts/web.sh), which is sized for a 2-core machine.
import { accessSync, constants, existsSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serveSite } from './servers.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const siteDir = process.env.GELARION_WEB_SITE || path.resolve(here, '../../build-web/site');
// The engine tests built for the browser (particle_tests), beside the page.
export const testSiteDir = process.env.GELARION_WEB_TEST_SITE || path.resolve(siteDir, '../test-site');
export const shotDir = process.env.GELARION_WEB_SHOTS || path.resolve(siteDir, '../shots');

export function findChromium() {
  if (process.env.GELARION_CHROMIUM) return process.env.GELARION_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir, name);
      try {
        accessSync(file, constants.X_OK);
        return file;
      } catch (e) { /* not here */ }
    }
  }
  throw new Error('chromium not found on PATH; install it: apt-get install -y chromium');
}

export async function openBrowser() {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  // Chromium refuses to start as root with its sandbox on.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  // Playwright gives every launch a new, empty profile folder of its own.
  const browser = await chromium.launch({ executablePath: findChromium(), args, timeout: 0 });
  // Playwright's own 30 s limit on every wait is a wall clock: off in every context.
  const newContext = browser.newContext.bind(browser);
  browser.newContext = async (...a) => {
    const context = await newContext(...a);
    context.setDefaultTimeout(0);
    context.setDefaultNavigationTimeout(0);
    return context;
  };
  return browser;
}

// The site served by serve.mjs, or by nginx when GELARION_WEB_SERVER=nginx (servers.mjs).
export function site(dir = siteDir, program = 'index.html') {
  if (!existsSync(path.join(dir, program)))
    throw new Error(`no ${program} in ${dir}: build it with scripts/web.sh build`);
  return serveSite(dir);
}

// A phone of 568 x 320 points (CSS pixels) at two pixels per point, by touch.
export const kPhone = { viewport: { width: 568, height: 320 }, deviceScaleFactor: 2, isMobile: true,
                        hasTouch: true };
// A phone of 844 x 390 points at three pixels per point, and a tablet of 1366 x 1024 at two.
export const kPhone3x = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3,
                          isMobile: true, hasTouch: true };
export const kTablet = { viewport: { width: 1366, height: 1024 }, deviceScaleFactor: 2,
                         isMobile: true, hasTouch: true };
// A desktop window with a mouse.
export const kDesktop = { viewport: { width: 1024, height: 768 }, deviceScaleFactor: 1 };

// A context whose local storage already holds `store` (key -> bool or int) for the site;
// `prepare(context, page)` runs before the page loads.
export async function openGame(browser, url, { device = kPhone, store = null, prepare = null } = {}) {
  const options = { ...device };
  if (store) {
    const origin = new URL(url).origin;
    const localStorage = Object.entries(store).map(([k, v]) => ({
      name: `gelarion.${k}`, value: typeof v === 'boolean' ? `bool:${v}` : `int:${v}` }));
    options.storageState = { cookies: [], origins: [{ origin, localStorage }] };
  }
  const context = await browser.newContext(options);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.errors = errors;
  if (prepare) await prepare(context, page);
  await page.goto(url);
  await waitTrace(page, /^\S+ scene MainMenu$/);
  return { context, page };
}

// Empty while the page is between documents (a reload the page makes itself).
export const trace = (page) => page.evaluate(() => window.gelarionTrace ? window.gelarionTrace() : [])
  .catch((e) => { if (/context was destroyed|navigat/i.test(e.message)) return []; throw e; });

// The whole 1/60 s frames the game has run (0 before it starts or between documents).
export const frame = (page) => page.evaluate(() => (window.gelarionFrame ? window.gelarionFrame() : 0))
  .catch((e) => { if (/context was destroyed|navigat/i.test(e.message)) return 0; throw e; });

// Resolves once the game has run `n` more frames than when called: time passing in the game,
// however slowly the machine runs it.
export async function waitFrames(page, n) {
  const start = await frame(page);
  await page.waitForFunction((f) => window.gelarionFrame() >= f, start + n, { polling: 50 });
}

// Resolves once the browser has shown `n` more animation frames: time passing for the page
// while the game stands (turned upright, hidden), so a check that nothing happens means it.
export async function waitAnimationFrames(page, n) {
  await page.evaluate((count) => new Promise((done) => {
    let left = count;
    const next = () => (--left <= 0 ? done() : requestAnimationFrame(next));
    requestAnimationFrame(next);
  }), n);
}

// Resolves once `fn(arg)`, run in the page, holds; fails once the game has run `frames` frames
// without it. For what the game shows (its scene dump, its sound), not for the page's elements.
export async function waitGame(page, fn, arg, { frames = kWaitFrames } = {}) {
  const start = await frame(page);
  for (;;) {
    if (await page.evaluate(fn, arg)) return;
    if ((await frame(page)) - start > frames) throw new Error(`not so within ${frames} frames: ${fn}`);
    await page.waitForTimeout(50);
  }
}

// At 60 frames a second: a minute of the game's time.
export const kWaitFrames = 3600;

// The first trace line from index `from` on that matches `re`. Fails with the trace's tail and
// the page's own failure message when the game stops, or runs `frames` frames, without one.
export async function waitTrace(page, re, { from = 0, frames = kWaitFrames } = {}) {
  let start = null;
  for (;;) {
    const lines = await trace(page);
    for (let i = from; i < lines.length; ++i) {
      const m = lines[i].match(re);
      if (m) return { index: i, line: lines[i], match: m };
    }
    const now = await frame(page);
    // Counted from the first frame seen: before the game starts there is none.
    if (start === null || now < start) start = now;
    const failure = await page.evaluate(() => window.gelarionFailure && window.gelarionFailure())
      .catch(() => null);
    if (failure || now - start > frames) {
      throw new Error(`no trace line ${re} within ${frames} frames` +
                      (failure ? ` (the game stopped: ${failure})` : '') +
                      `; last lines:\n${lines.slice(-15).join('\n')}`);
    }
    await page.waitForTimeout(50);
  }
}

// The running scene's node of that name: position in drawing points (origin bottom-left),
// picture or text, visibility.
export async function node(page, name) {
  const lines = await page.evaluate(() => window.gelarionDump());
  for (const l of lines) {
    const m = l.match(/^node (\S+) (\S+) "(.*)" (-?[\d.]+) (-?[\d.]+) ([01]) (\d+) (-?\d+)$/);
    if (m && m[1] === name)
      return { name, kind: m[2], what: m[3], x: Number(m[4]), y: Number(m[5]), visible: m[6] === '1' };
  }
  return null;
}

// The node once it has stopped moving (entrance animations): at the same place after 10 of the
// game's frames, within `frames` frames.
export async function settledNode(page, name, { frames = 600 } = {}) {
  const start = await frame(page);
  let last = null;
  for (;;) {
    const n = await node(page, name);
    if (n && last && n.x === last.x && n.y === last.y) return n;
    if ((await frame(page)) - start > frames)
      throw new Error(`${name} did not come to rest in ${frames} frames: ${JSON.stringify(n)}`);
    last = n;
    await waitFrames(page, 10);
  }
}

// Drawing points to the page's CSS pixels, through the bars around the view.
export async function toPage(page, p) {
  const c = await page.evaluate(() => {
    const r = document.getElementById('game').getBoundingClientRect();
    const v = window.gelarionScreen().view;
    return { w: v.width, h: v.height, cw: r.width, ch: r.height, left: r.left, top: r.top };
  });
  return { x: c.left + p.x * c.cw / c.w, y: c.top + (c.h - p.y) * c.ch / c.h };
}

// Touches through the DevTools protocol: one finger down, moves, up, as a phone sends them.
export class Finger {
  constructor(page) { this.page = page; this.cdp = null; }
  async send(type, points) {
    if (!this.cdp) this.cdp = await this.page.context().newCDPSession(this.page);
    await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  }
  // A drag through drawing points: down at the first, a move to every point, up at the last.
  async drag(points) {
    const css = [];
    for (const p of points) css.push(await toPage(this.page, p));
    await this.send('touchStart', [{ x: css[0].x, y: css[0].y }]);
    for (const p of css) await this.send('touchMove', [{ x: p.x, y: p.y }]);
    await this.send('touchEnd', []);
  }
  async tap(p) {
    const c = await toPage(this.page, p);
    await this.send('touchStart', [{ x: c.x, y: c.y }]);
    await this.send('touchEnd', []);
  }
}

// Points from a to b, `n` steps, a excluded.
export function line(a, b, n = 6) {
  const out = [];
  for (let i = 1; i <= n; ++i) out.push({ x: a.x + (b.x - a.x) * i / n, y: a.y + (b.y - a.y) * i / n });
  return out;
}

export async function screenshot(page, name) {
  mkdirSync(shotDir, { recursive: true });
  const file = path.join(shotDir, name);
  await page.screenshot({ path: file });
  return file;
}

// Everything the page would show on the browser's console: its own console calls, uncaught
// errors, and what the browser itself reports there (policy violations, failed loads,
// deprecations), through the DevTools protocol's log. Start it before the page loads.
// The test browser draws WebGL in software (no GPU): its compositor reads every drawn frame
// back, and the emulated driver remarks on that a few times. No page of ours causes it.
const kSoftwareGpuRemark = /GL Driver Message \(OpenGL, Performance, GL_CLOSE_PATH_NV, High\): GPU stall due to ReadPixels/;

export async function watchConsole(page) {
  const seen = [];
  const note = (line) => { if (!kSoftwareGpuRemark.test(line)) seen.push(line); };
  page.on('console', (m) => note(`console.${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => seen.push(`uncaught: ${e.message}`));
  const cdp = await page.context().newCDPSession(page);
  cdp.on('Log.entryAdded', ({ entry }) => note(`browser ${entry.level}: ${entry.text}`));
  await cdp.send('Log.enable');
  return seen;
}

// Policy violations the page itself saw, recorded from the first script on.
export async function recordViolations(context) {
  await context.addInitScript(() => {
    window.gelarionViolationsForTest = [];
    document.addEventListener('securitypolicyviolation', (e) => {
      window.gelarionViolationsForTest.push(`${e.violatedDirective} ${e.blockedURI}`);
    });
  });
}

// A store as a returning player's: the instruction page and the demo already seen.
export function returningStore(extra = {}) {
  return { IsFirstTime: true, IsFirstAttttttt: 1, valuecoin: 100, scorevalue: 0, M1_DayNumber: 1,
           M2_DayNumber: 16, SoundOn: true, showInstruction: true, TurnShow: true, ...extra };
}
