// The page's loading budgets on an emulated phone (844 x 390 points at 3 pixels per point, by
// touch), the network shaped by the DevTools protocol: what a first visit and a repeat visit
// transfer (bytes the server wrote, headers included), when the first frame is drawn, and the
// largest paint the browser reports, on three lines: 9 Mbit/s with 150 ms latency, 1.6 Mbit/s
// with 300 ms, and a slow 4G phone (1.6 Mbit/s, 150 ms, its CPU 4 times slower). Also how long
// a save takes to be on disk in IndexedDB. Prints the figures; never fails on them.
// GELARION_WEB_BEFORE=DIR measures another build of the site (an older one, say) in the same
// run, each network on both in turn, so a loaded machine weighs on both alike.
//   node bench/budget.mjs   (scripts/web.sh bench builds the site and runs it)
import { startServer } from '../serve.mjs';
import { openBrowser, siteDir, waitTrace } from '../tests/helpers.mjs';

const kPhone = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const kNetworks = [
  { name: '9 Mbit/s, 150 ms', down: 9e6, up: 3e6, latency: 150, cpu: 1, frameBudget: 1.2 },
  { name: '1.6 Mbit/s, 300 ms', down: 1.6e6, up: 0.75e6, latency: 300, cpu: 1, frameBudget: 3.0 },
  { name: 'slow 4G: 1.6 Mbit/s, 150 ms, 4x CPU', down: 1.6e6, up: 0.75e6, latency: 150, cpu: 4, paintBudget: 2.5 },
];
const kFirstVisitBudget = 2.0e6, kRepeatBudget = 100 * 1024;

async function shaped(page, net) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: net.latency,
    downloadThroughput: net.down / 8, uploadThroughput: net.up / 8 });
  if (net.cpu > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: net.cpu });
}

// The largest paint so far, in seconds from the navigation.
const largestPaint = (page) => page.evaluate(() => new Promise((resolve) => {
  new PerformanceObserver((list) => {
    const all = list.getEntries();
    resolve(all[all.length - 1].startTime / 1000);
  }).observe({ type: 'largest-contentful-paint', buffered: true });
  setTimeout(() => resolve(NaN), 2000);
}));

// Loads the page and waits for its whole pack; the time of its first frame and of its largest
// paint, in seconds.
async function visit(page, url) {
  await page.goto(url, { timeout: 120000 });
  await waitTrace(page, /^\S+ scene MainMenu$/, { timeout: 120000 });
  await page.waitForFunction(() => window.GelarionWeb.loader.complete(), null, { timeout: 120000 });
  const frame = await page.evaluate(() => performance.getEntriesByName('gelarion-first-frame')[0].startTime / 1000);
  return { frame, paint: await largestPaint(page) };
}

// From a save's write to its commit in IndexedDB, over `n` saves of the sound switch's key.
const commitTimes = (page, n) => page.evaluate(async (count) => {
  const times = [];
  for (let i = 0; i < count; ++i) {
    const t0 = performance.now();
    window.GelarionWeb.storage.setItem('gelarion.SoundOn', i % 2 ? 'bool:true' : 'bool:false');
    await window.GelarionWeb.storage.committed();
    times.push(performance.now() - t0);
  }
  return times.sort((a, b) => a - b);
}, n);

const browser = await openBrowser();
const rows = [];
let commits = null;
const sites = [...(process.env.GELARION_WEB_BEFORE ? [['before', process.env.GELARION_WEB_BEFORE]] : []),
               ['this page', siteDir]];
try {
  for (const net of kNetworks) for (const [site, root] of sites) {
    const server = await startServer({ root });
    const context = await browser.newContext(kPhone);
    try {
      const page = await context.newPage();
      await shaped(page, net);
      const first = await visit(page, server.url);
      const set = await page.evaluate(() => window.GelarionWeb.loader.set());
      const deviceClass = await page.evaluate(() => window.gelarionDeviceClass());
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 60000 });
      // The worker's own fetches, if any, come from the HTTP cache; give them a moment to show.
      await page.waitForTimeout(1000);
      const firstBytes = server.sent();
      if (!commits && root === siteDir) commits = await commitTimes(page, 20);
      await page.close();
      const again = await context.newPage();
      await shaped(again, net);
      const repeat = await visit(again, server.url);
      await again.waitForTimeout(1000);
      rows.push({ site, net, set, deviceClass, first, firstBytes, repeat, repeatBytes: server.sent() - firstBytes });
    } finally {
      await context.close();
      await server.close();
    }
  }
} finally {
  await browser.close();
}

const mb = (n) => `${(n / 1e6).toFixed(2)} MB`;
const ok = (v, budget) => (v <= budget ? 'within' : 'OVER');
const seconds = (v, budget) => `${v.toFixed(2)} s${budget ? ` (${ok(v, budget)} ${budget} s)` : ''}`;
const cells = (r) => [...(sites.length > 1 ? [r.site] : []), r.net.name, `${r.set}, class ${r.deviceClass}`,
  seconds(r.first.frame, r.net.frameBudget), seconds(r.first.paint, r.net.paintBudget),
  `${mb(r.firstBytes)} (${ok(r.firstBytes, kFirstVisitBudget)} 2.0 MB)`,
  `${(r.repeatBytes / 1024).toFixed(1)} KB (${ok(r.repeatBytes, kRepeatBudget)} 100 KB)`,
  seconds(r.repeat.frame)];
const table = [[...(sites.length > 1 ? ['site'] : []), 'network', 'pictures', 'first frame', 'largest paint', 'first visit', 'repeat visit', 'repeat frame'],
               ...rows.map(cells)];
const widths = table[0].map((_, i) => Math.max(...table.map((row) => row[i].length)));
for (const row of table) console.log(row.map((c, i) => c.padEnd(widths[i])).join('  '));
const at = (q) => commits[Math.min(commits.length - 1, Math.floor(q * commits.length))].toFixed(1);
console.log(`a save on disk in IndexedDB (strict durability), ${commits.length} saves: ` +
            `median ${at(0.5)} ms, slowest ${at(1)} ms`);
