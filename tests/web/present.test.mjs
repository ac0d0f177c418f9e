// The page draws only what changed: a frame that changed nothing touches the canvas not
// at all, one that changed a few boxes draws those boxes only, and a frame drawn in
// parts (over the still canvas or not) has the pixels of the same frame drawn whole.
// A re-fitted canvas (a resize, a turn of the phone) is drawn again even when nothing
// in the scene changed.
import { test, expect } from '@playwright/test';
import { openGame, dump, findNode, startCase1, framesPass } from './helpers.mjs';

// Every call that can change the game canvas's pixels, counted, and each frame of the
// page (after the game's own callback) noted with the counts and the frames drawn.
async function watchCanvas(page) {
  await page.addInitScript(() => {
    const calls = { n: 0 };
    window.__canvasCalls = calls;
    const proto = CanvasRenderingContext2D.prototype;
    for (const name of ['drawImage', 'fillRect', 'clearRect', 'fillText', 'strokeText', 'putImageData', 'fill', 'stroke']) {
      const original = proto[name];
      proto[name] = function (...args) {
        if (this.canvas && this.canvas.id === 'game') calls.n++;
        return original.apply(this, args);
      };
    }
  });
}

async function sampleFrames(page, count) {
  return page.evaluate(count => new Promise(done => {
    const out = [];
    const tick = () => {
      const drawn = window.Module.veltraneDrawn;
      out.push({ calls: window.__canvasCalls.n, drawn: drawn ? drawn.frames : 0,
                 last: drawn && drawn.recent.length ? drawn.recent[drawn.recent.length - 1] : null });
      if (out.length < count) requestAnimationFrame(tick); else done(out);
    };
    // Queued after the game's loop, which asked for its frame first.
    requestAnimationFrame(tick);
  }), count);
}

// The canvas as it is, then the same frame drawn whole by the game: the share of
// device pixels more than `by` apart in any channel, and the largest difference.
async function partsAgainstWhole(page, by = 2) {
  return page.evaluate(by => {
    const c = document.getElementById('game');
    const ctx = c.getContext('2d');
    const before = ctx.getImageData(0, 0, c.width, c.height).data;
    window.Module._vt_redraw_whole();
    const after = ctx.getImageData(0, 0, c.width, c.height).data;
    let far = 0, most = 0;
    for (let i = 0; i < before.length; i += 4) {
      const d = Math.max(Math.abs(before[i] - after[i]), Math.abs(before[i + 1] - after[i + 1]),
                         Math.abs(before[i + 2] - after[i + 2]));
      if (d > by) far++;
      if (d > most) most = d;
    }
    return { far: far / (before.length / 4), most };
  }, by);
}

const drawnSoFar = page => page.evaluate(() => {
  const d = window.Module.veltraneDrawn;
  return { frames: d.frames, whole: d.whole, stills: d.stills };
});

test('frames drawn in parts, over the still canvas or not, are the frames drawn whole', async ({ page }) => {
  await openGame(page);
  // The title: its smoke moves over a still backdrop, so it is drawn over the still canvas.
  await expect.poll(async () => (await drawnSoFar(page)).stills, { timeout: 15_000 }).toBeGreaterThan(10);
  const title = await drawnSoFar(page);
  expect(title.frames - title.whole).toBeGreaterThan(10);
  const onTitle = await partsAgainstWhole(page);
  expect(onTitle.far, `largest difference ${onTitle.most}`).toBe(0);

  // The level: the clock and the more-games button in boxes of their own.
  await startCase1(page);
  const start = await drawnSoFar(page);
  await expect.poll(async () => (await drawnSoFar(page)).frames - start.frames, { timeout: 10_000 }).toBeGreaterThan(3);
  await page.waitForTimeout(2500);
  const onLevel = await partsAgainstWhole(page);
  expect(onLevel.far, `largest difference ${onLevel.most}`).toBe(0);
});

test('a steady level touches the canvas only in the frames that changed, and there only the changed boxes', async ({ page }) => {
  await watchCanvas(page);
  await openGame(page);
  await startCase1(page);
  await page.waitForTimeout(1000);
  const frames = await sampleFrames(page, 150);
  const canvas = await page.evaluate(() => [document.getElementById('game').width, document.getElementById('game').height]);
  let drawn = 0, still = 0;
  for (let i = 1; i < frames.length; i++) {
    const calls = frames[i].calls - frames[i - 1].calls;
    if (frames[i].drawn === frames[i - 1].drawn) {
      still++;
      expect(calls, `frame ${i} drew nothing of the game's and touched the canvas`).toBe(0);
      continue;
    }
    drawn++;
    const rects = frames[i].last.rects;
    expect(rects, `frame ${i} was drawn whole`).not.toBeNull();
    const area = rects.reduce((sum, r) => sum + r[2] * r[3], 0);
    expect(area / (canvas[0] * canvas[1])).toBeLessThan(0.1);
  }
  // The clock changes every second: two and a half seconds draw a few frames, and leave
  // most of them untouched.
  expect(drawn).toBeGreaterThanOrEqual(2);
  expect(still).toBeGreaterThan(100);

  // The clock's own box is among those drawn when it changes.
  const before = await dump(page);
  const label = findNode(before.scenes[0].tree, 'Time_Count_lbl');
  expect(label).not.toBeNull();
  const text = label.text;
  await expect.poll(async () => findNode((await dump(page)).scenes[0].tree, 'Time_Count_lbl').text, { timeout: 3000 }).not.toBe(text);
  await framesPass(page, 2);
  const { frame, view } = before;
  const k = frame[2] / view[0];
  const [x0, y0, x1, y1] = label.box;
  const box = [frame[0] + x0 * k, frame[1] + (view[1] - y1) * k, frame[0] + x1 * k, frame[1] + (view[1] - y0) * k];
  const recent = await page.evaluate(() => window.Module.veltraneDrawn.recent.slice(-60));
  const covered = recent.some(f => f.rects && f.rects.some(r =>
    r[0] <= box[0] + 1 && r[1] <= box[1] + 1 && r[0] + r[2] >= box[2] - 1 && r[1] + r[3] >= box[3] - 1));
  expect(covered, `the clock at ${box.map(Math.round)} in ${JSON.stringify(recent.map(f => f.rects))}`).toBe(true);
});

test('a re-fitted canvas is drawn again whole, though nothing in the scene changed', async ({ page }, info) => {
  await watchCanvas(page);
  await openGame(page);
  await startCase1(page);
  // The pause popup over the level: the clock stands.
  await page.keyboard.press('Escape');
  await expect.poll(async () => {
    const frames = await sampleFrames(page, 40);
    return frames[frames.length - 1].drawn - frames[0].drawn;
  }, { timeout: 10_000 }).toBe(0);
  const size = page.viewportSize();
  const sizes = info.project.name === 'phone'
    ? [{ width: size.height, height: size.width }, size]             // turned upright and back
    : [{ width: 800, height: 600 }, { width: 1200, height: 900 }];   // resized twice, the same shape
  for (const next of sizes) {
    const before = await drawnSoFar(page);
    await page.setViewportSize(next);
    await expect.poll(async () => (await drawnSoFar(page)).whole, { timeout: 5000 }).toBeGreaterThan(before.whole);
    await framesPass(page, 2);
    const against = await partsAgainstWhole(page);
    expect(against.far, `${next.width}x${next.height}: largest difference ${against.most}`).toBe(0);
  }
});
