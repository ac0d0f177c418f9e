// On a dense screen the title's dense pack (its 2x rasters) holds up nothing: the title
// is drawn from the first rasters while it comes, or if it never does.
import { test, expect } from '@playwright/test';
import { startFaultServer, siteIndex, packPath, exact } from './fault-server.mjs';
import { tapNode, waitForScene } from './helpers.mjs';

// A Pixel 7 on its side, whose whole screen the page has: past the dense threshold.
test.use({ viewport: { width: 915, height: 412 }, deviceScaleFactor: 2.625 });

test('the title scene and its first frame never wait for the title\'s dense pack', async ({ page }, info) => {
  test.skip(info.project.name !== 'phone', 'a dense screen');
  const server = await startFaultServer(info);
  try {
    // Never answered.
    server.fail(exact(packPath(siteIndex(), 'title-2x')), 'hold', Infinity);
    await page.addInitScript(() => { window.veltraneLoadingRule = { stallMs: 1500, backoffMs: 200 }; });
    await page.goto(server.base);
    await page.waitForFunction(() => window.veltrane && window.veltrane.firstFrameAt > 0, null, { timeout: 30_000 });
    expect(await page.evaluate(() => window.veltrane.densePack)).toBe(true);
    await tapNode(page, 'Touch_area_sp.2');
    await waitForScene(page, 'Level_Screen', 30_000);
    // Back to the title: no wait for the dense pack either.
    await page.keyboard.press('Escape');
    await waitForScene(page, 'MainScreen', 10_000);
    const hook = await page.evaluate(() => ({ waits: window.veltrane.waits, arrived: window.veltrane.packs[1].arrivedAt }));
    expect(hook.arrived).toBe(0);
    expect(hook.waits.map(w => w.scene)).not.toContain('MainScreen');
  } finally {
    await server.close();
  }
});
