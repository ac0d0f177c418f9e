// What a still scene costs the page's main thread, side by side in one run with bare
// pages of our own that share no code with the game: the same pictures (the page's own
// rasters, the dense ones on this dense screen, the wide painting beside the frame) at
// the same boxes, read from the game's dump of the same screen, drawing only what
// changes, as a careful programmer would.
//   node bench/page/measure-idle.mjs [--runs 3] [--seconds 6] [--port 8472]
// After scripts/web.sh --build-only (VELTRANE_SITE: another built site); playwright-core from tests/web/node_modules.
// On a Pixel 7's screen held sideways (915 x 412 CSS pixels at 2.625, touch):
// - case 1 with nobody touching: the main thread's task time over --seconds (CDP
//   Performance.getMetrics TaskDuration), the game against
//   "bare": a frame callback every frame, redrawing only the clock's box each second and
//     the more-games button's box while it pulses (2 s still, 0.1 s up to 1.1 times its
//     size, 0.1 s back), each clipped to that box;
//   "bare, asleep": the same drawing, but between changes no frame callback at all (a
//     timer wakes it for the next second or pulse), which no engine that steps a scene
//     it does not know can do;
// - the title with nobody touching, CPU slowed 4x from the start: the longest task and
//   the tasks over 50 ms (long task timing) over the 20 s after its first frame, the
//   game against a bare page that draws the title's pictures and two particle effects
//   like the title's (90 puffs of smoke rising, 3 x 40 sparks), each frame only where
//   dots were and are, over a copy of its backdrop drawn once at the screen's size.
import { createRequire } from 'node:module';
import { mkdtempSync, writeFileSync, copyFileSync, readFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createSiteServer } from '../../web/serve.mjs';

const here = new URL('.', import.meta.url).pathname;
const require = createRequire(join(here, '../../tests/web/package.json'));
const { chromium } = require('playwright-core');
const { startCase1, dump } = await import('../../tests/web/helpers.mjs');

const args = process.argv.slice(2);
const option = (name, fallback) => { const i = args.indexOf(name); return i >= 0 ? args[i + 1] : fallback; };
const runs = Number(option('--runs', 3));
const seconds = Number(option('--seconds', 6));
const port = Number(option('--port', 8472));
const titleSeconds = 20;
const site = process.env.VELTRANE_SITE || join(here, '../../build-web/site');
const pictures = join(here, '../../build-web/pack/pictures');
const particles = join(here, '../../assets/particles');
const phone = { viewport: { width: 915, height: 412 }, deviceScaleFactor: 2.625, hasTouch: true, isMobile: true };
const median = xs => { const s = [...xs].sort((a, b) => a - b); return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2; };

// The dump's nodes in the order the engine draws them (children below z 0 first), with
// the boxes of the shown pictures and texts.
function drawnItems(tree) {
  const out = [];
  const visit = (node, shown) => {
    shown = shown && node.visible && node.opacity > 0;
    const below = node.children.filter(c => c.z < 0), above = node.children.filter(c => c.z >= 0);
    below.forEach(c => visit(c, shown));
    if (shown && (node.picture || node.text)) {
      const [x0, y0, x1, y1] = node.box;
      if (x1 > x0 && y1 > y0) out.push({ name: node.name, picture: node.picture || '', text: node.text || '', x0, y0, x1, y1, alpha: node.opacity / 255 });
    }
    above.forEach(c => visit(c, shown));
  };
  visit(tree, true);
  return out;
}

// The bare page's files: each picture it draws, once, as the page's pack holds its pixels
// (the dense raster past 1.25 device pixels a unit; the wide painting for a picture across
// the frame, with room beside it), and its index.html.
function bareSite(kind, items, extra) {
  const dir = mkdtempSync(join(tmpdir(), `veltrane-bare-${kind}-`));
  const unit = Math.min(915 * 2.625 / 1024, 412 * 2.625 / 768);
  const dense = unit > 1.25;
  const files = new Map();
  const use = name => {
    for (const candidate of dense ? ['2x/' + name, name] : [name]) {
      if (existsSync(join(pictures, candidate))) {
        if (!files.has(candidate)) {
          files.set(candidate, `p${files.size}.img`);
          copyFileSync(join(pictures, candidate), join(dir, files.get(candidate)));
        }
        return files.get(candidate);
      }
    }
    return null;
  };
  const list = items.map(item => {
    if (!item.picture) return item;
    const wide = item.x0 <= 0 && item.x1 >= 1024 && existsSync(join(pictures, 'wide', item.picture));
    return { ...item, file: use(wide ? 'wide/' + item.picture : item.picture), wide };
  });
  copyFileSync(join(here, '../../build-web/pack/game/COASBL_.TTF'), join(dir, 'font.ttf'));
  writeFileSync(join(dir, 'index.html'), barePage(kind, list, extra));
  return dir;
}

// A bare page: a canvas over the whole page in device pixels, the 1024 x 768 frame fitted
// into it, the items drawn at their boxes, then only what changes.
function barePage(kind, items, extra) {
  return `<!DOCTYPE html><html><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1, user-scalable=no">
<style>html,body{margin:0;background:#000;overflow:hidden}canvas{display:block;position:fixed;left:0;top:0}</style></head>
<body><canvas id="c"></canvas><script>
'use strict';
(function () {
const KIND = ${JSON.stringify(kind)}, ITEMS = ${JSON.stringify(items)}, EXTRA = ${JSON.stringify(extra)};
const canvas = document.getElementById('c');
const ratio = devicePixelRatio;
canvas.style.width = innerWidth + 'px'; canvas.style.height = innerHeight + 'px';
canvas.width = Math.round(innerWidth * ratio); canvas.height = Math.round(innerHeight * ratio);
const ctx = canvas.getContext('2d', { alpha: false });
const k = Math.min(canvas.width / 1024, canvas.height / 768);
const left = Math.floor((canvas.width - 1024 * k) / 2), top = Math.floor((canvas.height - 768 * k) / 2);
const frameW = 1024 * k, frameH = 768 * k;
// An item's rectangle in device pixels, y down; a wide painting is 1792 units wide.
const place = (it, scale = 1) => {
  let x0 = it.x0, x1 = it.x1;
  if (it.wide) { const c = (x0 + x1) / 2, h = (x1 - x0) * 1792 / 1024 / 2; x0 = c - h; x1 = c + h; }
  const cx = (x0 + x1) / 2, cy = (it.y0 + it.y1) / 2, hw = (x1 - x0) / 2 * scale, hh = (it.y1 - it.y0) / 2 * scale;
  return [left + (cx - hw) * k, top + (768 - cy - hh) * k, 2 * hw * k, 2 * hh * k];
};
const bitmaps = new Map();
const loads = ITEMS.filter(it => it.file).map(it => bitmaps.has(it.file) ? null : (bitmaps.set(it.file, null),
  fetch(it.file).then(r => r.blob()).then(b => createImageBitmap(b)).then(bm => bitmaps.set(it.file, bm))));
const font = new FontFace('bare', 'url(font.ttf)');
document.fonts.add(font);
const overlaps = (a, b) => a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
const out = r => [Math.floor(r[0]) - 1, Math.floor(r[1]) - 1, Math.ceil(r[2]) + 3, Math.ceil(r[3]) + 3];
let state = {};
function drawItem(it, s) {
  const scale = it.name === s.pulsing ? s.pulse : 1;
  const r = place(it, scale);
  if (!it.wide) { ctx.save(); ctx.beginPath(); ctx.rect(left, top, frameW, frameH); ctx.clip(); }
  if (it.file) {
    const bm = bitmaps.get(it.file);
    if (bm) { ctx.globalAlpha = it.alpha; ctx.drawImage(bm, r[0], r[1], r[2], r[3]); ctx.globalAlpha = 1; }
  } else if (it.text) {
    const text = it.name === 'Time_Count_lbl' ? s.clock : it.text;
    ctx.font = Math.round(r[3] * 0.8) + 'px bare';
    ctx.fillStyle = '#fff'; ctx.textAlign = 'center'; ctx.textBaseline = 'middle';
    ctx.fillText(text, r[0] + r[2] / 2, r[1] + r[3] / 2);
  }
  if (!it.wide) ctx.restore();
}
// Draws every item that reaches the rectangles, clipped to them (all of it: none).
function redraw(rects, s, still) {
  ctx.save();
  if (rects) { ctx.beginPath(); for (const r of rects) ctx.rect(r[0], r[1], r[2], r[3]); ctx.clip(); }
  if (still) { ctx.drawImage(still.canvas, 0, 0); }
  else { ctx.fillStyle = '#000'; ctx.fillRect(0, 0, canvas.width, canvas.height); }
  // The first group of dots (the smoke) right over the still part, the others over all.
  if (s.dots) drawDots(s.dots.slice(0, 1), rects);
  for (let i = still ? still.count : 0; i < ITEMS.length; i++) {
    const it = ITEMS[i];
    if (!rects || rects.some(r => overlaps(r, place(it, it.name === s.pulsing ? s.pulse : 1)))) drawItem(it, s);
  }
  if (s.dots) drawDots(s.dots.slice(1), rects);
  ctx.restore();
}
${kind === 'level' ? `
// The level: the clock's text each second, the more-games button's pulse every 2.2 s.
const pulsing = (ITEMS.find(it => /moregames/i.test(it.picture)) || {}).name;
const pulseAt = ms => { const t = ms % 2200; return t < 2000 ? 1 : t < 2100 ? 1 + 0.1 * (t - 2000) / 100 : 1.1 - 0.1 * (t - 2100) / 100; };
const stateAt = ms => ({ pulsing, pulse: pulseAt(ms), clock: '00:' + String(59 - Math.floor(ms / 1000) % 60).padStart(2, '0') });
const clockItem = ITEMS.find(it => it.name === 'Time_Count_lbl');
let start = 0;
function step(now) {
  const s = stateAt(now - start), rects = [];
  if (s.clock !== state.clock && clockItem) rects.push(out(place(clockItem)));
  if (s.pulse !== state.pulse && pulsing) {
    const it = ITEMS.find(i => i.name === pulsing);
    rects.push(out(place(it, state.pulse || 1)), out(place(it, s.pulse)));
  }
  if (rects.length) redraw(rects, s, null);
  state = s;
}
function frame(now) {
  step(now);
  if (!EXTRA.asleep) { requestAnimationFrame(frame); return; }
  // Asleep until the next change: the next second or the next pulse.
  const t = now - start, pulse = t % 2200;
  if (pulse >= 2000) { requestAnimationFrame(frame); return; }
  const wait = Math.min(1000 - t % 1000, 2000 - pulse);
  setTimeout(() => requestAnimationFrame(frame), Math.max(0, wait - 8));
}
Promise.all([...loads, font.load()]).then(() => requestAnimationFrame(now => {
  start = now; state = stateAt(0); redraw(null, state, null); window.bareFirstFrameAt = performance.now();
  requestAnimationFrame(frame);
}));
` : `
// The title: smoke and sparks, simulated here, over the still pictures below them.
let seed = 7;
const random = () => (seed = (seed * 16807) % 2147483647) / 2147483647;
const spread = v => (random() * 2 - 1) * v;
const systems = EXTRA.systems.map(d => ({ d, list: [], owed: 0, sprite: sprite(d.start_color) }));
function sprite(c) {
  const n = 64, s = document.createElement('canvas'); s.width = s.height = n;
  const g = s.getContext('2d'), img = g.createImageData(n, n);
  for (let y = 0; y < n; y++) for (let x = 0; x < n; x++) {
    const dx = (x + 0.5) / n * 2 - 1, dy = (y + 0.5) / n * 2 - 1, f = Math.max(0, 1 - Math.hypot(dx, dy)), i = (y * n + x) * 4;
    img.data[i] = c[0] * 255; img.data[i + 1] = c[1] * 255; img.data[i + 2] = c[2] * 255; img.data[i + 3] = f * f * 255;
  }
  g.putImageData(img, 0, 0);
  return s;
}
function simulate(dt) {
  for (const sys of systems) {
    const d = sys.d;
    sys.owed += dt * d.emission_rate;
    while (sys.owed >= 1 && sys.list.length < d.max_particles) {
      sys.owed -= 1;
      const life = d.life + spread(d.life_variance), angle = (d.angle + spread(d.angle_variance)) * Math.PI / 180;
      const speed = d.speed + spread(d.speed_variance);
      sys.list.push({ x: d.x + spread(d.position_variance[0]), y: d.y + spread(d.position_variance[1]),
        vx: Math.cos(angle) * speed, vy: Math.sin(angle) * speed, age: 0, life,
        s0: d.start_size + spread(d.start_size_variance), s1: d.end_size + spread(d.end_size_variance),
        a0: d.start_color[3] + spread(d.start_color_variance[3]), a1: d.end_color[3] });
    }
    if (sys.list.length >= d.max_particles) sys.owed = 0;
    for (const p of sys.list) {
      p.age += dt; p.vx += d.gravity[0] * dt; p.vy += d.gravity[1] * dt; p.x += p.vx * dt; p.y += p.vy * dt;
    }
    sys.list = sys.list.filter(p => p.age < p.life);
  }
}
// Each dot's rectangle in device pixels and its alpha, in drawing order.
function dotsNow() {
  return systems.map(sys => ({ additive: sys.d.blend === 'additive', sprite: sys.sprite, dots: sys.list.map(p => {
    const t = p.age / p.life, size = Math.max(0, p.s0 + (p.s1 - p.s0) * t) * k;
    return { r: [left + p.x * k - size / 2, top + (768 - p.y) * k - size / 2, size, size], a: Math.max(0, p.a0 + (p.a1 - p.a0) * t) };
  }) }));
}
function drawDots(groups, rects) {
  ctx.save(); ctx.beginPath(); ctx.rect(left, top, frameW, frameH); ctx.clip();
  for (const g of groups) {
    ctx.globalCompositeOperation = g.additive ? 'lighter' : 'source-over';
    for (const p of g.dots) {
      if (p.a <= 0 || p.r[2] <= 0 || (rects && !rects.some(r => overlaps(r, p.r)))) continue;
      ctx.globalAlpha = Math.min(1, p.a);
      ctx.drawImage(g.sprite, p.r[0], p.r[1], p.r[2], p.r[3]);
    }
  }
  ctx.restore();
}
// The smoke is drawn over the backdrop and under the buttons; the sparks over all.
const under = ITEMS.findIndex(it => it.name === EXTRA.below) + 1;
let still = null, last = null, lastDots = [];
Promise.all([...loads, font.load()]).then(() => requestAnimationFrame(first => {
  const copy = document.createElement('canvas'); copy.width = canvas.width; copy.height = canvas.height;
  still = { canvas: copy, count: under };
  // The backdrop at the screen's size, once.
  const g = copy.getContext('2d', { alpha: false });
  for (let i = 0; i < under; i++) {
    const it = ITEMS[i], r = place(it);
    if (it.file && bitmaps.get(it.file)) g.drawImage(bitmaps.get(it.file), r[0], r[1], r[2], r[3]);
  }
  last = first;
  redraw(null, { dots: dotsNow() }, still);
  window.bareFirstFrameAt = performance.now();
  const frame = now => {
    simulate(Math.min(0.1, (now - last) / 1000)); last = now;
    const dots = dotsNow(), rects = [];
    for (const g of [...lastDots, ...dots]) for (const p of g.dots) if (p.a > 0 && p.r[2] > 0) rects.push(out(p.r));
    lastDots = dots;
    if (rects.length) redraw(rects, { dots }, still);
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
}));
`}
})();
</script></body></html>`;
}

// The title's particle descriptions and where the title places them.
function titleSystems(tree) {
  const read = file => {
    const d = {};
    for (const line of readFileSync(join(particles, file), 'utf8').split('\n')) {
      const m = /^(\w+)\s*=\s*(.*)$/.exec(line.trim());
      if (!m) continue;
      const v = m[2].trim().split(/\s+/);
      d[m[1]] = v.length > 1 ? v.map(Number) : isNaN(Number(v[0])) ? v[0] : Number(v[0]);
    }
    return d;
  };
  const at = name => { const n = find(tree, name); return n ? [n.x, n.y] : [512, 0]; };
  const find = (n, name) => n.name === name ? n : n.children.map(c => find(c, name)).find(Boolean);
  return [['main_Screen_plist.plist', 'Bg_particle'], ['text_1_pilist.plist', 'Text_particle_1'],
          ['text_2_pilist.plist', 'Text_particle_2'], ['text_3_pilist.plist', 'Text_particle_3']]
    .map(([file, name]) => { const d = read(file); [d.x, d.y] = at(name); return d; });
}

const watched = page => { page.on('pageerror', e => console.error(`${page.url()}: ${e.message}`)); return page; };

async function taskTime(context, url, prepare) {
  const page = watched(await context.newPage());
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  await page.goto(url);
  await prepare(page);
  await page.waitForTimeout(2000);
  const metric = async () => (await cdp.send('Performance.getMetrics')).metrics.find(m => m.name === 'TaskDuration').value;
  const a = await metric();
  await page.waitForTimeout(seconds * 1000);
  const b = await metric();
  await page.close();
  return (b - a) * 1000;
}

async function longTasks(context, url, firstFrame) {
  const page = watched(await context.newPage());
  await page.addInitScript(() => {
    window.__tasks = [];
    new PerformanceObserver(list => { for (const e of list.getEntries()) window.__tasks.push([e.startTime, e.duration]); })
      .observe({ type: 'longtask', buffered: true });
  });
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await page.goto(url);
  const first = await (await page.waitForFunction(firstFrame, null, { timeout: 120_000, polling: 50 })).jsonValue();
  await page.waitForTimeout(titleSeconds * 1000);
  const tasks = (await page.evaluate(() => window.__tasks)).filter(([at]) => at >= first && at < first + titleSeconds * 1000);
  await page.close();
  if (process.env.VELTRANE_BENCH_TASKS) console.error(url, JSON.stringify(tasks.map(([at, d]) => [Math.round(at - first), Math.round(d)])));
  return { longest: Math.max(0, ...tasks.map(t => t[1])), over50: tasks.filter(t => t[1] > 50).length };
}

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
const serve = async (root, p) => {
  const server = createSiteServer({ root });
  await new Promise((ok, fail) => { server.once('error', fail); server.listen(p, '127.0.0.1', ok); });
  return server;
};
const game = await serve(site, port);
const gameUrl = `http://127.0.0.1:${port}/`;
const gameReady = page => page.waitForFunction(() => window.veltrane && window.veltrane.firstFrameAt > 0, null, { timeout: 60_000 });

// The screens' dumps, from the game itself, for the bare pages.
const context0 = await browser.newContext(phone);
const page0 = await context0.newPage();
await page0.goto(gameUrl);
await gameReady(page0);
await page0.waitForTimeout(16_000); // the title's pictures have come down and turned
const titleTree = (await dump(page0)).scenes[0].tree;
await startCase1(page0);
await page0.waitForTimeout(1000);
const levelTree = (await dump(page0)).scenes[0].tree;
await context0.close();
const titleItems = drawnItems(titleTree);
const bareRoots = {
  level: bareSite('level', drawnItems(levelTree), { asleep: false }),
  asleep: bareSite('level', drawnItems(levelTree), { asleep: true }),
  title: bareSite('title', titleItems, { systems: titleSystems(titleTree), below: 'Bg_sp' }),
};
const bares = {};
let next = port + 1;
for (const [name, root] of Object.entries(bareRoots)) bares[name] = { server: await serve(root, next), url: `http://127.0.0.1:${next++}/` };
const bareReady = page => page.waitForFunction(() => window.bareFirstFrameAt > 0, null, { timeout: 60_000 });

console.log(`Pixel 7 held sideways (915 x 412 at 2.625); ${runs} runs each, alternating; load average ${(await import('node:os')).loadavg()[0].toFixed(1)}`);
const level = { game: [], bare: [], asleep: [] };
const title = { game: [], bare: [] };
for (let i = 0; i < runs; i++) {
  for (const kind of ['game', 'bare', 'asleep']) {
    const context = await browser.newContext(phone);
    level[kind].push(kind === 'game'
      ? await taskTime(context, gameUrl, async page => { await gameReady(page); await startCase1(page); })
      : await taskTime(context, bares[kind === 'bare' ? 'level' : 'asleep'].url, bareReady));
    await context.close();
  }
  for (const kind of ['game', 'bare']) {
    const context = await browser.newContext(phone);
    title[kind].push(kind === 'game'
      ? await longTasks(context, gameUrl, () => window.veltrane && window.veltrane.firstFrameAt)
      : await longTasks(context, bares.title.url, () => window.bareFirstFrameAt));
    await context.close();
  }
}
const ms = xs => `${median(xs).toFixed(0)} ms (${xs.map(x => x.toFixed(0)).join(', ')})`;
console.log(`case 1, nobody touching: main-thread task time over ${seconds} s`);
console.log(`  game          ${ms(level.game)}`);
console.log(`  bare          ${ms(level.bare)}   game / bare ${(median(level.game) / median(level.bare)).toFixed(2)}`);
console.log(`  bare, asleep  ${ms(level.asleep)}   game / bare asleep ${(median(level.game) / median(level.asleep)).toFixed(2)}`);
console.log(`the title, nobody touching, CPU slowed 4x: the ${titleSeconds} s after its first frame`);
for (const kind of ['game', 'bare']) {
  const r = title[kind];
  console.log(`  ${kind.padEnd(4)} longest task ${ms(r.map(x => x.longest))}, tasks over 50 ms: ${r.map(x => x.over50).join(', ')}`);
}
await browser.close();
game.close();
for (const b of Object.values(bares)) b.server.close();
