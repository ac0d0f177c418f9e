// Measures what the zoom costs on the page (not a test: it prints figures), on a
// 640x360 phone held sideways (Pixel 7's density and touch): the cost of a frame
// (stepping and drawing) in case 1 for SECONDS each at 1x, at 2.5x held still and at
// 2.5x while two fingers pan to and fro; median, mean and 99th percentile, and the
// time between the browser's frames.
//   node measure-zoom.mjs [--seconds N]   (the site must be built: scripts/web.sh --build-only)
import { chromium, devices } from '@playwright/test';
import { createSiteServer } from '../../web/serve.mjs';
import { startCase1, dump, findNode } from './helpers.mjs';

const site = new URL('../../build-web/site', import.meta.url).pathname;
const arg = process.argv.indexOf('--seconds');
const seconds = Number((arg > 0 && process.argv[arg + 1]) || 5);
const median = xs => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const percentile = (xs, p) => { const s = [...xs].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.floor(s.length * p))]; };

const server = createSiteServer({ root: site });
await new Promise(r => server.listen(0, '127.0.0.1', r));
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
const context = await browser.newContext({ ...devices['Pixel 7 landscape'], viewport: { width: 640, height: 360 } });
const page = await context.newPage();
await page.goto(`http://127.0.0.1:${server.address().port}/`);
await page.waitForFunction(() => window.veltrane && window.veltrane.firstFrameAt > 0, null, { timeout: 30_000 });
await startCase1(page);
const cdp = await context.newCDPSession(page);
const r = await page.evaluate(() => document.getElementById('game').getBoundingClientRect().toJSON());
const cx = r.left + r.width / 2, cy = r.top + r.height / 2;
const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
const pair = (spread, shift = 0) => [{ x: cx - spread / 2 + shift, y: cy, id: 1 }, { x: cx + spread / 2 + shift, y: cy, id: 2 }];

// The game's own cost counts only the calls it makes: the browser rasterises the canvas
// afterwards, away from them. The time between animation frames shows whether that
// keeps up (a frame the browser could not make in time stretches it past 1/60 s).
await page.evaluate(() => {
  window.frameGaps = [];
  let last = 0;
  const tick = t => { if (last) window.frameGaps.push(t - last); last = t; requestAnimationFrame(tick); };
  requestAnimationFrame(tick);
});

async function sample(name, during) {
  await page.evaluate(() => { window.veltrane.frameCosts.length = 0; window.frameGaps.length = 0; });
  const start = Date.now();
  while (Date.now() - start < seconds * 1000) await during(Date.now() - start);
  const costs = await page.evaluate(() => window.veltrane.frameCosts.slice());
  const gaps = await page.evaluate(() => window.frameGaps.slice());
  // The page's clock counts in steps of 0.1 ms: the mean shows what the median rounds.
  const mean = costs.reduce((a, b) => a + b, 0) / costs.length;
  const late = gaps.filter(g => g > 1000 / 60 * 1.5).length;
  console.log(`${name.padEnd(28)} ${String(costs.length).padStart(5)} frames, median ${median(costs).toFixed(3)} ms, mean ${mean.toFixed(3)} ms, 99th percentile ${percentile(costs, 0.99).toFixed(3)} ms; between frames median ${median(gaps).toFixed(1)} ms, 99th percentile ${percentile(gaps, 0.99).toFixed(1)} ms, ${late} late`);
  return mean;
}

const idle = () => page.waitForTimeout(100);
const flat = await sample('1x', idle);
await touch('touchStart', pair(80));
for (let k = 1; k <= 6; k++) await touch('touchMove', pair(80 + 20 * k));
await touch('touchEnd', []);
await page.waitForTimeout(300);
const view = (await dump(page)).view;
const bg = findNode((await dump(page)).scenes[0].tree, 'Bg_sp').box;
console.log(`zoom: the backdrop is ${((bg[2] - bg[0]) / view[0]).toFixed(2)} times the view's width`);
const still = await sample('2.5x, held still', idle);
await touch('touchStart', pair(120));
const moving = await sample('2.5x, two fingers panning', async t => {
  await touch('touchMove', pair(120, 60 * Math.sin(t / 300)));
  await page.waitForTimeout(16);
});
await touch('touchEnd', []);
console.log(`zoomed / unzoomed (means): held still ${(still / flat).toFixed(2)}, panning ${(moving / flat).toFixed(2)}`);
await browser.close();
server.close();
