// Thumb-sized targets on the smallest phone we fit (640x360 at DPR 2): on every screen
// each button and case card the game reports answers a touch within at least 48 CSS px
// in each direction, and no two answer for the same point unless they were drawn
// overlapping (the order of the hit test decides there, as it always did). One
// screenshot per screen with the touch boxes outlined, kept to be looked at.
import { test, expect } from '@playwright/test';
import { openGame, dump, findNode, tapNode, tapAt, toPage, waitForScene, waitForGrownIn, findAllObjects,
         findShown, tapShown, openAllCases } from './helpers.mjs';

const kThumb = 48;

function overlap(a, b) {
  return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
}

// The targets on the screen now (a closed popup's buttons are moved far off it), with
// their touch box in CSS px.
async function targets(page) {
  const d = await dump(page);
  const css = await page.evaluate(() => { const c = document.getElementById('game'); return c.getBoundingClientRect().width / c.width; });
  const k = d.frame[2] / d.view[0] * css;
  const onScreen = t => t.touch[2] > 0 && t.touch[0] < d.view[0] && t.touch[3] > 0 && t.touch[1] < d.view[1];
  return { d, k, list: d.targets.filter(onScreen) };
}

// Outlines every touch box (red) and drawn box (blue) over the canvas: a look for the
// test's screenshot only, removed again afterwards.
async function outline(page, d, list) {
  const boxes = [];
  for (const t of list) {
    for (const [box, colour] of [[t.touch, 'red'], [t.drawn, 'blue']]) {
      const a = await toPage(page, d.view, box[0], box[3], d.frame);
      const b = await toPage(page, d.view, box[2], box[1], d.frame);
      boxes.push({ left: a.x, top: a.y, width: b.x - a.x, height: b.y - a.y, colour });
    }
  }
  await page.evaluate(boxes => {
    const layer = document.createElement('div');
    layer.id = 'target-outlines';
    layer.style.cssText = 'position:fixed;inset:0;pointer-events:none;z-index:99';
    for (const b of boxes) {
      const e = document.createElement('div');
      e.style.cssText = `position:absolute;left:${b.left}px;top:${b.top}px;width:${b.width}px;height:${b.height}px;` +
                        `outline:1px solid ${b.colour};box-sizing:border-box`;
      layer.appendChild(e);
    }
    document.body.appendChild(layer);
  }, boxes);
}

const measured = [];

async function check(page, screen, expected) {
  const { d, k, list } = await targets(page);
  const names = list.map(t => t.name);
  for (const name of expected) expect(names, `${screen}: ${name} reported`).toContain(name);
  let smallest = Infinity;
  for (const t of list) {
    const w = (t.touch[2] - t.touch[0]) * k, h = (t.touch[3] - t.touch[1]) * k;
    smallest = Math.min(smallest, w, h);
    expect(w, `${screen}: ${t.name} wide`).toBeGreaterThanOrEqual(kThumb);
    expect(h, `${screen}: ${t.name} high`).toBeGreaterThanOrEqual(kThumb);
    for (const u of list) {
      if (u === t || overlap(t.drawn, u.drawn)) continue;
      expect(overlap(t.touch, u.touch), `${screen}: ${t.name} and ${u.name} overlap`).toBe(false);
    }
  }
  measured.push(`${screen}: ${list.length} targets, the smallest ${smallest.toFixed(1)} CSS px`);
  await outline(page, d, list);
  await page.screenshot({ path: test.info().outputPath(`640x360@2-${screen}.png`) });
  await page.evaluate(() => document.getElementById('target-outlines').remove());
}

test('every target is thumb-sized and apart at 640x360@2', async ({ browser }, info) => {
  test.skip(info.project.name !== 'desktop', 'a context of its own');
  test.setTimeout(300_000);
  const context = await browser.newContext({ viewport: { width: 640, height: 360 }, deviceScaleFactor: 2,
                                             hasTouch: true, isMobile: true });
  const page = await context.newPage();
  await page.clock.install();
  await openAllCases(page);
  await openGame(page);
  await page.waitForTimeout(2000);
  await check(page, 'title', ['Touch_area_sp.2', 'Touch_area_sp.3']);

  await tapNode(page, 'Touch_area_sp.3');
  await waitForScene(page, 'Exit_File');
  await waitForGrownIn(page, ['Exit_Yes_btn', 'Exit_No_btn']);
  await check(page, 'exit', ['Exit_Yes_btn', 'Exit_No_btn']);
  await tapShown(page, 'Exit_No_btn');
  await waitForScene(page, 'MainScreen');

  await tapNode(page, 'Touch_area_sp.2');
  await waitForScene(page, 'Level_Screen');
  await page.waitForTimeout(1000);
  await check(page, 'case-selection', [1, 2, 3, 4, 5, 6, 7].map(i => `Touch_area_sp.${i}`));
  await tapNode(page, 'Touch_area_sp.1');
  await waitForScene(page, 'Select_File');
  await page.waitForTimeout(1200);
  await check(page, 'agency', ['Cops_sp', 'Fbi_sp']);
  await tapNode(page, 'Cops_sp');
  await waitForScene(page, 'Phase_1');
  await page.waitForTimeout(1200);
  await check(page, 'level', ['Hint_item', 'Pause_item']);

  await tapShown(page, 'Pause_item');
  await page.waitForTimeout(1000);
  await check(page, 'pause', ['Pause_Resume_item', 'Pause_Restart_item', 'Pause_Home_item']);
  await tapShown(page, 'Pause_Resume_item');
  await page.waitForTimeout(500);

  await page.clock.runFor(62_000);
  await page.waitForTimeout(500);
  await waitForGrownIn(page, ['Gameover_sp', 'Pause_Restart_item', 'Pause_Home_item']);
  await check(page, 'game-over', ['Pause_Restart_item', 'Pause_Home_item']);
  await tapShown(page, 'Pause_Restart_item');
  await page.waitForTimeout(2000);

  for (let i = 0; i < 4; i++) {                      // three hints, then the popup
    await tapShown(page, 'Hint_item');
    await page.waitForTimeout(i < 3 ? 2500 : 1000);
  }
  await waitForGrownIn(page, ['Out_Of_Hint_item', 'Out_Of_Hint_Home_item']);
  await check(page, 'out-of-hints', ['Out_Of_Hint_Home_item', 'Pause_Resume_item']);
  await tapShown(page, 'Pause_Resume_item');
  await page.waitForTimeout(1000);

  await findAllObjects(page);
  await waitForScene(page, 'Level_Complite_Screen', 15_000);
  await page.waitForTimeout(3000);
  await check(page, 'case-solved', ['Home_btn', 'Next_lvl_btn']);
  console.log(measured.join('\n'));
  await context.close();
});
