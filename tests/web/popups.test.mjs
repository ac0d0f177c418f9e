// Every popup's pictures are decoded before its first frame on a dense screen, where
// they grow in from nothing drawn from the first raster: the page's own list of pictures a frame was drawn without stays empty
// from the title through the exit confirmation, the pause popup and the game over.
import { test, expect } from '@playwright/test';
import { openGame, dump, findNode, tapNode, waitForScene, waitForFadeEnd, startCase1, framesPass, toPage, tapAt } from './helpers.mjs';

const missing = page => page.evaluate(() => window.veltrane.missing.slice());
// Every pack in: a raster still to come would have the first raster decoded beside it,
// which hides what a popup growing in from nothing needs.
const allPacksIn = page => expect.poll(() => page.evaluate(() => window.veltrane.packs.every(p => p.arrivedAt > 0 || (p.dense && !window.veltrane.densePack))),
                                       { timeout: 60_000 }).toBe(true);

// Where none of case 1's objects or buttons lies: a wrong touch.
async function miss(page) {
  const { view } = await dump(page);
  await tapAt(page, await toPage(page, view, 500, 300));
}

test('no popup opens with a missing picture on a dense screen (800x360@3)', async ({ browser }, info) => {
  test.skip(info.project.name !== 'desktop', 'a context of its own');
  const context = await browser.newContext({
    viewport: { width: 800, height: 360 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true,
  });
  const page = await context.newPage();
  await openGame(page);
  expect(await page.evaluate(() => window.veltrane.densePack)).toBe(true);
  await waitForFadeEnd(page);
  await allPacksIn(page);
  expect(await missing(page)).toEqual([]);

  await tapNode(page, 'Touch_area_sp.3');            // exit: its confirmation grows in
  await waitForScene(page, 'Exit_File');
  await framesPass(page, 20);
  expect(await missing(page), 'the exit confirmation').toEqual([]);
  await tapNode(page, 'Exit_No_btn');
  await waitForScene(page, 'MainScreen');
  await waitForFadeEnd(page);

  await startCase1(page);
  await tapNode(page, 'Pause_item');
  await framesPass(page, 20);
  expect(findNode((await dump(page)).scenes[0].tree, 'Pause_Resume_item')).not.toBeNull();
  expect(await missing(page), 'the pause popup').toEqual([]);
  await tapNode(page, 'Pause_Resume_item');
  await framesPass(page, 20);

  await miss(page);                                  // -5
  await framesPass(page, 5);
  await miss(page);                                  // -10: the case is lost
  await expect.poll(async () => !!findNode((await dump(page)).scenes[0].tree, 'Gameover_sp')).toBe(true);
  await framesPass(page, 20);
  expect(await missing(page), 'the game over').toEqual([]);
  await context.close();
});
