// The page's canvas: its backing store stays within what a browser can draw, however
// dense the screen.
import { test, expect } from '@playwright/test';
import { openGame, waitForFadeEnd, framesPass } from './helpers.mjs';

test.use({ viewport: { width: 2048, height: 1536 }, deviceScaleFactor: 16 });

test('a very dense screen gets a bounded canvas that still shows the game', async ({ page }, info) => {
  test.skip(info.project.name !== 'desktop', 'one device is enough');
  await openGame(page);
  const canvas = await page.evaluate(() => {
    const c = document.getElementById('game');
    // The frame shrunk into a small canvas: the title screen is far from black.
    const small = document.createElement('canvas');
    small.width = 64;
    small.height = 48;
    const ctx = small.getContext('2d');
    ctx.drawImage(c, 0, 0, 64, 48);
    const pixels = ctx.getImageData(0, 0, 64, 48).data;
    let light = 0;
    for (let i = 0; i < pixels.length; i += 4) light += pixels[i] + pixels[i + 1] + pixels[i + 2];
    return { width: c.width, height: c.height, meanLight: light / (64 * 48 * 3) };
  });
  expect(canvas.width).toBeLessThanOrEqual(4096);
  expect(canvas.height).toBeLessThanOrEqual(3072);
  expect(canvas.width).toBeGreaterThanOrEqual(2048);
  expect(canvas.meanLight).toBeGreaterThan(20);
});

test.describe('a window made wider', () => {
  test.use({ viewport: { width: 1024, height: 768 }, deviceScaleFactor: 1 });

  test('draws no frame without the wide paintings it now shows', async ({ page }, info) => {
    test.skip(info.project.name !== 'desktop', 'one device is enough');
    await openGame(page);
    await waitForFadeEnd(page);
    // No room beside the frame: the wide paintings were not needed until now.
    for (const [width, height] of [[1600, 768], [1024, 768], [2000, 700]]) {
      await page.setViewportSize({ width, height });
      await framesPass(page, 30);
    }
    expect(await page.evaluate(() => window.veltrane.missing)).toEqual([]);
  });
});
