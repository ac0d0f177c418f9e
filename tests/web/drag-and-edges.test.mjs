// One finger on the zoomed crime scene: a drag past the slop (8 CSS px) pans it and is
// neither a find nor a miss, a touch within it is a tap; zoomed, the scene goes on
// across the whole screen, beside the frame too, where its objects are drawn whole and
// found by a tap. At 1x nothing changes: a touch is searched where it lands.
import { test, expect } from '@playwright/test';
import { openGame, dump, findNode, startCase1, logLines, framesPass, toPage } from './helpers.mjs';

const boxOf = async (page, name) => findNode((await dump(page)).scenes[0].tree, name).box;
const centreOf = b => [(b[0] + b[2]) / 2, (b[1] + b[3]) / 2];
const finds = async page => (await logLines(page)).filter(l => l.startsWith('rightcount=')).length;
const misses = async page => (await logLines(page)).filter(l => /isNagative_Score/.test(l)).length;
// CSS pixels per view unit.
const perUnit = async page => {
  const { frame, view } = await dump(page);
  return page.evaluate(([w, units]) => {
    const c = document.getElementById('game');
    return (c.getBoundingClientRect().width / c.width) * w / units;
  }, [frame[2], view[0]]);
};

// One finger from `from` by (dx, dy) CSS px in `steps` moves, then lifted.
async function oneFinger(cdp, from, dx, dy, steps = 5) {
  const at = s => [{ x: from.x + dx * s, y: from.y + dy * s, id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(0) });
  for (let k = 1; k <= steps; k++) await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(k / steps) });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// Two fingers spread from 80 to 200 CSS px about the frame's middle: 2.5 times.
async function pinchTo2_5(page, cdp) {
  const { view } = await dump(page);
  const mid = await toPage(page, view, view[0] / 2, view[1] / 2);
  const bg = await boxOf(page, 'Bg_sp');
  const pair = (spread, i) => ({ x: mid.x + (i ? spread : -spread), y: mid.y, id: i + 1 });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [pair(40, 0), pair(40, 1)] });
  for (let k = 1; k <= 6; k++) {
    const s = 40 + 60 * k / 6;
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [pair(s, 0), pair(s, 1)] });
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await expect.poll(async () => ((await boxOf(page, 'Bg_sp'))[2] - (await boxOf(page, 'Bg_sp'))[0]) / (bg[2] - bg[0]))
    .toBeCloseTo(2.5, 2);
}

// Pans with one finger by (dx, dy) view units, in drags of at most 120 CSS px that
// start in the middle of the play area. Less than 12 CSS px is left as it is: a drag
// within the slop would be a tap.
async function dragScene(page, cdp, dx, dy) {
  const { view } = await dump(page);
  const k = await perUnit(page);
  if (Math.hypot(dx, dy) * k < 12) return;
  const start = await toPage(page, view, view[0] / 2, 380);
  const parts = Math.max(1, Math.ceil(Math.max(Math.abs(dx), Math.abs(dy)) * k / 120));
  for (let i = 0; i < parts; i++) {
    await oneFinger(cdp, start, dx * k / parts, -dy * k / parts);
    await framesPass(page, 2);
  }
}

// The canvas's pixels in a rectangle of backing pixels, and the share of them that
// changed clearly (by more than 40 in a channel) between two reads.
const pixels = (page, r) => page.evaluate(([x, y, w, h]) => {
  const c = document.getElementById('game');
  return Array.from(c.getContext('2d').getImageData(x, y, w, h).data);
}, r);
const changedShare = (a, b) => {
  let changed = 0;
  for (let i = 0; i < a.length; i += 4) {
    if (Math.max(Math.abs(a[i] - b[i]), Math.abs(a[i + 1] - b[i + 1]), Math.abs(a[i + 2] - b[i + 2])) > 40) changed++;
  }
  return changed / (a.length / 4);
};

const kPhones = [
  { name: '640x360@2', width: 640, height: 360, scale: 2 },
  { name: '800x360@3', width: 800, height: 360, scale: 3 },
];

for (const phone of kPhones) {
  test(`zoomed 2.5x at ${phone.name}, objects beside the frame near each edge are drawn whole and a tap there finds them`, async ({ browser }, info) => {
    test.skip(info.project.name !== 'desktop', 'each phone is a context of its own');
    const context = await browser.newContext({
      viewport: { width: phone.width, height: phone.height }, deviceScaleFactor: phone.scale, hasTouch: true, isMobile: true,
    });
    const page = await context.newPage();
    await openGame(page);
    await startCase1(page);
    const cdp = await page.context().newCDPSession(page);
    await pinchTo2_5(page, cdp);
    const { frame, view } = await dump(page);
    const unitPixels = frame[2] / view[0];
    const side = frame[0] / unitPixels; // view units beside the frame, on each side
    expect(side).toBeGreaterThan(100);

    let found = 0, taken = 0; // how many were found, and the latest
    for (const edge of ['left', 'right']) {
      // The object of 1 to 5 nearest that edge of the scene, its middle brought half way
      // into the room beside the frame.
      const boxes = [];
      for (let k = 1; k <= 5; k++) boxes.push([k, await boxOf(page, `Finding_Obj_sp.${k}`)]);
      const open = boxes.filter(([k]) => k !== taken);
      open.sort((a, b) => (edge === 'left' ? a[1][0] - b[1][0] : b[1][2] - a[1][2]));
      const [k, box] = open[0];
      const [cx, cy] = centreOf(box);
      const targetX = edge === 'left' ? -side / 2 : view[0] + side / 2;
      await dragScene(page, cdp, targetX - cx, 380 - cy);
      const shown = await boxOf(page, `Finding_Obj_sp.${k}`);
      const [sx, sy] = centreOf(shown);
      expect(edge === 'left' ? sx < 0 : sx > view[0], `object ${k}'s middle beside the frame (${sx})`).toBe(true);
      expect(misses(page)).resolves.toBe(0);
      await framesPass(page, 3);
      await page.screenshot({ path: info.outputPath(`${phone.name}-zoomed-${edge}.png`) });

      // Its part beside the frame, in backing pixels: drawn, and gone once it is found.
      const x0 = Math.max(0, frame[0] + shown[0] * unitPixels), x1 = Math.min(frame[0] * 2 + frame[2], frame[0] + shown[2] * unitPixels);
      const bx0 = edge === 'left' ? x0 : Math.max(x0, frame[0] + frame[2]);
      const bx1 = edge === 'left' ? Math.min(x1, frame[0]) : x1;
      const rect = [Math.round(bx0), Math.round(frame[1] + (view[1] - shown[3]) * unitPixels), Math.round(bx1 - bx0),
                    Math.round((shown[3] - shown[1]) * unitPixels)];
      expect(rect[2]).toBeGreaterThan(10);
      const withObject = await pixels(page, rect);

      const at = await toPage(page, view, sx, sy);
      await page.touchscreen.tap(at.x, at.y);
      await expect.poll(() => finds(page)).toBe(++found);
      taken = k;
      expect(await misses(page)).toBe(0);
      await page.waitForTimeout(3000); // the object has flown to its slot, its sparkle gone
      const share = changedShare(withObject, await pixels(page, rect));
      info.annotations.push({ type: `${phone.name} ${edge}`, description: `object ${k}: ${(share * 100).toFixed(1)}% of its part beside the frame changed when it left` });
      expect(share, 'the object was drawn beside the frame').toBeGreaterThan(0.05);
    }
    await context.close();
  });
}

// Rows: at which zoom, how far one finger wanders on an object before it lifts, and
// whether that finds it or pans the scene. The slop is 8 CSS px.
const kDrags = [
  { what: 'zoomed, within the slop: a tap that finds', zoomed: true, by: 6, finds: 1, pans: false },
  { what: 'zoomed, past the slop: a pan, no find, no miss', zoomed: true, by: 10, finds: 0, pans: true },
  { what: 'at 1x, far past it: found where it landed', zoomed: false, by: 30, finds: 1, pans: false },
];

for (const row of kDrags) {
  test(`one finger on the phone: ${row.what}`, async ({ page }, info) => {
    test.skip(info.project.name !== 'phone', 'touch points');
    await openGame(page);
    await startCase1(page);
    const cdp = await page.context().newCDPSession(page);
    if (row.zoomed) await pinchTo2_5(page, cdp);
    // The object of 1 to 5 nearest the middle of the play area.
    const { view } = await dump(page);
    let best = null;
    for (let k = 1; k <= 5; k++) {
      const c = centreOf(await boxOf(page, `Finding_Obj_sp.${k}`));
      const d = Math.hypot(c[0] - view[0] / 2, c[1] - 380);
      if (!best || d < best.d) best = { k, c, d };
    }
    if (row.zoomed) {
      await dragScene(page, cdp, view[0] / 2 - best.c[0], 380 - best.c[1]);
      best.c = centreOf(await boxOf(page, `Finding_Obj_sp.${best.k}`));
    }
    const bg = await boxOf(page, 'Bg_sp');
    const before = await finds(page);
    const at = await toPage(page, view, best.c[0], best.c[1]);
    await oneFinger(cdp, at, row.by, 0);
    await framesPass(page, 10);
    expect(await finds(page) - before).toBe(row.finds);
    expect(await misses(page)).toBe(0);
    const moved = (await boxOf(page, 'Bg_sp'))[0] - bg[0];
    if (row.pans) expect(moved * (await perUnit(page))).toBeCloseTo(row.by, 0);
    else expect(moved).toBe(0);
  });
}

test('zoomed, a drag with the left button pans and is no touch; a click still finds', async ({ page }, info) => {
  test.skip(info.project.name !== 'desktop', 'a mouse');
  await openGame(page);
  await startCase1(page);
  const { view } = await dump(page);
  const mid = await toPage(page, view, view[0] / 2, 380);
  await page.mouse.move(mid.x, mid.y);
  await page.mouse.wheel(0, -300);
  await expect.poll(async () => (await boxOf(page, 'Bg_sp'))[0]).toBeLessThan(-100);
  await framesPass(page, 2);
  const bg = await boxOf(page, 'Bg_sp');
  await page.mouse.down();
  await page.mouse.move(mid.x + 40, mid.y, { steps: 5 });
  await page.mouse.up();
  await expect.poll(async () => (await boxOf(page, 'Bg_sp'))[0]).toBeCloseTo(bg[0] + 40 / (await perUnit(page)), 0);
  expect(await misses(page)).toBe(0);
  const [x, y] = centreOf(await boxOf(page, 'Finding_Obj_sp.1'));
  if (x > 0 && x < view[0] && y > 135 && y < 625) {
    const at = await toPage(page, view, x, y);
    await page.mouse.click(at.x, at.y);
    await expect.poll(() => finds(page)).toBe(1);
  }
});
