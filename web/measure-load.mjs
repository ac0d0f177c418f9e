// Measures a first visit, side by side with a bare page of its own (which fetches the
// title screen's pictures and draws them on a canvas, nothing else), on a network shaped
// like a phone's: web/serve.mjs sharing one link among its connections and waiting before
// each response. Cold cache every run (a fresh browser profile). Prints, for the CPU as it
// is and slowed down, the median and the runs of: navigation to the first frame, the
// bytes sent before it and in all, the longest task before it, and the time until every
// case is in the worker's cache (playable offline).
//   node web/measure-load.mjs [--runs 5] [--rate-kbit 1600] [--latency-ms 150] [--cpu 1,4]
// After scripts/web.sh --build-only; playwright-core from tests/web/node_modules.
import { createRequire } from 'node:module';
import { mkdtempSync, writeFileSync, copyFileSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createSiteServer } from './serve.mjs';

const here = new URL('.', import.meta.url).pathname;
const require = createRequire(join(here, '../tests/web/package.json'));
const { chromium } = require('playwright-core');

const args = process.argv.slice(2);
const option = (name, fallback) => { const i = args.indexOf(name); return i >= 0 ? args[i + 1] : fallback; };
const runs = Number(option('--runs', 5));
const rateKbit = Number(option('--rate-kbit', 1600));
const latencyMs = Number(option('--latency-ms', 150));
const cpus = option('--cpu', '1,4').split(',').map(Number);
const site = join(here, '../build-web/site');
const pack = join(here, '../build-web/pack');

// The bare page: the title pack's pictures, each its own file, drawn where they fall.
function bareSite() {
  const dir = mkdtempSync(join(tmpdir(), 'veltrane-bare-'));
  const index = JSON.parse(/const SITE = (\{.*\});/.exec(readFileSync(join(site, 'index.html'), 'utf8'))[1]);
  const names = index.packs[0].files.filter(f => f[1] === 'p').map(f => f[0]);
  names.forEach((name, i) => copyFileSync(join(pack, 'pictures', name), join(dir, `p${i}.img`)));
  writeFileSync(join(dir, 'index.html'), `<!DOCTYPE html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>bare</title><style>html,body{margin:0;background:#000}canvas{display:block;width:100vw;height:75vw}</style></head>
<body><canvas id="c" width="1024" height="768"></canvas><script>
const count = ${names.length};
const ctx = document.getElementById('c').getContext('2d');
Promise.all(Array.from({ length: count }, (_, i) => fetch('p' + i + '.img').then(r => r.blob()).then(b => createImageBitmap(b))))
  .then(bitmaps => {
    bitmaps.forEach((b, i) => ctx.drawImage(b, i ? (i * 97) % 800 : 0, i ? (i * 61) % 600 : 0));
    requestAnimationFrame(() => { window.bareFirstFrameAt = performance.now(); });
  });
</script></body></html>`);
  return dir;
}

const median = xs => { const s = [...xs].sort((a, b) => a - b); return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2; };

async function visit(browser, root, kind, cpu) {
  const server = createSiteServer({ root, rateKbit, latencyMs });
  await new Promise(r => server.listen(0, '127.0.0.1', r));
  const base = `http://127.0.0.1:${server.address().port}/`;
  const context = await browser.newContext({ viewport: { width: 915, height: 412 }, deviceScaleFactor: 2.625, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  await page.addInitScript(() => {
    window.__longest = 0;
    try {
      new PerformanceObserver(list => {
        for (const e of list.getEntries()) {
          const first = (window.veltrane && window.veltrane.firstFrameAt) || window.bareFirstFrameAt;
          if (!first || e.startTime < first) window.__longest = Math.max(window.__longest, e.duration);
          const shown = (window.veltrane && window.veltrane.titleShownAt) || first;
          if (!shown || e.startTime < shown) window.__longestBeforeTitle = Math.max(window.__longestBeforeTitle || 0, e.duration);
        }
      }).observe({ type: 'longtask', buffered: true });
    } catch (e) { /* no long task timing */ }
  });
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
  await page.goto(base, { waitUntil: 'commit' });
  const first = kind === 'page'
    ? await page.waitForFunction(() => window.veltrane && window.veltrane.firstFrameAt, null, { timeout: 180_000, polling: 20 })
    : await page.waitForFunction(() => window.bareFirstFrameAt, null, { timeout: 180_000, polling: 20 });
  const firstFrame = await first.jsonValue();
  const firstEpoch = await page.evaluate(t => performance.timeOrigin + t, firstFrame);
  const result = { firstFrame };
  // On a first start the page draws the title itself before the game has come: when the
  // player sees the title (the game's first frame follows; taps wait for it).
  const shown = kind === 'page' ? await page.evaluate(() => window.veltrane.titleShownAt || 0) : firstFrame;
  const shownEpoch = await page.evaluate(t => performance.timeOrigin + t, shown || firstFrame);
  result.titleShown = shown || firstFrame;
  if (kind === 'page') {
    // Playable offline: every pack in and, with the page, in this version's cache.
    const files = JSON.parse(/const FILES = (\[.*\]);/.exec(readFileSync(join(site, 'sw.js'), 'utf8'))[1]).filter(f => /\.[0-9a-f]{16}\./.test(f));
    const end = Date.now() + 300_000;
    while (!result.offline && Date.now() < end) {
      result.offline = await page.evaluate(async files => {
        if (!window.veltrane.allPacksAt) return 0;
        const cache = await caches.open('veltrane-' + window.veltrane.version);
        for (const f of ['./', ...files]) if (!(await cache.match(f))) return 0;
        return performance.now();
      }, files);
      if (!result.offline) await page.waitForTimeout(250);
    }
  }
  await page.waitForTimeout(500);
  result.longestTask = await page.evaluate(() => window.__longest);
  result.longestBeforeTitle = await page.evaluate(() => window.__longestBeforeTitle || 0);
  const stats = await (await fetch(base + '__stats')).json();
  result.before = stats.responses.filter(r => r.at <= firstEpoch).reduce((t, r) => t + r.bytes, 0);
  result.beforeTitle = stats.responses.filter(r => r.at <= shownEpoch).reduce((t, r) => t + r.bytes, 0);
  result.total = stats.total;
  const paths = stats.responses.filter(r => r.status === 200).map(r => (r.path === '/' ? '/index.html' : r.path));
  result.twice = paths.filter((p, i) => paths.indexOf(p) !== i);
  await context.close();
  server.close();
  return result;
}

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
const bare = bareSite();
console.log(`network: ${rateKbit} kbit/s shared, ${latencyMs} ms before each response; cold cache; ${runs} runs each`);
for (const cpu of cpus) {
  const out = { page: [], bare: [] };
  for (let i = 0; i < runs; i++) {
    out.page.push(await visit(browser, site, 'page', cpu));
    out.bare.push(await visit(browser, bare, 'bare', cpu));
  }
  const show = (kind, key, unit = 'ms') => {
    const xs = out[kind].map(r => r[key]).filter(x => x !== undefined);
    if (!xs.length) return;
    const fmt = x => (unit === 'ms' ? x.toFixed(0) : String(x));
    console.log(`  ${kind.padEnd(4)} ${key.padEnd(12)} median ${fmt(median(xs))} ${unit}  (${xs.map(fmt).join(', ')})`);
  };
  console.log(`CPU slowed ${cpu}x:`);
  for (const kind of ['page', 'bare']) {
    show(kind, 'titleShown');
    show(kind, 'beforeTitle', 'bytes');
    show(kind, 'longestBeforeTitle');
    show(kind, 'firstFrame');
    show(kind, 'before', 'bytes');
    show(kind, 'total', 'bytes');
    show(kind, 'longestTask');
    show(kind, 'offline');
  }
  const ratio = key => (median(out.page.map(r => r[key])) / median(out.bare.map(r => r.firstFrame))).toFixed(2);
  console.log(`  title shown, page / bare: ${ratio('titleShown')}; the game's first frame, page / bare: ${ratio('firstFrame')}`);
  const twice = out.page.flatMap(r => r.twice);
  console.log(`  files sent twice on a first visit: ${twice.length ? twice.join(' ') : 'none'}`);
}
await browser.close();
