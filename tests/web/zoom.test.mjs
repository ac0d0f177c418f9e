// The zoom into the crime scene on the page: two fingers pinch and pan it on a
// 640x360 phone (CDP touch points), the wheel, a trackpad's pinch (the wheel with the
// control key) and a right-button drag on a desktop; the HUD stays where it is and
// none of it is a touch of the game.
import { test, expect } from '@playwright/test';
import { openGame, dump, findNode, startCase1, logLines } from './helpers.mjs';

const boxOf = async (page, name) => findNode((await dump(page)).scenes[0].tree, name).box;
const width = b => b[2] - b[0];
const touchEnds = async page => (await logLines(page)).filter(l => l.startsWith('Toched Ended')).length;
const canvasRect = page => page.evaluate(() => document.getElementById('game').getBoundingClientRect().toJSON());

// Two fingers from `from` to `to` (pairs of page points), in `steps` moves.
async function twoFingers(cdp, from, to, steps = 6) {
  const at = (i, s) => ({ x: from[i].x + (to[i].x - from[i].x) * s, y: from[i].y + (to[i].y - from[i].y) * s, id: i + 1 });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [at(0, 0), at(1, 0)] });
  for (let k = 1; k <= steps; k++) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [at(0, k / steps), at(1, k / steps)] });
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

test('two fingers pinch the scene to 2.5x and pan it on the 640x360 phone; the HUD stays', async ({ page }, info) => {
  test.skip(info.project.name !== 'phone', 'touch points');
  await page.setViewportSize({ width: 640, height: 360 });
  await openGame(page);
  await startCase1(page);
  const bg = await boxOf(page, 'Bg_sp');
  const strip = await boxOf(page, 'Down_Panal_sp');
  const hint = await boxOf(page, 'Hint_item');
  const ends = await touchEnds(page);
  const r = await canvasRect(page);
  const cx = r.left + r.width / 2, cy = r.top + r.height / 2;
  const cdp = await page.context().newCDPSession(page);

  // Spread from 80 to 200 CSS px: 2.5 times.
  await twoFingers(cdp, [{ x: cx - 40, y: cy }, { x: cx + 40, y: cy }], [{ x: cx - 100, y: cy }, { x: cx + 100, y: cy }]);
  await page.waitForTimeout(300);
  const zoomed = await boxOf(page, 'Bg_sp');
  expect(width(zoomed) / width(bg)).toBeCloseTo(2.5, 2);
  expect(await boxOf(page, 'Down_Panal_sp')).toEqual(strip);
  expect(await boxOf(page, 'Hint_item')).toEqual(hint);
  expect(await touchEnds(page)).toBe(ends);

  // Both fingers 40 CSS px to the right: the scene follows them.
  const { view } = await dump(page);
  await twoFingers(cdp, [{ x: cx - 60, y: cy }, { x: cx + 60, y: cy }], [{ x: cx - 20, y: cy }, { x: cx + 100, y: cy }]);
  await page.waitForTimeout(300);
  const panned = await boxOf(page, 'Bg_sp');
  expect(await touchEnds(page)).toBe(ends);
  expect(width(panned)).toBeCloseTo(width(zoomed), 1);
  expect(panned[0] - zoomed[0]).toBeCloseTo(40 / (r.width / view[0]), 0);

  // Every object's drawn size at 2.5x, in CSS px.
  const perUnit = r.width / view[0];
  const tree = (await dump(page)).scenes[0].tree;
  const sizes = [];
  for (let k = 1; k <= 10; k++) {
    const b = findNode(tree, `Finding_Obj_sp.${k}`).box;
    sizes.push(Math.min(b[2] - b[0], b[3] - b[1]) * perUnit);
  }
  info.annotations.push({ type: 'object sizes at 2.5x (CSS px, the smaller side)', description: sizes.map(s => s.toFixed(1)).join(' ') });
  console.log(`case 1 at 2.5x on 640x360: objects ${sizes.map(s => s.toFixed(1)).join(' ')} CSS px (smaller side)`);
  expect(Math.min(...sizes)).toBeGreaterThanOrEqual(48);

  // A tap on a zoomed object's drawn centre finds it.
  const b = findNode(tree, 'Finding_Obj_sp.1').box;
  const rx = r.left + ((b[0] + b[2]) / 2) * perUnit, ry = r.top + (view[1] - (b[1] + b[3]) / 2) * perUnit;
  if (ry > r.top + r.height * (1 - 625 / 768) && ry < r.top + r.height * (1 - 135 / 768) && rx > r.left && rx < r.right) {
    await page.touchscreen.tap(rx, ry);
    await expect.poll(async () => (await logLines(page)).some(l => l === 'rightcount=1')).toBe(true);
  }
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
