// The music as it leaves for the speakers, in Chromium: played in pieces, it is the whole
// track's samples, at a join as elsewhere, and a pause keeps its place.
import { test, expect } from '@playwright/test';
import { openGame } from './helpers.mjs';
import { kRecord, kCompare } from './music-listen.mjs';

test.beforeEach(({}, info) => test.skip(info.project.name !== 'desktop', 'the same player on every screen'));

const audio = page => page.evaluate(() => window.veltrane.audio());

async function firstTap(page) {
  await openGame(page);
  await expect.poll(async () => (await audio(page)).musicReady, { timeout: 30_000 }).toBe(true);
  const box = await page.evaluate(() => document.getElementById('game').getBoundingClientRect().toJSON());
  await page.mouse.click(box.left + box.width * 0.05, box.top + box.height * 0.1);
  await expect.poll(async () => (await audio(page)).musicPlaying, { timeout: 5000 }).toBe(true);
}

test('the title\'s music across its first join is the whole track\'s samples: no gap, no step, the crossfade within the decoder\'s settling', async ({ page }) => {
  test.setTimeout(60_000);
  await firstTap(page);
  expect(await page.evaluate(kRecord)).toBe(true);
  // The first join is 6 s into the track; a little over 2 s past it.
  await page.waitForFunction(() => {
    const rec = window.__music;
    return rec.frames / rec.rate > 8.5;
  }, null, { timeout: 20_000, polling: 200 });
  const r = await page.evaluate(kCompare);
  console.log(`first join as played: ${r.joinDiff.toFixed(1)} dB at the join, ${r.elsewhereDiff.toFixed(1)} dB elsewhere, ` +
    `level there ${r.joinDip.toFixed(1)} dB`);
  // Per 1 ms against the track's mean level (measured: -58 dB at the join, the whole
  // track's samples exactly elsewhere; a piece a sample off is about -27 dB throughout).
  expect(r.joinDiff).toBeGreaterThan(-200); // the join was heard
  expect(r.joinDiff).toBeLessThan(-40);
  expect(r.elsewhereDiff).toBeLessThan(-60);
  expect(r.joinDip).toBeGreaterThan(-1);
});

test('a pause keeps the music\'s place and a resume goes on from it', async ({ page }) => {
  await firstTap(page);
  const place = () => page.evaluate(() => new Promise(done => {
    Module.veltraneMusicTap((ctx, node, pieces, trackAt) => done(trackAt(ctx.currentTime)));
  }));
  const setHidden = hidden => page.evaluate(h => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  // Past the first join, so that the resume starts inside a piece that is not the first.
  await expect.poll(place, { timeout: 15_000, intervals: [250] }).toBeGreaterThan(6.5);
  const before = await place();
  await setHidden(true);
  expect((await audio(page)).musicPaused).toBe(true);
  await page.waitForTimeout(1000);
  await setHidden(false);
  await expect.poll(async () => (await audio(page)).musicPlaying).toBe(true);
  const after = await place();
  expect(after).toBeGreaterThan(before - 0.001); // a resume starts on a whole sample
  expect(after - before).toBeLessThan(0.5);
});
