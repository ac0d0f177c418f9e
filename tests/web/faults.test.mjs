// The page's loading against a server that answers badly (fault-server.mjs): only
// verified bytes are installed or kept, every wait ends, a failing file is tried a
// bounded number of times and then the player is told, with a way to try again.
import { test, expect } from '@playwright/test';
import { startFaultServer, siteIndex, packPath, exact, fillQuota } from './fault-server.mjs';
import { tapNode, waitForScene } from './helpers.mjs';

const index = siteIndex();
const WORDS = {
  retrying: 'The connection is slow or lost: trying again\u2026',
  failed: 'The game could not load its files. Check your connection, then try again.',
};
// Short figures, so that a stall is seen in seconds; the tries as the page has them.
const kRule = { stallMs: 1500, backoffMs: 200 };

let server;
test.beforeEach(async ({ page }, info) => {
  test.skip(info.project.name !== 'desktop', 'the loading is the same on every device');
  server = await startFaultServer(info);
  await page.addInitScript(rule => { window.veltraneLoadingRule = rule; }, kRule);
});
test.afterEach(async () => { if (server) await server.close(); server = null; });

const firstFrame = (page, timeout = 30_000) =>
  page.waitForFunction(() => window.veltrane && window.veltrane.firstFrameAt > 0, null, { timeout });
const packArrived = (page, name, timeout = 30_000) =>
  expect.poll(() => page.evaluate(n => window.veltrane.packs.find(p => p.name === n).arrivedAt > 0, name), { timeout }).toBe(true);

// Whether this version's cache holds `path` with the bytes its name holds the hash of
// (false: not there yet; a string: other bytes).
const cachedRight = (page, path) => page.evaluate(async path => {
  const cache = await caches.open('veltrane-' + window.veltrane.version);
  const hit = await cache.match(path);
  if (!hit) return false;
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', await hit.arrayBuffer()));
  const got = Array.from(digest, b => b.toString(16).padStart(2, '0')).join('').slice(0, 16);
  return got === /\.([0-9a-f]{16})\.[a-z]+$/.exec(path)[1] || got;
}, path);

const files = {
  'the first pack': { path: packPath(index, 'title'), ready: page => firstFrame(page) },
  'a background pack': { path: packPath(index, 'case-1'), ready: page => packArrived(page, 'case-1') },
  'the code': { path: '/' + index.wasm, ready: page => firstFrame(page) },
  'the script': { path: '/' + index.js, ready: page => firstFrame(page) },
};

test.describe('one bad answer is tried again and never kept', () => {
  for (const [what, file] of Object.entries(files)) {
    for (const kind of ['html', 'damaged']) {
      test(`${what} answered ${kind} once`, async ({ page }) => {
        server.fail(exact(file.path), kind);
        await page.goto(server.base);
        await file.ready(page);
        // The bad answer, then the file itself.
        expect(server.seen(exact(file.path)).map(r => r.fault)).toEqual([kind, '']);
        await expect.poll(() => cachedRight(page, file.path), { timeout: 20_000 }).toBe(true);
        // A reload, with the server well again, plays.
        await page.reload();
        await file.ready(page);
        expect(await page.evaluate(() => window.veltrane.missing)).toEqual([]);
      });
    }
  }
});

test.describe('a failed or stalled answer is tried again with a pause, and the game goes on', () => {
  const cases = [
    ['the first pack', '404', 2], ['the first pack', '500', 1], ['the first pack', 'die', 2], ['the first pack', 'stall', 1],
    ['the code', 'stall', 1], ['the script', 'die', 1], ['a background pack', 'stall', 1], ['a background pack', '404', 2],
  ];
  for (const [what, kind, times] of cases) {
    test(`${what}: ${kind} ${times}x`, async ({ page }) => {
      const file = files[what];
      server.fail(exact(file.path), kind, times);
      await page.goto(server.base);
      await file.ready(page);
      const tries = server.seen(exact(file.path));
      expect(tries.map(r => r.fault)).toEqual([...Array(times).fill(kind), '']);
    });
  }

  test('the first pack cut off by going offline is fetched again once back', async ({ page }) => {
    // (A try the service worker makes does not pass the page's route.)
    let cut = 2;
    await page.route('**' + files['the first pack'].path, route => (cut-- > 0 ? route.abort('internetdisconnected') : route.continue()));
    await page.goto(server.base);
    await firstFrame(page);
    expect(cut).toBeLessThan(2);
  });
});

// The bar (#loading or #waiting) has given up on path: it says so and offers Try again,
// no further try comes in the next 3 s (`tries` in all), and the player taps it.
async function givenUp(page, bar, path, tries) {
  await expect(page.locator(`#${bar}-text`)).toHaveText(WORDS.failed, { timeout: 20_000 });
  const again = page.locator(`#${bar}-again`);
  await expect(again).toBeVisible();
  await page.waitForTimeout(3000);
  expect(server.seen(exact(path)).length).toBe(tries);
  server.clear();
  await again.click();
  return again;
}

test('a file that keeps failing is tried a bounded number of times, then the player is told and can try again', async ({ page }) => {
  const path = files['the first pack'].path;
  server.fail(exact(path), '404', Infinity);
  await page.goto(server.base);
  // The cover says it is trying again, then that it could not.
  await expect(page.locator('#loading-text')).toHaveText(WORDS.retrying, { timeout: 10_000 });
  // No more tries meanwhile: four, and the player asked.
  const again = await givenUp(page, 'loading', path, 4);
  await firstFrame(page);
  await expect(again).toBeHidden();
});

test('a pack whose size disagrees with the site\'s list is not retried in silence behind a waiting scene', async ({ page }) => {
  // The case screen's pack, always a byte too long.
  const path = packPath(index, 'cases');
  server.fail(exact(path), 'longer', Infinity);
  await page.goto(server.base);
  await firstFrame(page);
  // The background round gives up quietly; the scene that needs it asks again.
  await expect.poll(() => server.seen(exact(path)).length, { timeout: 20_000 }).toBe(4);
  await tapNode(page, 'Touch_area_sp.2');
  await expect(page.locator('#waiting')).toBeVisible();
  await givenUp(page, 'waiting', path, 8);
  await waitForScene(page, 'Level_Screen', 20_000);
  await expect(page.locator('#waiting')).toBeHidden();
});

test('a new version while a tab still loads: the old version\'s pack gone, the player is told to reload, and the reload plays the new one', async ({ page }) => {
  test.setTimeout(120_000);
  const path = packPath(index, 'case-4');
  // The old version's case 4 never comes while it is the server's.
  server.fail(exact(path), 'hold', Infinity);
  await page.goto(server.base + 'manifest.webmanifest');
  await page.evaluate(() => localStorage.setItem('veltrane-settings', JSON.stringify({
    format: 1, files: { 'settings.txt': 'veltrane-settings 1\nint GET_LEVEL_NO 5\nbool isRunMoreThanOnce true\nend\n' } })));
  await page.goto(server.base);
  await firstFrame(page);
  await page.waitForFunction(() => !!navigator.serviceWorker.controller, null, { timeout: 20_000 });
  const first = await page.evaluate(() => window.veltrane.version);
  // A new build is deployed: case 4's pack has new bytes, the old one is gone.
  const next = server.nextVersion({ change: ['case-4'] });
  expect(packPath(next, 'case-4')).not.toBe(path);
  server.clear();
  server.release();
  await tapNode(page, 'Touch_area_sp.2');
  await waitForScene(page, 'Level_Screen');
  await tapNode(page, 'Touch_area_sp.4');
  await waitForScene(page, 'Select_File');
  await expect.poll(async () => (await page.evaluate(() => window.veltrane.dump())).fading, { timeout: 10_000 }).toBe(false);
  await tapNode(page, 'Cops_sp');
  await expect(page.locator('#waiting-text')).toHaveText('A new version of the game is out. Reload the page to play on.', { timeout: 30_000 });
  await Promise.all([page.waitForEvent('load', { timeout: 30_000 }), page.locator('#waiting-again').click()]);
  await firstFrame(page);
  expect(await page.evaluate(() => window.veltrane.version)).toBe(first + '-next');
  await tapNode(page, 'Touch_area_sp.2');
  await waitForScene(page, 'Level_Screen');
  await tapNode(page, 'Touch_area_sp.4');
  await waitForScene(page, 'Select_File');
  await expect.poll(async () => (await page.evaluate(() => window.veltrane.dump())).fading, { timeout: 10_000 }).toBe(false);
  await tapNode(page, 'Cops_sp');
  await waitForScene(page, 'Phase_4', 30_000);
});

test('a storage too full to keep the game for offline play is said, and the game plays on', async ({ page }) => {
  // Room for the first pack, not for the rest.
  await fillQuota(page, server.base, 400_000);
  await page.goto(server.base);
  await firstFrame(page);
  await expect(page.locator('#status')).toHaveText(
    'The game could not be kept for offline play: this browser\u2019s storage is full.', { timeout: 30_000 });
  await expect(page.locator('#status')).toBeVisible();
  await tapNode(page, 'Touch_area_sp.2');
  await waitForScene(page, 'Level_Screen');
});

test('a resize while the page\'s own title waits for the game draws the title again at the new size', async ({ page }) => {
  // The game never comes meanwhile.
  server.fail(exact('/' + index.wasm), 'hold', Infinity);
  await page.goto(server.base);
  await page.waitForFunction(() => window.veltrane && window.veltrane.titleShownAt > 0, null, { timeout: 30_000 });
  // The share of the canvas's pixels that are not black, and its size.
  const drawn = () => page.evaluate(() => {
    const c = document.getElementById('game');
    const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let lit = 0;
    for (let i = 0; i < data.length; i += 4) if (data[i] + data[i + 1] + data[i + 2] > 30) lit++;
    return [c.width, c.height, Math.round(100 * lit / (data.length / 4))];
  });
  const before = await drawn();
  expect(before[2]).toBeGreaterThan(50);
  for (const [width, height] of [[1280, 720], [900, 800]]) {
    await page.setViewportSize({ width, height });
    await expect.poll(drawn, { timeout: 10_000 }).toEqual([width, height, expect.any(Number)]);
    await expect.poll(async () => (await drawn())[2], { timeout: 10_000 }).toBeGreaterThan(50);
  }
  expect(await page.evaluate(() => window.veltrane.firstFrameAt)).toBe(0);
});
