// Fine detail on the page against the desktop's 2x drawing (not a test: it prints
// figures). The hidden objects of case 1's level, cropped from a screenshot of the page
// on a phone (screens.test.mjs keeps one per viewport: 915x412@2.625-level-1.png), are
// set against the desktop runner's drawing of the same level at 2048x1536 (from the 2x
// rasters) box-filtered down to the page's pixels, and against its 1x drawing enlarged
// bilinearly (what the page drew before it had 2x rasters). Detail is the mean absolute
// Laplacian of the luminance inside each object's box. The page's frame is taken to span
// the screenshot's height, centred (a phone held sideways).
//   node sharpness.mjs PAGE_SHOT [RUNNER]      (RUNNER: default ../../build-ci/veltrane)
import { chromium } from '@playwright/test';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const [pageShot, runner = new URL('../../build-ci/veltrane', import.meta.url).pathname] = process.argv.slice(2);
if (!pageShot) { console.error('usage: node sharpness.mjs PAGE_SHOT [RUNNER]'); process.exit(2); }
const work = mkdtempSync(join(tmpdir(), 'veltrane-sharpness-'));
const draw = (size, name) => {
  writeFileSync(join(work, `${name}.txt`), `wait 1.2\nscreenshot ${join(work, name)}.png\ndump\n`);
  return execFileSync(runner, ['--headless', '--script', join(work, `${name}.txt`), '--scene', 'Phase_1', '--size', size,
                               '--settings', join(work, `${name}-settings.txt`)], { encoding: 'utf8' });
};
const lines = draw('2048x1536', 'd2x').split('\n').filter(Boolean).map(l => JSON.parse(l));
draw('1024x768', 'd1x');
// The objects' boxes in 1024x768 units, but the one across the frame's edge.
const boxes = [];
const walk = n => {
  if (n.name.startsWith('Finding_Obj_sp') && n.visible && n.box[0] >= 0) boxes.push(n.box.map(v => v / 2));
  for (const c of n.children) walk(c);
};
walk(lines.filter(l => l.kind === 'dump').pop().scenes[0].tree);
const url = f => 'data:image/png;base64,' + readFileSync(f).toString('base64');
const d2x = join(work, 'd2x.png'), d1x = join(work, 'd1x.png');
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--disable-gpu'] });
const page = await browser.newPage();
const out = await page.evaluate(async ([a, b, c, boxes]) => {
  const load = async src => { const i = new Image(); i.src = src; await i.decode();
    const cv = new OffscreenCanvas(i.width, i.height); const x = cv.getContext('2d'); x.drawImage(i, 0, 0);
    const d = x.getImageData(0, 0, i.width, i.height); const L = new Float32Array(i.width * i.height);
    for (let k = 0; k < L.length; k++) L[k] = 0.299 * d.data[4 * k] + 0.587 * d.data[4 * k + 1] + 0.114 * d.data[4 * k + 2];
    return { w: i.width, h: i.height, L }; };
  const P = await load(a), D2 = await load(b), D1 = await load(c);
  const u = P.h / 768, left = (P.w - 1024 * u) / 2;
  const at = (img, x, y) => img.L[Math.min(img.h - 1, Math.max(0, y)) * img.w + Math.min(img.w - 1, Math.max(0, x))];
  // Box filter of the 2x image over the page pixel [px, px+1) x [py, py+1).
  const box2 = (px, py) => {
    const x0 = (px - left) / u * 2, x1 = (px + 1 - left) / u * 2, y0 = py / u * 2, y1 = (py + 1) / u * 2;
    let s = 0, wsum = 0;
    for (let y = Math.floor(y0); y < Math.ceil(y1); y++) {
      const wy = Math.min(y + 1, y1) - Math.max(y, y0);
      for (let x = Math.floor(x0); x < Math.ceil(x1); x++) {
        const wx = Math.min(x + 1, x1) - Math.max(x, x0);
        s += wx * wy * at(D2, x, y); wsum += wx * wy;
      }
    }
    return s / wsum;
  };
  const bil1 = (px, py) => {
    const x = (px + 0.5 - left) / u - 0.5, y = (py + 0.5) / u - 0.5, x0 = Math.floor(x), y0 = Math.floor(y), fx = x - x0, fy = y - y0;
    return (1 - fy) * ((1 - fx) * at(D1, x0, y0) + fx * at(D1, x0 + 1, y0)) + fy * ((1 - fx) * at(D1, x0, y0 + 1) + fx * at(D1, x0 + 1, y0 + 1));
  };
  const rows = [];
  let tp = 0, t2 = 0, t1 = 0;
  for (const [bx0, by0, bx1, by1] of boxes) {
    const X0 = Math.ceil(left + bx0 * u), X1 = Math.floor(left + bx1 * u), Y0 = Math.ceil((768 - by1) * u), Y1 = Math.floor((768 - by0) * u);
    const w = X1 - X0, h = Y1 - Y0;
    const grid = f => { const g = new Float32Array(w * h); for (let y = 0; y < h; y++) for (let x = 0; x < w; x++) g[y * w + x] = f(X0 + x, Y0 + y); return g; };
    const lap = g => { let s = 0, n = 0; for (let y = 1; y < h - 1; y++) for (let x = 1; x < w - 1; x++) {
      const k = y * w + x; s += Math.abs(4 * g[k] - g[k - 1] - g[k + 1] - g[k - w] - g[k + w]); n++; } return s / n; };
    const p = lap(grid((x, y) => at(P, x, y))), d2 = lap(grid(box2)), d1 = lap(grid(bil1));
    tp += p; t2 += d2; t1 += d1;
    rows.push(`box ${bx0},${by0}: page ${p.toFixed(2)}  desktop 2x ${d2.toFixed(2)}  1x enlarged ${d1.toFixed(2)}  page/2x ${(p / d2).toFixed(3)}`);
  }
  rows.push(`all: page/desktop-2x ${(tp / t2).toFixed(3)}, 1x-enlarged/desktop-2x ${(t1 / t2).toFixed(3)} (unit ${u.toFixed(4)} px, page ${P.w}x${P.h})`);
  return rows.join('\n');
}, [url(pageShot), url(d2x), url(d1x), boxes]);
console.log(out);
await browser.close();
rmSync(work, { recursive: true, force: true });
