// Every popup's pictures are decoded before its first frame, on a dense screen as on
// the desktop: the page's own list of pictures a frame was drawn without stays empty
// from the title through the exit confirmation, the pause popup and the game over.
import { test, expect } from '@playwright/test';
import { openGame, dump, findNode, tapNode, waitForScene, waitForFadeEnd, startCase1, framesPass, toPage, tapAt } from './helpers.mjs';

const missing = page => page.evaluate(() => window.veltrane.missing.slice());

// Where none of case 1's objects or buttons lies: a wrong touch.
async function miss(page) {
  const { view } = await dump(page);
  await tapAt(page, await toPage(page, view, 500, 300));
}

test('no popup opens with a missing picture', async ({ page }) => {
  await openGame(page);
  await waitForFadeEnd(page);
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
});
