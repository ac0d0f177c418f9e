// Measures the web build in headless Chromium (not a test: it prints figures).
//   node measure.mjs [--runs N]        (the site must be built: scripts/web.sh --build-only)
// - the bytes of a first visit, as served and gzip -9 compressed;
// - the time from navigation to the first frame drawn, over N fresh profiles (median);
// - the cost of a frame (stepping and drawing, per animation frame) during a minute of
//   scripted play: case 1 solved in 50 s, its scan and the case solved screen; median
//   and 99th percentile;
// - the peak memory of the page: its renderer process's resident set, its JS heap
//   and the wasm memory.
import { chromium } from '@playwright/test';
import { createServer } from 'node:http';
import { readFileSync, readdirSync, statSync, existsSync } from 'node:fs';
import { join, extname } from 'node:path';
import { gzipSync } from 'node:zlib';
import { startCase1, tapNode, dump, findNode } from './helpers.mjs';

const site = new URL('../../build-web/site', import.meta.url).pathname;
const runs = Number((process.argv.indexOf('--runs') > 0 && process.argv[process.argv.indexOf('--runs') + 1]) || 5);
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png',
                '.webmanifest': 'application/manifest+json' };

const median = xs => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const percentile = (xs, p) => { const s = [...xs].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.floor(s.length * p))]; };
const mib = bytes => (bytes / 1048576).toFixed(2) + ' MiB';

// Bytes.
let raw = 0, packed = 0;
console.log('first visit, file by file (as served / gzip -9):');
// Every file of the site but the precompressed copies (packs/ included).
const files = dir => readdirSync(join(site, dir)).sort().flatMap(name => {
  const path = dir ? dir + '/' + name : name;
  return statSync(join(site, path)).isDirectory() ? files(path) : /\.(br|gz)$/.test(name) ? [] : [path];
});
for (const name of files('')) {
  const bytes = readFileSync(join(site, name));
  const gz = gzipSync(bytes, { level: 9 }).length;
  raw += bytes.length;
  packed += gz;
  console.log(`  ${name.padEnd(36)} ${String(bytes.length).padStart(9)}  ${String(gz).padStart(9)}`);
}
console.log(`  ${'total'.padEnd(36)} ${String(raw).padStart(9)}  ${String(packed).padStart(9)}   (${mib(raw)} / ${mib(packed)})`);

// A plain local server, as a player's would be.
const server = createServer((req, res) => {
  let path = new URL(req.url, 'http://x').pathname;
  if (path.endsWith('/')) path += 'index.html';
  const file = join(site, path);
  if (!file.startsWith(site) || !existsSync(file) || !statSync(file).isFile()) { res.writeHead(404); res.end(); return; }
  res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream' });
  res.end(readFileSync(file));
});
await new Promise(r => server.listen(0, '127.0.0.1', r));
const url = `http://127.0.0.1:${server.address().port}/`;

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});

// First frame, each time on a clean profile (nothing cached).
const firsts = [];
for (let i = 0; i < runs; i++) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.veltrane && window.veltrane.firstFrameAt > 0, null, { timeout: 30_000 });
  firsts.push(await page.evaluate(() => window.veltrane.firstFrameAt));
  await context.close();
}
console.log(`first frame after navigation: median ${median(firsts).toFixed(0)} ms over ${runs} clean profiles (${firsts.map(t => t.toFixed(0)).join(', ')})`);

// A minute of play, sampling the memory twice a second.
const rendererRss = () => {
  // The renderer processes under this browser: the page runs in one of them.
  let peak = 0;
  for (const pid of readdirSync('/proc').filter(p => /^\d+$/.test(p))) {
    try {
      const cmd = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      if (!cmd.includes('--type=renderer') || !cmd.includes(`--user-data-dir=`)) continue;
      const rss = /VmRSS:\s+(\d+) kB/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'));
      if (rss) peak = Math.max(peak, Number(rss[1]) * 1024);
    } catch (e) { /* gone */ }
  }
  return peak;
};
const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
const page = await context.newPage();
const cdp = await context.newCDPSession(page);
await cdp.send('Performance.enable');
await page.goto(url);
await page.waitForFunction(() => window.veltrane && window.veltrane.firstFrameAt > 0);
await startCase1(page);
await page.evaluate(() => { window.veltrane.frameCosts.length = 0; window.veltrane.rafTimes = []; const tick = t => { window.veltrane.rafTimes.push(t); requestAnimationFrame(tick); }; requestAnimationFrame(tick); });
let peakRss = 0, peakHeap = 0, peakWasm = 0;
const start = Date.now();
let found = 0;
while (Date.now() - start < 60_000) {
  // A find every 5 s: the ten in 50 s, then the scan and the case solved screen.
  if (found < 10 && (Date.now() - start) > found * 5000) {
    const tree = (await dump(page)).scenes[0].tree;
    if (findNode(tree, `Finding_Obj_sp.${found + 1}`)) { await tapNode(page, `Finding_Obj_sp.${found + 1}`); found++; }
  }
  const metrics = Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map(m => [m.name, m.value]));
  peakHeap = Math.max(peakHeap, metrics.JSHeapUsedSize || 0);
  peakWasm = Math.max(peakWasm, await page.evaluate(() => window.veltrane.memory()));
  peakRss = Math.max(peakRss, rendererRss());
  await page.waitForTimeout(500);
}
const costs = await page.evaluate(() => window.veltrane.frameCosts);
const raf = await page.evaluate(() => window.veltrane.rafTimes);
const intervals = raf.slice(1).map((t, i) => t - raf[i]);
console.log(`frame cost over a minute of play in case 1 (${costs.length} frames, ${found} finds): median ${median(costs).toFixed(2)} ms, 99th percentile ${percentile(costs, 0.99).toFixed(2)} ms, worst ${Math.max(...costs).toFixed(2)} ms`);
console.log(`animation frame intervals: median ${median(intervals).toFixed(2)} ms, 99th percentile ${percentile(intervals, 0.99).toFixed(2)} ms`);
console.log(`peak memory: renderer process ${mib(peakRss)} resident, JS heap ${mib(peakHeap)}, wasm memory ${mib(peakWasm)}`);
await browser.close();
server.close();
