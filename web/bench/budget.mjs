// The page's loading budgets on an emulated phone (844 x 390 points at 3 pixels per point, by
// touch), the network shaped by the DevTools protocol: what a first visit and a repeat visit
// transfer (bytes the server wrote, headers included) and when the first frame is drawn, at
// 9 Mbit/s and at 1.6 Mbit/s, each with 150 ms latency. Prints the figures; never fails on them.
//   node bench/budget.mjs   (scripts/web.sh bench builds the site and runs it)
import { startServer } from '../serve.mjs';
import { openBrowser, siteDir, waitTrace } from '../tests/helpers.mjs';

const kPhone = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const kNetworks = [
  { name: '9 Mbit/s, 150 ms', down: 9e6, up: 3e6, latency: 150, budget: 2.0 },
  { name: '1.6 Mbit/s, 150 ms', down: 1.6e6, up: 0.75e6, latency: 150, budget: 8.0 },
];
const kFirstVisitBudget = 3.0e6, kRepeatBudget = 100 * 1024;

async function shaped(page, net) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: net.latency,
    downloadThroughput: net.down / 8, uploadThroughput: net.up / 8 });
}

// Loads the page and waits for its whole pack; the time of its first frame, in seconds.
async function visit(page, url) {
  await page.goto(url, { timeout: 120000 });
  await waitTrace(page, /^\S+ scene MainMenu$/, { timeout: 120000 });
  await page.waitForFunction(() => window.GelarionWeb.loader.complete(), null, { timeout: 120000 });
  return page.evaluate(() => performance.getEntriesByName('gelarion-first-frame')[0].startTime / 1000);
}

const browser = await openBrowser();
const rows = [];
try {
  for (const net of kNetworks) {
    const server = await startServer({ root: siteDir });
    const context = await browser.newContext(kPhone);
    try {
      const page = await context.newPage();
      await shaped(page, net);
      const firstFrame = await visit(page, server.url);
      const set = await page.evaluate(() => window.GelarionWeb.loader.set());
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 60000 });
      await page.waitForTimeout(1000);
      const first = server.sent();
      await page.close();
      const again = await context.newPage();
      await shaped(again, net);
      const repeatFrame = await visit(again, server.url);
      await again.waitForTimeout(1000);
      const repeat = server.sent() - first;
      rows.push({ net, set, firstFrame, first, repeat, repeatFrame });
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
const cells = (r) => [r.net.name, r.set,
  `${r.firstFrame.toFixed(2)} s (${ok(r.firstFrame, r.net.budget)} ${r.net.budget} s)`,
  `${mb(r.first)} (${ok(r.first, kFirstVisitBudget)} 3.0 MB)`,
  `${(r.repeat / 1024).toFixed(1)} KB (${ok(r.repeat, kRepeatBudget)} 100 KB)`,
  `${r.repeatFrame.toFixed(2)} s`];
const table = [['network', 'pictures', 'first frame', 'first visit', 'repeat visit', 'repeat frame'],
               ...rows.map(cells)];
const widths = table[0].map((_, i) => Math.max(...table.map((row) => row[i].length)));
for (const row of table) console.log(row.map((c, i) => c.padEnd(widths[i])).join('  '));
