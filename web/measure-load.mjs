// Measures a first visit, side by side with a bare page of its own (which fetches the
// title screen's pictures and draws them on a canvas, nothing else), on a network shaped
// like a phone's: web/serve.mjs sharing one link among its connections and waiting before
// each response. Cold cache every run (a fresh browser profile). Prints, for the CPU as it
// is and slowed down, the median and the runs of: navigation to the first frame, the
// bytes sent before it and in all, the longest task before it, and the time until every
// case is in the worker's cache (playable offline), every pack in against what its bytes
// need at the link's rate and how long the link stood idle meanwhile; and a player's first
// path to case 1, tapping as soon as each screen shows.
//   node web/measure-load.mjs [--runs 5] [--rate-kbit 1600] [--latency-ms 150] [--cpu 1,4] [--site DIR]
// After scripts/web.sh --build-only; playwright-core from tests/web/node_modules.
import { createRequire } from 'node:module';
import { mkdtempSync, writeFileSync, copyFileSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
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
const site = resolve(option('--site', join(here, '../build-web/site')));
const pack = join(here, '../build-web/pack');

// The bare page: the pictures the title's first frame draws (the site's draw list),
// each its own file fetched all at once, drawn at their boxes on a canvas of the screen's
// device pixels, scaled as the page scales the frame; nothing else.
function bareSite() {
  const dir = mkdtempSync(join(tmpdir(), 'veltrane-bare-'));
  const index = JSON.parse(/const SITE = (\{.*\});/.exec(readFileSync(join(site, 'index.html'), 'utf8'))[1]);
  const names = [...new Set(index.first.draw.map(d => d.picture))];
  names.forEach((name, i) => copyFileSync(join(pack, 'pictures', name), join(dir, `p${i}.img`)));
  const draw = index.first.draw.map(d => ({ i: names.indexOf(d.picture), box: d.box, opacity: d.opacity }));
  writeFileSync(join(dir, 'index.html'), `<!DOCTYPE html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<link rel="icon" href="data:,">
<title>bare</title><style>html,body{margin:0;background:#000;overflow:hidden}canvas{display:block;width:100vw;height:100vh}</style></head>
<body><canvas id="c"></canvas><script>
const count = ${names.length}, draw = ${JSON.stringify(draw)}, frame = ${JSON.stringify(index.first.frame)};
const canvas = document.getElementById('c');
const ratio = window.devicePixelRatio || 1;
canvas.width = Math.round(innerWidth * ratio); canvas.height = Math.round(innerHeight * ratio);
const scale = Math.min(canvas.width / frame[0], canvas.height / frame[1]);
const x0 = (canvas.width - frame[0] * scale) / 2, y0 = (canvas.height - frame[1] * scale) / 2;
const ctx = canvas.getContext('2d', { alpha: false });
Promise.all(Array.from({ length: count }, (_, i) => fetch('p' + i + '.img').then(r => r.blob()).then(b => createImageBitmap(b))))
  .then(bitmaps => {
    for (const d of draw) {
      ctx.globalAlpha = d.opacity;
      ctx.drawImage(bitmaps[d.i], x0 + d.box[0] * scale, y0 + d.box[1] * scale, d.box[2] * scale, d.box[3] * scale);
    }
    requestAnimationFrame(() => { window.bareFirstFrameAt = performance.now(); });
  });
</script></body></html>`);
  return { dir, pictures: names.length };
}

// How long the link carried nothing between the first response's start and `until`
// (epoch ms) while a response was still to come: the gaps in the union of the
// responses' [start, end].
function idleOf(responses, until) {
  const spans = responses.filter(r => r.end && r.at < until).map(r => [r.at, Math.min(r.end, until)]).sort((a, b) => a[0] - b[0]);
  let idle = 0, reach = spans.length ? spans[0][0] : 0;
  for (const [from, to] of spans) {
    if (from > reach) idle += from - reach;
    reach = Math.max(reach, to);
  }
  return idle;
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
  if (kind === 'page') {
    // Every pack in, against what the bytes sent until then need at the link's rate.
    const all = await page.evaluate(() => window.veltrane.allPacksAt || 0);
    const allEpoch = await page.evaluate(t => performance.timeOrigin + t, all);
    const stats = await (await fetch(base + '__stats')).json();
    const sentBy = stats.responses.filter(r => r.at <= allEpoch).reduce((t, r) => t + r.bytes, 0);
    result.allPacks = all;
    result.bytesNeed = sentBy / (rateKbit / 8);
    result.linkIdle = idleOf(stats.responses, allEpoch);
    result.packOrder = await page.evaluate(() => window.veltrane.packs.map((p, i) => [i, p.arrivedAt]).filter(([, t]) => t > 0)
      .sort((a, b) => a[1] - b[1]).map(([i]) => i).join(' '));
  }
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

// A player's first path: PLAY tapped as soon as the title shows (the page's own drawing
// of it, on a first start), case 1 as soon as the case selection shows, the police
// agency as soon as its screen shows. How long until case 1 can be played, and how long
// of that under the waiting bar.
async function playPath(browser, cpu) {
  const server = createSiteServer({ root: site, rateKbit, latencyMs });
  await new Promise(r => server.listen(0, '127.0.0.1', r));
  const context = await browser.newContext({ viewport: { width: 915, height: 412 }, deviceScaleFactor: 2.625, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
  await page.goto(`http://127.0.0.1:${server.address().port}/`, { waitUntil: 'commit' });
  await page.waitForFunction(() => window.veltrane && (window.veltrane.titleShownAt || window.veltrane.firstFrameAt), null, { timeout: 180_000, polling: 20 });
  // PLAY on the title as drawn: its box in the site's draw list, through the frame's fit.
  const play = await page.evaluate(() => {
    const first = JSON.parse(/const SITE = (\{.*\});/.exec(document.documentElement.innerHTML)[1]).first;
    const [x, y, w, h] = first.draw.find(d => d.picture === 'Play_btn.png').box;
    const c = document.getElementById('game'), r = c.getBoundingClientRect();
    const scale = Math.min(c.width / first.frame[0], c.height / first.frame[1]);
    const left = Math.floor((c.width - first.frame[0] * scale) / 2), top = Math.floor((c.height - first.frame[1] * scale) / 2);
    return { x: r.left + (left + (x + w / 2) * scale) * r.width / c.width, y: r.top + (top + (y + h / 2) * scale) * r.height / c.height };
  });
  await page.touchscreen.tap(play.x, play.y);
  const tappedAt = await page.evaluate(() => performance.now());
  // Each next screen: tapped at the centre of the named node once it shows, settled.
  const shows = async scene => page.waitForFunction(name => {
    if (!window.veltrane.firstFrameAt || document.getElementById('waiting').classList.contains('shown')) return false;
    const d = window.veltrane.dump();
    return d.scenes[0].scene === name && !d.fading && d.picturesPending === 0;
  }, scene, { timeout: 180_000, polling: 20 });
  const tapNode = async name => {
    const at = await page.evaluate(name => {
      const d = window.veltrane.dump();
      const find = n => (n.name === name ? n : n.children.map(find).find(Boolean));
      const [x0, y0, x1, y1] = find(d.scenes[0].tree).box;
      const [left, top, width, height] = d.frame;
      const c = document.getElementById('game'), r = c.getBoundingClientRect(), css = r.width / c.width;
      return { x: r.left + (left + ((x0 + x1) / 2 / d.view[0]) * width) * css, y: r.top + (top + ((d.view[1] - (y0 + y1) / 2) / d.view[1]) * height) * css };
    }, name);
    await page.touchscreen.tap(at.x, at.y);
  };
  const result = {};
  await shows('Level_Screen');
  result.casesShown = await page.evaluate(t => performance.now() - t, tappedAt);
  await tapNode('Touch_area_sp.1');
  await shows('Select_File');
  await tapNode('Cops_sp');
  await shows('Phase_1');
  result.caseShown = await page.evaluate(t => performance.now() - t, tappedAt);
  const hook = await page.evaluate(() => ({ waits: window.veltrane.waits, kept: window.veltrane.keptTaps || 0 }));
  result.underBar = hook.waits.reduce((t, w) => t + (w.to - w.from), 0);
  result.waits = hook.waits.map(w => `${w.scene} ${(w.to - w.from).toFixed(0)}`).join(', ');
  result.keptTaps = hook.kept;
  await context.close();
  server.close();
  return result;
}

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
const { dir: bare, pictures: barePictures } = bareSite();
console.log(`network: ${rateKbit} kbit/s shared, ${latencyMs} ms before each response; cold cache; ${runs} runs each; the bare page draws ${barePictures} pictures`);
for (const cpu of cpus) {
  const out = { page: [], bare: [], path: [] };
  for (let i = 0; i < runs; i++) {
    out.page.push(await visit(browser, site, 'page', cpu));
    out.bare.push(await visit(browser, bare, 'bare', cpu));
    out.path.push(await playPath(browser, cpu));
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
    show(kind, 'allPacks');
    show(kind, 'bytesNeed');
    show(kind, 'linkIdle');
  }
  show('path', 'casesShown');
  show('path', 'caseShown');
  show('path', 'underBar');
  show('path', 'keptTaps', 'taps');
  console.log(`  path waits: ${out.path.map(r => r.waits || 'none').join(' | ')}`);
  const every = out.page.map(r => r.allPacks / r.bytesNeed);
  console.log(`  every pack in, against the bytes at the link's rate: median ${median(every).toFixed(3)}x (${every.map(x => x.toFixed(3)).join(', ')})`);
  console.log(`  packs in the order they came: ${[...new Set(out.page.map(r => r.packOrder))].join(' | ')}`);
  const ratio = key => (median(out.page.map(r => r[key])) / median(out.bare.map(r => r.firstFrame))).toFixed(2);
  console.log(`  title shown, page / bare: ${ratio('titleShown')}; the game's first frame, page / bare: ${ratio('firstFrame')}`);
  const twice = out.page.flatMap(r => r.twice);
  console.log(`  files sent twice on a first visit: ${twice.length ? twice.join(' ') : 'none'}`);
}
await browser.close();
