// Every screen on the phones and the tablet of other shapes and densities: the view is
// 1024x768 units everywhere, so each popup, the GUILTY stamp and the clock sit where
// they do at 1024x768, scaled with the frame, within a device pixel; beside the frame
// the wide paintings go on (no black bars) and take no touch; dense screens draw from
// the dense rasters. One screenshot per screen per viewport, kept to be looked at.
import { test, expect } from '@playwright/test';
import { openGame, dump, findNode, tapNode, tapAt, toPage, waitForScene, waitForGrownIn, findAllObjects, findShown, tapShown } from './helpers.mjs';

const kViewports = [
  { name: '1024x768@1', width: 1024, height: 768, scale: 1, reference: true },
  { name: '640x360@2', width: 640, height: 360, scale: 2 },
  { name: '915x412@2.625', width: 915, height: 412, scale: 2.625 },   // Pixel 7 on its side
  { name: '1180x820@2', width: 1180, height: 820, scale: 2 },         // a tablet
  { name: '1024x768@2', width: 1024, height: 768, scale: 2 },         // a 4:3 tablet: no room beside
  { name: '800x360@3', width: 800, height: 360, scale: 3 },           // 2400x1080
];

// What the test measures of each node: its box in device pixels relative to the frame.
const kNodes = {
  exit: ['Exit_Bg_sp', 'Exit_Yes_btn', 'Exit_No_btn'],
  pause: ['Pause_Bg_item', 'Pause_Resume_item', 'Pause_Restart_item', 'Pause_Home_item', 'Time_Count_lbl', 'Time_lbl'],
  outOfHints: ['Out_Of_Hint_item', 'Out_Of_Hint_Home_item'],
  gameOver: ['Gameover_sp', 'Pause_Restart_item', 'Pause_Home_item', 'Time_Count_lbl'],
  jail: ['Gulity_Type_sp'],
};

// The clock at 00:00 pulses for ever between 1.1 and 1.2 times its size, at whatever
// phase the page's frames reach: its box is taken at its own scale 1, about its centre.
const kPulsing = new Set(['Time_Count_lbl']);

// Each node's box in units, through the frame into backing pixels, less the frame's corner.
function placed(d, names) {
  const [left, top, width, height] = d.frame;
  const k = width / d.view[0];
  const out = {};
  for (const name of names) {
    const node = findShown(d.scenes[0].tree, name);
    if (!node) continue;
    let [x0, y0, x1, y1] = node.box;
    if (kPulsing.has(name)) {
      const cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hw = (x1 - x0) / 2 / Math.abs(node.sx), hh = (y1 - y0) / 2 / Math.abs(node.sy);
      [x0, y0, x1, y1] = [cx - hw, cy - hh, cx + hw, cy + hh];
    }
    out[name] = { x0: x0 * k, x1: x1 * k, y0: (d.view[1] - y1) * k, y1: (d.view[1] - y0) * k, k, left, top, height };
  }
  return out;
}

// Black pixels (all channels below 8) of the canvas, beside the frame and in all, on
// every other row and column.
async function blackShares(page) {
  const frame = (await dump(page)).frame;
  return page.evaluate(([left, width]) => {
    const c = document.getElementById('game');
    const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let side = 0, sideAll = 0, all = 0, inFrame = 0;
    for (let y = 0; y < c.height; y += 2) {
      for (let x = 0; x < c.width; x += 2) {
        const i = (y * c.width + x) * 4;
        const black = data[i] < 8 && data[i + 1] < 8 && data[i + 2] < 8;
        const beside = x < left || x >= left + width;
        all += black;
        if (beside) { sideAll++; side += black; } else inFrame += black;
      }
    }
    const count = Math.ceil(c.width / 2) * Math.ceil(c.height / 2);
    return { side: sideAll ? side / sideAll : 0, all: all / count, frame: inFrame / (count - sideAll), sideAll };
  }, [frame[0], frame[2]]);
}

// How much larger each shown picture is drawn than the raster it is drawn from: on a
// dense screen every shown picture comes from its dense raster (or its wide painting's),
// and on the 3x phone none is drawn more than 1.5 times its raster's size. (Elsewhere
// the figure is logged: the evidence scan's enlarged find reaches 1.6 on the tablet.)
async function checkRasters(page, viewport, screen) {
  const d = await dump(page);
  const unit = d.frame[2] / 1024;
  const density = unit > 1.25 ? 2 : 1;
  const loaded = new Set(await page.evaluate(() => window.veltrane.pictures));
  let worst = { ratio: 0, name: '' };
  const notDense = new Set();
  // A picture's own pixels are its units: drawn at its scales (its parents' included)
  // times the unit's pixels, from a raster of `density` pixels a unit.
  const visit = (node, shown, scale) => {
    shown = shown && node.visible && node.opacity > 0;
    scale *= Math.max(Math.abs(node.sx), Math.abs(node.sy));
    if (shown && node.picture && density === 2 &&
        !loaded.has(`/assets/2x/${node.picture}`) && !loaded.has(`/assets/2x/wide/${node.picture}`)) {
      notDense.add(node.picture);
    }
    // The menus' hit areas are scaled copies of one picture behind the opaque backdrop.
    if (shown && node.picture && node.picture !== 'CloseNormal.png') {
      const ratio = scale * unit / density;
      if (ratio > worst.ratio) worst = { ratio, name: `${node.name} (${node.picture})` };
    }
    for (const child of node.children) visit(child, shown, scale);
  };
  visit(d.scenes[0].tree, true, 1);
  rasters.push(`${viewport.name} ${screen}: drawn at most ${worst.ratio.toFixed(2)}x its raster (${worst.name})`);
  expect([...notDense], `${viewport.name} ${screen}: shown without their dense raster`).toEqual([]);
  if (viewport.scale >= 3) expect(worst.ratio, `${viewport.name} ${screen}: ${worst.name}`).toBeLessThanOrEqual(1.5);
}

const rasters = [];
const layouts = {};   // viewport name -> { screen -> placed nodes }
const blacks = [];

// `dark`: a screen with no picture across the frame (the exit confirmation is a popup on
// black), which stays black beside the frame as in it.
async function shot(page, viewport, screen, dark = false) {
  await page.screenshot({ path: test.info().outputPath(`${viewport.name}-${screen}.png`) });
  await checkRasters(page, viewport, screen);
  const shares = await blackShares(page);
  blacks.push(`${viewport.name} ${screen}: ${(shares.all * 100).toFixed(2)}% black, ${(shares.side * 100).toFixed(2)}% ` +
              `beside the frame, ${(shares.frame * 100).toFixed(2)}% in it`);
  if (shares.sideAll > 0 && !dark) expect(shares.side, `${viewport.name} ${screen}: black beside the frame`).toBeLessThan(0.01);
}

async function record(page, viewport, screen) {
  (layouts[viewport.name] = layouts[viewport.name] || {})[screen] = placed(await dump(page), kNodes[screen]);
}

test.describe.configure({ mode: 'serial' });

for (const viewport of kViewports) {
  test(`every screen at ${viewport.name}`, async ({ browser }, info) => {
    test.skip(info.project.name !== 'desktop', 'each viewport is a context of its own');
    test.setTimeout(480_000);
    const context = await browser.newContext({
      viewport: { width: viewport.width, height: viewport.height }, deviceScaleFactor: viewport.scale,
      hasTouch: !viewport.reference, isMobile: !viewport.reference,
    });
    const page = await context.newPage();
    await page.clock.install();
    await openGame(page);
    let d = await dump(page);
    expect(d.view).toEqual([1024, 768]);
    const unit = d.frame[2] / 1024;
    const dense = unit > 1.25;
    expect(await page.evaluate(() => window.veltrane.densePack)).toBe(dense);
    await page.waitForTimeout(3000);
    await shot(page, viewport, 'title');

    // The title's backdrop: from its wide painting where there is room beside the frame,
    // from the dense raster where a unit covers more than 1.25 device pixels (the dense
    // pack has the wide painting's only, drawn clipped to the frame where there is no room).
    const pictures = await page.evaluate(() => window.veltrane.pictures);
    const backdrop = (d.frame[0] >= 1 || dense ? 'wide/' : '') + 'main_screen_Bg.png';
    expect(pictures).toContain('/assets/' + (dense ? '2x/' : '') + backdrop);
    // The title's first frame is drawn from the first rasters while its dense pack comes
    // (it holds up nothing); that pack is in by now.
    if (dense) expect(await page.evaluate(() => window.veltrane.packs.find(p => p.name === 'title-2x').arrivedAt)).toBeGreaterThan(0);

    await tapNode(page, 'Touch_area_sp.3');             // exit
    await waitForScene(page, 'Exit_File');
    await page.waitForTimeout(1000);
    await shot(page, viewport, 'exit', true);
    await record(page, viewport, 'exit');
    await tapShown(page, 'Exit_No_btn');
    await waitForScene(page, 'MainScreen');

    await tapNode(page, 'Touch_area_sp.2');
    await waitForScene(page, 'Level_Screen');
    await page.waitForTimeout(1000);
    await shot(page, viewport, 'case-selection');
    await tapNode(page, 'Touch_area_sp.1');
    await waitForScene(page, 'Select_File');
    await page.waitForTimeout(1200);
    await shot(page, viewport, 'agency');
    await tapNode(page, 'Cops_sp');
    await waitForScene(page, 'Phase_1');
    await page.waitForTimeout(1200);
    await shot(page, viewport, 'level-1');

    // Beside the frame, where the fourth object's box reaches, a tap finds nothing and
    // costs nothing.
    d = await dump(page);
    const score = findNode(d.scenes[0].tree, 'Score_Count_lbl').text;
    if (d.frame[0] >= 8) {
      const edge = await toPage(page, d.view, 0, 554, d.frame);
      const css = await page.evaluate(() => window.innerWidth / document.getElementById('game').width);
      await tapAt(page, { x: edge.x - 4 * css, y: edge.y });
      await page.waitForTimeout(500);
      d = await dump(page);
      expect(findNode(d.scenes[0].tree, 'Score_Count_lbl').text).toBe(score);
      expect(findNode(d.scenes[0].tree, 'Finding_Obj_sp.4').visible).toBe(true);
    }

    await tapShown(page, 'Pause_item');
    await page.waitForTimeout(1000);
    await shot(page, viewport, 'pause');
    await record(page, viewport, 'pause');
    await tapShown(page, 'Pause_Resume_item');
    await page.waitForTimeout(500);

    // The clock runs out: the game-over popup over a clock at 00:00.
    await page.clock.runFor(62_000);
    await page.waitForTimeout(500);
    await waitForGrownIn(page, ['Gameover_sp', 'Pause_Restart_item', 'Pause_Home_item']);
    await shot(page, viewport, 'game-over');
    await record(page, viewport, 'gameOver');
    await tapShown(page, 'Pause_Restart_item');
    await page.waitForTimeout(2000);
    expect(findShown((await dump(page)).scenes[0].tree, 'Gameover_sp')).toBeNull();

    for (let i = 0; i < 4; i++) {                      // three hints, then the popup
      await tapShown(page, 'Hint_item');
      await page.waitForTimeout(i < 3 ? 2500 : 1000);
    }
    await shot(page, viewport, 'out-of-hints');
    await record(page, viewport, 'outOfHints');
    await tapShown(page, 'Out_Of_Hint_Home_item');   // back to the case selection
    await waitForScene(page, 'Level_Screen');
    await page.waitForTimeout(1000);
    await tapNode(page, 'Touch_area_sp.1');
    await waitForScene(page, 'Select_File');
    await page.waitForTimeout(1200);
    await tapNode(page, 'Cops_sp');
    await waitForScene(page, 'Phase_1');
    await page.waitForTimeout(1200);

    await findAllObjects(page);
    await page.waitForTimeout(4500);
    await shot(page, viewport, 'evidence-scan');
    await waitForScene(page, 'Level_Complite_Screen', 15_000);
    await page.waitForTimeout(4000);
    await shot(page, viewport, 'jail');
    await record(page, viewport, 'jail');

    // The other cases' levels, with every case open (the progress after case 4), set
    // once the game has left the page (it saves as it goes).
    await page.goto('/manifest.webmanifest');
    await page.evaluate(() => localStorage.setItem('veltrane-settings', JSON.stringify({
      format: 1, files: { 'settings.txt': 'veltrane-settings 1\nint GET_LEVEL_NO 5\nbool isRunMoreThanOnce true\nend\n' } })));
    for (let n = 2; n <= 5; n++) {
      await openGame(page);
      await tapNode(page, 'Touch_area_sp.2');
      await waitForScene(page, 'Level_Screen');
      await page.waitForTimeout(1000);
      await tapNode(page, `Touch_area_sp.${n}`);
      await waitForScene(page, 'Select_File');
      await page.waitForTimeout(1200);
      await tapNode(page, 'Cops_sp');
      await waitForScene(page, `Phase_${n}`);
      await page.waitForTimeout(1200);
      await shot(page, viewport, `level-${n}`);
    }
    await context.close();
  });
}

test('each popup, the stamp and the clock sit where they do at 1024x768, within a device pixel', async ({}, info) => {
  test.skip(info.project.name !== 'desktop', 'compares the viewports above');
  console.log(blacks.join('\n'));
  console.log(rasters.join('\n'));
  const reference = layouts['1024x768@1'];
  expect(reference).toBeTruthy();
  for (const viewport of kViewports.filter(v => !v.reference)) {
    const layout = layouts[viewport.name];
    expect(layout, viewport.name).toBeTruthy();
    for (const [screen, names] of Object.entries(kNodes)) {
      for (const name of names) {
        const a = reference[screen][name], b = layout[screen][name];
        expect(a, `${name} on ${screen} at 1024x768`).toBeTruthy();
        expect(b, `${name} on ${screen} at ${viewport.name}`).toBeTruthy();
        // The reference scaled to this frame: one unit is b.k device pixels.
        for (const edge of ['x0', 'x1', 'y0', 'y1']) {
          expect(Math.abs(b[edge] - a[edge] * b.k), `${name} ${edge} on ${screen} at ${viewport.name}`).toBeLessThanOrEqual(1);
        }
      }
    }
  }
});
