// Particles go on beside the frame like the wide paintings: on a wide phone the title's
// mist, whose emitter spans the frame's width and whose puffs reach past its edges, is
// drawn in the strip just beside the frame (its pixels change as the mist drifts), while
// farther out, where no puff reaches, the painting stands still. A screenshot of the
// title at 800x360@3 is kept to be looked at for a seam.
import { test, expect } from '@playwright/test';
import { openGame, dump } from './helpers.mjs';

// How many sampled pixels of each strip (left and right of the frame, `near` and `far`
// units from its edge, `width` units wide, the lower half of the canvas) change by more
// than a few levels over a few snapshots.
async function changes(page, frame) {
  return page.evaluate(async ([left, width]) => {
    const c = document.getElementById('game');
    const unit = width / 1024;
    const strips = {
      near: [[left - 40 * unit, left], [left + width, left + width + 40 * unit]],
      far: [[left - 330 * unit, left - 260 * unit], [left + width + 260 * unit, left + width + 330 * unit]],
    };
    const snap = () => c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const first = snap();
    const changed = { near: new Set(), far: new Set() };
    for (let n = 0; n < 6; n++) {
      await new Promise(r => setTimeout(r, 400));
      const now = snap();
      for (const [name, ranges] of Object.entries(strips)) {
        for (const [x0, x1] of ranges) {
          for (let y = Math.floor(c.height / 2); y < c.height; y += 2) {
            for (let x = Math.max(0, Math.ceil(x0)); x < Math.min(c.width, x1); x += 2) {
              const i = (y * c.width + x) * 4;
              const d = Math.abs(now[i] - first[i]) + Math.abs(now[i + 1] - first[i + 1]) + Math.abs(now[i + 2] - first[i + 2]);
              if (d > 6) changed[name].add(i);
            }
          }
        }
      }
    }
    return { near: changed.near.size, far: changed.far.size };
  }, [frame[0], frame[2]]);
}

test('the title mist is drawn beside the frame on 800x360@3', async ({ browser }, info) => {
  test.skip(info.project.name !== 'desktop', 'a context of its own');
  const context = await browser.newContext({ viewport: { width: 800, height: 360 }, deviceScaleFactor: 3,
                                             hasTouch: true, isMobile: true });
  const page = await context.newPage();
  await openGame(page);
  await page.waitForTimeout(4000);   // the mist rises for a few seconds before it fills the screen
  const { frame } = await dump(page);
  expect(frame[0], 'room beside the frame').toBeGreaterThan(300);
  const seen = await changes(page, frame);
  console.log(`pixels changed beside the frame: ${seen.near} within 40 units of its edges, ${seen.far} 260 to 330 units out`);
  expect(seen.near).toBeGreaterThan(1000);
  expect(seen.far).toBeLessThan(seen.near / 20);
  await page.screenshot({ path: info.outputPath('800x360@3-title-mist.png') });
  await context.close();
});
