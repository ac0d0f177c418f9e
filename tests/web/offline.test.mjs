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
    // A cache being filled may not hold every file yet.
    const cache = await caches.open(name);
    const index = await cache.match('./');
    // What a load needs: the page and the files named after their contents (the icons and
    // the manifest are kept once the browser asks for them).
    const needed = (await cache.keys()).filter(r => /\/$|\.[0-9a-f]{16}\.[a-z]+$/.test(new URL(r.url).pathname));
    out[name] = { files: needed.length, index: index ? stamp(await index.text()) : null };
  }
  return out;
});

// The files a whole version holds: the page and every file its worker lists by contents.
const versionFiles = page => page.evaluate(async () =>
  JSON.parse(/const FILES = (\[.*\]);/.exec(await (await fetch('sw.js', { cache: 'no-store' })).text())[1])
    .filter(f => /\.[0-9a-f]{16}\.[a-z]+$/.test(f)).length + 1);

const loaded = page => page.waitForFunction(() => window.veltrane && window.veltrane.firstFrameAt > 0);

test('a new version replaces the old one whole, and the page plays with the network cut off', async ({ page, context, request }, info) => {
  test.skip(info.project.name !== 'desktop', 'the service worker is the same on every device');
  // Chromium checks for the new worker on its own time (about a minute here).
  test.setTimeout(180_000);
  await request.get('/__test/first-version');
  await openGame(page);
  await page.waitForFunction(async () => (await navigator.serviceWorker.ready).active.state === 'activated');
  const first = await page.evaluate(() => window.veltrane.version);
  const files = await versionFiles(page);
  // The page's packs fill the cache as they come in.
  await expect.poll(() => cachedVersions(page), { timeout: 60_000 }).toEqual({ ['veltrane-' + first]: { files, index: first } });

  try {
    await request.get('/__test/next-version');
    // This load still runs the old version, whole, while the new worker fetches its files.
    await page.reload();
    await loaded(page);
    expect(await page.evaluate(() => window.veltrane.version)).toBe(first);
    // Then the new cache, complete, is the only one: the old went only once the new was whole.
    const samples = [];
    const sample = async () => { const c = await cachedVersions(page); samples.push(c); return c; };
    await expect.poll(sample, { timeout: 100_000, intervals: [500] })
      .toEqual({ ['veltrane-' + first + '-next']: { files, index: first + '-next' } });
    // At every moment one whole version was there to serve a load.
    const whole = (c, v) => c['veltrane-' + v] && c['veltrane-' + v].files === files && c['veltrane-' + v].index === v;
    for (const c of samples) expect(whole(c, first) || whole(c, first + '-next'), JSON.stringify(c)).toBe(true);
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
