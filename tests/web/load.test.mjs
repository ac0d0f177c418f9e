// A first visit as a new player meets the page: each on a server of its own that counts
// what it sends (web/serve.mjs), one as it is and one shaped like a phone's network.
import { test, expect } from '@playwright/test';
import { createSiteServer } from '../../web/serve.mjs';
import { readFileSync } from 'node:fs';
import { dump, findNode, runningScene, tapAt, toPage, logLines, diagLines, findAllObjects } from './helpers.mjs';
import { frameFit } from '../../web/page/fit.mjs';

const site = process.env.VELTRANE_SITE || new URL('../../build-web/site', import.meta.url).pathname;
// The list of packs and the game's files the page was built with.
const siteList = () => JSON.parse(/const SITE = (\{.*\});/.exec(readFileSync(site + '/index.html', 'utf8'))[1]);

async function serve(options) {
  const server = createSiteServer({ root: site, ...options });
  await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
  const base = `http://127.0.0.1:${server.address().port}/`;
  const stats = async () => (await fetch(base + '__stats')).json();
  return { server, base, stats };
}

const firstFrame = page => page.waitForFunction(() => window.veltrane && window.veltrane.firstFrameAt > 0, null, { timeout: 60_000 });
// Every pack in, and the page and every file named after its contents in the cache.
const isWhole = page => page.evaluate(async files => {
  if (!window.veltrane.allPacksAt || !navigator.serviceWorker.controller) return false;
  const cache = await caches.open('veltrane-' + window.veltrane.version);
  for (const f of ['./', ...files]) if (!(await cache.match(f))) return false;
  return true;
}, JSON.parse(/const FILES = (\[.*\]);/.exec(readFileSync(site + '/sw.js', 'utf8'))[1]).filter(f => /\.[0-9a-f]{16}\./.test(f)));
const whole = page => expect.poll(() => isWhole(page), { timeout: 120_000, intervals: [500],
  message: 'every pack in and cached' }).toBe(true);

test('a first visit sends each file once, and only the code, the page and the title\'s pack before the first frame', async ({ page, context }, info) => {
  test.skip(info.project.name !== 'desktop', 'the files are the same on every device');
  const { server, base, stats } = await serve({});
  try {
    await page.goto(base);
    await firstFrame(page);
    // What the server began to send before the page drew its first frame.
    const firstAt = await page.evaluate(() => performance.timeOrigin + window.veltrane.firstFrameAt);
    const all = await stats();
    const early = all.responses.filter(r => r.at <= firstAt);
    const before = { responses: early, total: early.reduce((t, r) => t + r.bytes, 0) };
    const index = JSON.parse(/const SITE = (\{.*\});/.exec(readFileSync(site + '/index.html', 'utf8'))[1]);
    const paths = before.responses.map(r => r.path);
    // Nothing of a later pack before the first frame; the first pack, the wasm, the script.
    for (const pack of index.packs.slice(1)) expect(paths).not.toContain('/' + pack.url);
    for (const file of [index.packs[0].url, index.wasm, index.js]) expect(paths).toContain('/' + file);
    expect(before.total).toBeLessThan(600 * 1024);
    // The worker and the home screen's files wait for the first frame.
    for (const path of ['/sw.js', '/icon-192.png', '/manifest.webmanifest']) expect(paths).not.toContain(path);
    // Compressed where it helps.
    expect(before.responses.find(r => r.path === '/' + index.wasm).encoding).toBe('br');

    await whole(page);
    const after = await stats();
    const sent = after.responses.filter(r => r.status === 200 && !r.path.startsWith('/__'));
    const counts = {};
    for (const r of sent) counts[r.path === '/' ? '/index.html' : r.path] = (counts[r.path === '/' ? '/index.html' : r.path] || 0) + 1;
    const twice = Object.entries(counts).filter(([, n]) => n > 1);
    expect(twice).toEqual([]);
    // Every pack once; the dense rasters' packs only on a dense screen.
    const dense = await page.evaluate(() => window.veltrane.densePack);
    for (const pack of index.packs) expect(counts["/" + pack.url], JSON.stringify(counts)).toBe(pack.dense && !dense ? undefined : 1);
    // With no scene waiting, the packs come in the list's order.
    const packOrder = sent.map(r => index.packs.findIndex(p => '/' + p.url === r.path)).filter(i => i >= 0);
    expect(packOrder).toEqual([...packOrder].sort((a, b) => a - b));
    expect(page.evaluate(() => window.veltrane.missing)).resolves.toEqual([]);
    info.annotations.push({ type: 'bytes', description: `before the first frame ${before.total}, in all ${after.total}` });

    // Offline, the page and every case are there.
    await context.setOffline(true);
    await page.reload();
    await firstFrame(page);
    await expect.poll(() => page.evaluate(() => window.veltrane.packs.every(p => p.arrivedAt > 0 || (p.dense && !window.veltrane.densePack))), { timeout: 15_000 }).toBe(true);
  } finally {
    await context.setOffline(false);
    server.close();
  }
});

// Taps the named node of the running scene until the running scene is the next one: as
// fast as the screens let a player (a tap on a scene still fading in does nothing).
async function tapInto(page, name, next, timeout = 60_000) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    const { view, frame, scenes } = await dump(page);
    if (scenes[0].scene === next) return;
    const node = findNode(scenes[0].tree, name);
    const waiting = await page.evaluate(() => document.getElementById('waiting').classList.contains('shown'));
    if (node && !waiting) {
      const [x0, y0, x1, y1] = node.box;
      await tapAt(page, await toPage(page, view, (x0 + x1) / 2, (y0 + y1) / 2, frame));
    }
    await page.waitForTimeout(100);
  }
  throw new Error(`no ${next} after tapping ${name}`);
}

test('case 1 on a phone\'s network from a cold cache, tapping as fast as the screens allow, never shows a missing picture', async ({ page }, info) => {
  test.skip(info.project.name !== 'phone', 'a phone\'s network');
  test.setTimeout(240_000);
  const { server, base } = await serve({ rateKbit: 1600, latencyMs: 150 });
  try {
    await page.goto(base);
    await firstFrame(page);
    await tapInto(page, 'Touch_area_sp.2', 'Level_Screen');
    await tapInto(page, 'Touch_area_sp.1', 'Select_File');
    await tapInto(page, 'Cops_sp', 'Phase_1');
    await page.waitForTimeout(1200); // the fade: no touch begins during it
    await findAllObjects(page);
    await expect.poll(() => runningScene(page), { timeout: 60_000 }).toBe('Level_Complite_Screen');
    await page.waitForTimeout(500);
    expect(await logLines(page)).toContain('rightcount=10');
    const hook = await page.evaluate(() => ({ missing: window.veltrane.missing, waits: window.veltrane.waits }));
    expect(hook.missing).toEqual([]);
    // The network was slow enough that some change waited for its pack.
    expect(hook.waits.length).toBeGreaterThan(0);
    expect(await diagLines(page)).not.toContainEqual(expect.stringMatching(/missing|cannot decode|cannot load|placeholder/));
    info.annotations.push({ type: 'waits', description: JSON.stringify(hook.waits) });
  } finally {
    server.close();
  }
});

// The share of device pixels where two pictures of the canvas differ by more than `by`
// in any channel.
const differing = (page, a, b, by) => page.evaluate(async ([a, b, by]) => {
  const pixels = async url => {
    const bitmap = await createImageBitmap(await (await fetch(url)).blob());
    const c = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    c.drawImage(bitmap, 0, 0);
    return c.getImageData(0, 0, bitmap.width, bitmap.height).data;
  };
  const [x, y] = [await pixels(a), await pixels(b)];
  if (x.length !== y.length) return 1;
  let off = 0;
  for (let i = 0; i < x.length; i += 4) {
    if (Math.abs(x[i] - y[i]) > by || Math.abs(x[i + 1] - y[i + 1]) > by || Math.abs(x[i + 2] - y[i + 2]) > by) off++;
  }
  return off / (x.length / 4);
}, [a, b, by]);

test('on a first start the page shows the title before the game has come, as the game then draws it, and a tap on it is kept for the game', async ({ page }, info) => {
  const { server, base, stats } = await serve({ rateKbit: 1600, latencyMs: 150 });
  try {
    await page.addInitScript(() => { window.veltraneKeepFrames = true; });
    await page.goto(base);
    await page.waitForFunction(() => window.veltrane && window.veltrane.titleShownAt > 0, null, { timeout: 60_000 });
    // Shown while the game is still on its way, with the bar saying so; a tap on PLAY
    // then is kept, and the game gets it once it has come.
    expect(await page.evaluate(() => window.veltrane.firstFrameAt)).toBe(0);
    // Before the title, only the page, the first pack and the game's code were asked for.
    const shownAt = await page.evaluate(() => performance.timeOrigin + window.veltrane.titleShownAt);
    const index = siteList();
    const early = (await stats()).responses.filter(r => r.at <= shownAt).map(r => r.path);
    expect(early.filter(p => !['/', '/' + index.packs[0].url, '/' + index.js, '/' + index.wasm].includes(p))).toEqual([]);
    expect(await page.evaluate(() => document.getElementById('waiting').classList.contains('shown'))).toBe(true);
    expect(await page.evaluate(() => document.getElementById('waiting-text').textContent)).toMatch(/coming/);
    const [x, y, w, h] = index.first.draw.find(d => d.picture === 'Play_btn.png').box;
    const backing = await page.evaluate(() => [document.getElementById('game').width, document.getElementById('game').height]);
    const { width } = page.viewportSize();
    const fit = frameFit(backing[0], backing[1], index.first.frame);
    const css = width / backing[0];
    await tapAt(page, { x: (fit.left + (x + w / 2) * fit.scale) * css, y: (fit.top + (y + h / 2) * fit.scale) * css });
    expect(await page.evaluate(() => window.veltrane.firstFrameAt)).toBe(0);
    await firstFrame(page);
    const hook = await page.evaluate(() => ({ title: window.veltrane.titleImage, game: window.veltrane.firstFrameImage,
      shown: window.veltrane.titleShownAt, first: window.veltrane.firstFrameAt }));
    expect(hook.title && hook.game).toBeTruthy();
    // The game's first frame is what the page drew: the page decodes each picture at the
    // size it is drawn, so their edges are resampled a little otherwise (about 0.2 % of
    // the pixels on the phone); a picture a unit or two out of place is ten times that.
    const off = await differing(page, hook.title, hook.game, 24);
    expect(off).toBeLessThan(0.005);
    // PLAY's tap reached the game, once: the case selection, whose pack may keep it a while.
    await expect.poll(() => runningScene(page), { timeout: 30_000 }).toBe('Level_Screen');
    expect(await page.evaluate(() => window.veltrane.keptTaps)).toBe(1);
    await expect.poll(() => page.evaluate(() => document.getElementById('waiting').classList.contains('shown')), { timeout: 30_000 }).toBe(false);
    info.annotations.push({ type: 'title', description: `shown at ${hook.shown.toFixed(0)} ms, the game's first frame at ${hook.first.toFixed(0)} ms, ${off} of the pixels apart` });

    // The game left the fingerprint of its first frame, the one the site's list has (the
    // wasm engine's and the native runner's): the next start draws the title again, saved
    // settings or not.
    const site = await page.evaluate(() => JSON.parse(/const SITE = (\{.*\});/.exec(document.documentElement.innerHTML)[1]).first.fingerprint);
    expect(await page.evaluate(() => localStorage.getItem('veltrane-first-frame'))).toBe(site);
    expect(await page.evaluate(() => localStorage.getItem('veltrane-settings'))).not.toBe(null);
    await page.reload();
    await firstFrame(page);
    expect(await page.evaluate(() => window.veltrane.drawsTitle)).toBe(true);
    // A game that last drew another first frame (another version's title, say): the game
    // draws the title, and leaves this one's fingerprint for the next start.
    await page.evaluate(() => localStorage.setItem('veltrane-first-frame', 'another'));
    await page.reload();
    await firstFrame(page);
    expect(await page.evaluate(() => [window.veltrane.drawsTitle, window.veltrane.titleShownAt || 0])).toEqual([false, 0]);
    expect(await page.evaluate(() => localStorage.getItem('veltrane-first-frame'))).toBe(site);
  } finally {
    server.close();
  }
});

test.describe('without the service worker, whose tries the page\'s route does not see', () => {
  test.use({ serviceWorkers: 'block' });
  test('a first pack that cannot come is said, not waited for in silence', async ({ page }, info) => {
    test.skip(info.project.name !== 'desktop', 'the same on every device');
    const index = JSON.parse(/const SITE = (\{.*\});/.exec(readFileSync(site + '/index.html', 'utf8'))[1]);
    await page.route('**/' + index.packs[0].url, route => route.abort());
    await page.goto('/');
    // The cover says so after a bounded number of tries, and offers another.
    await expect(page.locator('#loading-text')).toHaveText(/^The game could not load its files/, { timeout: 30_000 });
    await expect(page.locator('#loading-again')).toBeVisible();
  });
});
