// The zoom into the crime scene on the page: two fingers pinch and pan it on a
// 640x360 phone (CDP touch points), the wheel, a trackpad's pinch (the wheel with the
// control key) and a right-button drag on a desktop; the HUD stays where it is and
// none of it is a touch of the game.
import { test, expect } from '@playwright/test';
import { openGame, dump, findNode, startCase1, startCase, openAllCases, logLines, framesPass } from './helpers.mjs';

const boxOf = async (page, name) => findNode((await dump(page)).scenes[0].tree, name).box;
const width = b => b[2] - b[0];
const touchEnds = async page => (await logLines(page)).filter(l => l.startsWith('Toched Ended')).length;
// The frame's rectangle on the page, in CSS pixels (the canvas covers the whole page;
// the frame is the 4:3 part of it the game fits its view into).
const canvasRect = async page => {
  const { frame } = await dump(page);
  return page.evaluate(([left, top, w, h]) => {
    const c = document.getElementById('game');
    const r = c.getBoundingClientRect();
    const css = r.width / c.width;
    return { left: r.left + left * css, top: r.top + top * css, width: w * css, height: h * css };
  }, frame);
};

// Two fingers from `from` to `to` (pairs of page points), in `steps` moves.
async function twoFingers(cdp, from, to, steps = 6) {
  const at = (i, s) => ({ x: from[i].x + (to[i].x - from[i].x) * s, y: from[i].y + (to[i].y - from[i].y) * s, id: i + 1 });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [at(0, 0), at(1, 0)] });
  for (let k = 1; k <= steps; k++) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [at(0, k / steps), at(1, k / steps)] });
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// Spread from 80 to 200 CSS px about the canvas's middle: 2.5 times.
async function pinchTo2_5(page, cdp, cx, cy) {
  const bg = await boxOf(page, 'Bg_sp');
  await twoFingers(cdp, [{ x: cx - 40, y: cy }, { x: cx + 40, y: cy }], [{ x: cx - 100, y: cy }, { x: cx + 100, y: cy }]);
  await expect.poll(async () => width(await boxOf(page, 'Bg_sp')) / width(bg)).toBeCloseTo(2.5, 2);
}

// Two fingers 120 CSS px apart move together by (dx, dy) CSS px, 150 at most at a time
// so that they stay on the page.
async function panFingers(cdp, cx, cy, dx, dy) {
  const parts = Math.max(1, Math.ceil(Math.max(Math.abs(dx), Math.abs(dy)) / 150));
  for (let i = 0; i < parts; i++) {
    const sx = dx / parts, sy = dy / parts;
    const x = cx - sx / 2, y = cy - sy / 2;
    await twoFingers(cdp, [{ x: x - 60, y }, { x: x + 60, y }], [{ x: x - 60 + sx, y: y + sy }, { x: x + 60 + sx, y: y + sy }]);
  }
}

const centreOf = b => [(b[0] + b[2]) / 2, (b[1] + b[3]) / 2];

test('two fingers pinch the scene to 2.5x and pan it on the 640x360 phone; the HUD stays; a tap finds where it is drawn', async ({ page }, info) => {
  test.skip(info.project.name !== 'phone', 'touch points');
  await page.setViewportSize({ width: 640, height: 360 });
  await openGame(page);
  await startCase1(page);
  const strip = await boxOf(page, 'Down_Panal_sp');
  const hint = await boxOf(page, 'Hint_item');
  const ends = await touchEnds(page);
  const r = await canvasRect(page);
  const cx = r.left + r.width / 2, cy = r.top + r.height / 2;
  const cdp = await page.context().newCDPSession(page);

  await pinchTo2_5(page, cdp, cx, cy);
  const zoomed = await boxOf(page, 'Bg_sp');
  expect(await boxOf(page, 'Down_Panal_sp')).toEqual(strip);
  expect(await boxOf(page, 'Hint_item')).toEqual(hint);
  await framesPass(page, 10);
  expect(await touchEnds(page)).toBe(ends);

  // Both fingers 40 CSS px to the right: the scene follows them.
  const { view } = await dump(page);
  const perUnit = r.width / view[0];
  await twoFingers(cdp, [{ x: cx - 60, y: cy }, { x: cx + 60, y: cy }], [{ x: cx - 20, y: cy }, { x: cx + 100, y: cy }]);
  await expect.poll(async () => (await boxOf(page, 'Bg_sp'))[0]).not.toBe(zoomed[0]);
  const panned = await boxOf(page, 'Bg_sp');
  expect(width(panned)).toBeCloseTo(width(zoomed), 1);
  expect(panned[0] - zoomed[0]).toBeCloseTo(40 / perUnit, 0);
  await framesPass(page, 10);
  expect(await touchEnds(page)).toBe(ends);

  // Each of objects 1 to 5 panned to the middle of the play area and tapped on its drawn
  // centre: one finger, a touch, found where it is drawn.
  const middle = [view[0] / 2, ((135 + 625) / 2 / 768) * view[1]];
  const area = [0, (135 / 768) * view[1], view[0], (625 / 768) * view[1]];
  let found = 0;
  for (let k = 1; k <= 5; k++) {
    const [ox, oy] = centreOf(await boxOf(page, `Finding_Obj_sp.${k}`));
    await panFingers(cdp, cx, cy, (middle[0] - ox) * perUnit, (oy - middle[1]) * perUnit);
    await framesPass(page, 2);
    const [x, y] = centreOf(await boxOf(page, `Finding_Obj_sp.${k}`));
    if (!(x > area[0] && x < area[2] && y > area[1] && y < area[3])) continue; // stopped by the edges
    await page.touchscreen.tap(r.left + x * perUnit, r.top + (view[1] - y) * perUnit);
    ++found;
    await expect.poll(async () => (await logLines(page)).filter(l => l.startsWith('rightcount=')).length).toBe(found);
    await framesPass(page, 130); // the found object has left for its slot
  }
  expect(found).toBeGreaterThanOrEqual(3);
  expect(await logLines(page)).not.toContainEqual(expect.stringMatching(/isNagative_Score/)); // no tap missed
});

// The figures of the measure: every object of every case, drawn at 2.5x on the
// 640x360 phone, is at least 48 CSS px on its smaller side (its picture's box).
test('at 2.5x on the 640x360 phone every object of every case is drawn at least 48 CSS px across', async ({ page }, info) => {
  test.skip(info.project.name !== 'phone', 'touch points');
  await page.setViewportSize({ width: 640, height: 360 });
  await openAllCases(page);
  const rows = [];
  let smallest = Infinity;
  for (let n = 1; n <= 5; n++) {
    await openGame(page);
    await startCase(page, n);
    const r = await canvasRect(page);
    const cdp = await page.context().newCDPSession(page);
    const sizes = async () => {
      const { view, scenes } = await dump(page);
      const perUnit = r.width / view[0];
      const out = [];
      for (let k = 1; k <= 10; k++) {
        const b = findNode(scenes[0].tree, `Finding_Obj_sp.${k}`).box;
        out.push([(b[2] - b[0]) * perUnit, (b[3] - b[1]) * perUnit]);
      }
      return out;
    };
    const flat = await sizes();
    await pinchTo2_5(page, cdp, r.left + r.width / 2, r.top + r.height / 2);
    const zoomed = await sizes();
    for (let k = 0; k < 10; k++) {
      expect(zoomed[k][0] / flat[k][0], `case ${n} object ${k + 1}`).toBeCloseTo(2.5, 2);
      smallest = Math.min(smallest, ...zoomed[k]);
    }
    const show = xs => xs.map(([w, h]) => `${w.toFixed(1)}x${h.toFixed(1)}`).join(' ');
    rows.push(`case ${n}: 1x ${show(flat)} | 2.5x ${show(zoomed)}`);
    await cdp.detach();
  }
  const report = rows.join('\n');
  info.annotations.push({ type: 'object sizes, CSS px (width x height of the picture)', description: report });
  console.log(`objects on the 640x360 phone, CSS px:\n${report}`);
  expect(smallest).toBeGreaterThanOrEqual(48);
});

test('the wheel and a trackpad\'s pinch zoom about the pointer, a right-button drag pans', async ({ page }, info) => {
  test.skip(info.project.name !== 'desktop', 'a mouse');
  await openGame(page);
  await startCase1(page);
  const bg = await boxOf(page, 'Bg_sp');
  const ends = await touchEnds(page);
  const r = await canvasRect(page);
  await page.mouse.move(r.left + r.width * 0.3, r.top + r.height * 0.5);
  await page.mouse.wheel(0, -100); // one notch away from the user
  await expect.poll(async () => width(await boxOf(page, 'Bg_sp')) / width(bg)).toBeGreaterThan(1.1);
  const once = width(await boxOf(page, 'Bg_sp')) / width(bg);
  await page.keyboard.down('Control');
  await page.mouse.wheel(0, -30);
  await page.keyboard.up('Control');
  await expect.poll(async () => width(await boxOf(page, 'Bg_sp')) / width(bg)).toBeGreaterThan(once * 1.2);
  const before = await boxOf(page, 'Bg_sp');
  await page.mouse.down({ button: 'right' });
  await page.mouse.move(r.left + r.width * 0.3 + 50, r.top + r.height * 0.5, { steps: 5 });
  await page.mouse.up({ button: 'right' });
  await expect.poll(async () => (await boxOf(page, 'Bg_sp'))[0]).toBeGreaterThan(before[0] + 20);
  expect(await touchEnds(page)).toBe(ends);
});

test('zoomed 2.5x on a screen not dense, the case\'s dense pack comes in the background and the scene is drawn from it, no picture ever missing', async ({ page }, info) => {
  test.skip(info.project.name !== 'desktop', 'a screen of one device pixel a unit');
  await openGame(page);
  expect(await page.evaluate(() => window.veltrane.densePack)).toBe(false);
  await startCase1(page);
  const askedFor = () => page.evaluate(() => window.veltrane.packs.filter(p => p.asked).map(p => p.name));
  // Unzoomed, nothing sharper is wanted.
  expect(await askedFor()).toEqual([]);
  const bg = await boxOf(page, 'Bg_sp');
  const r = await canvasRect(page);
  await page.mouse.move(r.left + r.width * 0.5, r.top + r.height * 0.5);
  for (let i = 0; i < 40 && width(await boxOf(page, 'Bg_sp')) / width(bg) < 2.5; i++) await page.mouse.wheel(0, -100);
  expect(width(await boxOf(page, 'Bg_sp')) / width(bg)).toBeGreaterThanOrEqual(2.5);
  // One pack asked for, once, the level's dense sibling.
  await expect.poll(askedFor).toHaveLength(1);
  const [asked] = await askedFor();
  expect(asked).toMatch(/-2x$/);
  await expect.poll(() => page.evaluate(n => window.veltrane.packs.find(p => p.name === n).arrivedAt > 0, asked),
    { timeout: 15_000 }).toBe(true);
  // The objects on show and the backdrop are drawn from 2x rasters once decoded.
  const objects = async () => {
    const { scenes, drawnFrom } = await dump(page);
    const shown = [];
    for (let i = 1; i <= 10; i++) {
      const node = findNode(scenes[0].tree, `Finding_Obj_sp.${i}`);
      if (node && node.visible && node.opacity > 0) shown.push(node.picture);
    }
    const backdrop = findNode(scenes[0].tree, 'Bg_sp').picture;
    return { shown: shown.length, sharp: shown.filter(p => drawnFrom.includes('2x/' + p)).length,
             backdrop: drawnFrom.includes('2x/wide/' + backdrop) || drawnFrom.includes('2x/' + backdrop) };
  };
  await expect.poll(async () => { const o = await objects(); return o.shown > 0 && o.sharp === o.shown && o.backdrop; },
    { timeout: 10_000 }).toBe(true);
  await framesPass(page, 10);
  expect(await askedFor()).toEqual([asked]);
  expect(await page.evaluate(() => window.veltrane.missing)).toEqual([]);
});
