// After one visit the page plays with the network cut off, and a new version served
// replaces every file of the old one at once.
import { test, expect } from '@playwright/test';
import { openGame, tapNode, waitForScene } from './helpers.mjs';

// What each of the page's caches holds: the number of files and the version stamped
// in its page and in its worker.
const cachedVersions = page => page.evaluate(async () => {
  const stamp = text => /const VERSION = '([^']*)'/.exec(text)[1];
  const out = {};
  for (const name of (await caches.keys()).filter(n => n.startsWith('veltrane-'))) {
    const cache = await caches.open(name);
    out[name] = {
      files: (await cache.keys()).length,
      index: stamp(await (await cache.match('index.html')).text()),
      script: (await (await cache.match('veltrane.js')).arrayBuffer()).byteLength,
    };
  }
  return out;
});

const loaded = page => page.waitForFunction(() => window.veltrane && window.veltrane.firstFrameAt > 0);

test('a new version replaces the old one whole, and the page plays with the network cut off', async ({ page, context, request }, info) => {
  test.skip(info.project.name !== 'desktop', 'the service worker is the same on every device');
  // Chromium checks for the new worker on its own time (about a minute here).
  test.setTimeout(180_000);
  await request.get('/__test/first-version');
  await openGame(page);
  await page.waitForFunction(async () => (await navigator.serviceWorker.ready).active.state === 'activated');
  const first = await page.evaluate(() => window.veltrane.version);
  let caches = await cachedVersions(page);
  expect(Object.keys(caches)).toEqual(['veltrane-' + first]);
  expect(caches['veltrane-' + first].files).toBe(8);

  try {
    await request.get('/__test/next-version');
    // This load still runs the old version, whole, while the new worker fetches its files.
    await page.reload();
    await loaded(page);
    expect(await page.evaluate(() => window.veltrane.version)).toBe(first);
    await expect.poll(async () => Object.keys(await cachedVersions(page)), { timeout: 100_000, intervals: [1000] })
      .toEqual(['veltrane-' + first + '-next']);
    caches = await cachedVersions(page);
    expect(caches['veltrane-' + first + '-next']).toMatchObject({ files: 8, index: first + '-next' });
    await expect(page.locator('#status')).toHaveText(/new version is ready/);
    await page.reload();
    await loaded(page);
    expect(await page.evaluate(() => window.veltrane.version)).toBe(first + '-next');
  } finally {
    await request.get('/__test/first-version');
  }

  await context.setOffline(true);
  await page.reload();
  await loaded(page);
  expect(await page.evaluate(() => window.veltrane.version)).toBe(first + '-next');
  await tapNode(page, 'Touch_area_sp.2');
  await waitForScene(page, 'Level_Screen');
  await context.setOffline(false);
});
