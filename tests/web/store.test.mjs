// The page's saved settings with more than one tab, damaged items and refused storage.
import { test, expect } from '@playwright/test';
import { openGame, tapNode, waitForScene, logLines, diagLines, startCase, startCase1, findAllObjects } from './helpers.mjs';

const key = 'veltrane-settings';
const savedItem = page => page.evaluate(k => localStorage.getItem(k), key);
const savedFile = async page => JSON.parse(await savedItem(page)).files['settings.txt'];
const savedInt = async (page, name) => {
  const found = (await savedFile(page)).match(new RegExp(`^int ${name} (-?\\d+)$`, 'm'));
  return found ? Number(found[1]) : undefined;
};
const setHidden = (page, hidden) => page.evaluate(h => {
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
  document.dispatchEvent(new Event('visibilitychange'));
}, hidden);
// Stored while no game runs on the page.
const store = async (page, text) => {
  await page.goto('/manifest.webmanifest');
  await page.evaluate(([k, t]) => localStorage.setItem(k, t), [key, text]);
};

test('a tab left open never rolls back the case another tab solved, and saves only what it changed', async ({ page, context }, info) => {
  test.skip(info.project.name !== 'desktop', 'the same store on every device');
  await openGame(page);
  const other = await context.newPage();
  await openGame(other);
  // A tab behind another draws no frames: each plays in front.
  await page.bringToFront();
  await startCase1(page);
  await findAllObjects(page);
  await waitForScene(page, 'Level_Complite_Screen', 15_000);
  expect(await savedInt(page, 'GET_LEVEL_NO')).toBe(2);

  // The untouched tab goes to the background and comes back: no write of what it loaded.
  const before = await savedItem(page);
  await setHidden(other, true);
  await setHidden(other, false);
  expect(await savedItem(page)).toBe(before);

  // It plays (its own writes land) and still keeps the case the first tab opened.
  await other.bringToFront();
  await startCase1(other);
  await tapNode(other, 'Hint_item');
  await expect.poll(() => savedInt(page, 'get_Hints')).toBe(2);
  expect(await savedInt(page, 'GET_LEVEL_NO')).toBe(2);
  await setHidden(other, true);
  await other.close({ runBeforeUnload: true });
  expect(await savedInt(page, 'GET_LEVEL_NO')).toBe(2);

  const next = await context.newPage();
  await openGame(next);
  expect(await logLines(next)).toContain('GET_LEVEL_NO===2');
});

test('a tab behind never lowers the progress of a tab ahead, whichever of them saves last', async ({ page, context }, info) => {
  test.skip(info.project.name !== 'desktop', 'the same store on every device');
  const progress = n => JSON.stringify({ format: 1, files: {
    'settings.txt': `veltrane-settings 1\nbool isRunMoreThanOnce true\nint GET_LEVEL_NO ${n}\nend\n` } });
  const solve = async (tab, n) => {
    await tab.bringToFront();
    await startCase(tab, n);
    await findAllObjects(tab);
    await waitForScene(tab, 'Level_Complite_Screen', 15_000);
  };

  // The tab behind saves last: still at 2, it picks case 1 (saves of its own) after the
  // tab ahead solved case 2, then solves case 1, which stores 2.
  await store(page, progress(2));
  await openGame(page);
  const ahead = await context.newPage();
  await openGame(ahead);
  await solve(ahead, 2);
  expect(await savedInt(page, 'GET_LEVEL_NO')).toBe(3);
  await page.bringToFront();
  await startCase1(page);
  expect(await savedInt(page, 'Select_Level')).toBe(1);
  await findAllObjects(page);
  await waitForScene(page, 'Level_Complite_Screen', 15_000);
  expect(await logLines(page)).toContain('GET_LEVEL_NO===2');
  expect(await savedInt(page, 'GET_LEVEL_NO')).toBe(3);
  await ahead.close({ runBeforeUnload: true });

  // The tab ahead saves last: both at 3, one replays case 1 (storing 2 over its own 3),
  // then the other solves case 3.
  await store(page, progress(3));
  await openGame(page);
  const solving = await context.newPage();
  await openGame(solving);
  await solve(page, 1);
  expect(await savedInt(page, 'GET_LEVEL_NO')).toBe(2);
  await solve(solving, 3);
  expect(await savedInt(page, 'GET_LEVEL_NO')).toBe(4);

  const next = await context.newPage();
  await openGame(next);
  expect(await logLines(next)).toContain('GET_LEVEL_NO===4');
});

test('saved items that cannot be read are set aside whole, and the game starts as on a first run', async ({ page }) => {
  const progress = 'veltrane-settings 1\nbool isRunMoreThanOnce true\nint GET_LEVEL_NO 3\nend\n';
  for (const [what, item] of [
    ['a file named ""', JSON.stringify({ format: 1, files: { '': 'x', 'settings.txt': progress } })],
    ['a file named "a/b"', JSON.stringify({ format: 1, files: { 'a/b': 'x', 'settings.txt': progress } })],
    ['a file that is not text', JSON.stringify({ format: 1, files: { 'settings.txt': 5 } })],
    ['a character past U+00FF', JSON.stringify({ format: 1, files: { 'settings.txt': progress + '\u0100' } })],
    ['format 2', JSON.stringify({ format: 2, files: { 'settings.txt': progress } })],
  ]) {
    await store(page, item);
    await openGame(page);
    const messages = (await diagLines(page)).filter(l => /damaged|unreadable/.test(l));
    expect(messages, what).toHaveLength(1);
    expect(await logLines(page), what).toContain('GET_LEVEL_NO===1');
    expect(await page.evaluate(k => localStorage.getItem(k + '.damaged'), key), what).toBe(item);
    expect(await savedInt(page, 'GET_LEVEL_NO'), what).toBe(1);
  }
});

test('a large set-aside copy is kept once beside the progress, not saved again with every write', async ({ page }) => {
  const damaged = 'x'.repeat(2 * 1024 * 1024);
  await store(page, JSON.stringify({ format: 1, files: {
    'settings.txt': 'veltrane-settings 1\nbool isRunMoreThanOnce true\nint GET_LEVEL_NO 3\nend\n',
    'settings.txt.damaged': damaged } }));
  await openGame(page);
  await startCase1(page);
  await tapNode(page, 'Hint_item');
  await expect.poll(() => savedInt(page, 'get_Hints')).toBe(2);
  const item = JSON.parse(await savedItem(page));
  expect(Object.keys(item.files)).toEqual(['settings.txt']);
  expect(await savedInt(page, 'GET_LEVEL_NO')).toBe(3);
  const aside = JSON.parse(await page.evaluate(k => localStorage.getItem(k + '.damaged'), key));
  expect(aside.files['settings.txt.damaged']).toBe(damaged);
  expect(await diagLines(page)).not.toContainEqual(expect.stringMatching(/refused|full|no room/));
});

test('storage that refuses every write is reported once, in the log and to the player', async ({ page }) => {
  await page.addInitScript(() => {
    Storage.prototype.setItem = function () { throw new DOMException('full', 'QuotaExceededError'); };
  });
  await openGame(page);
  await expect(page.locator('#status')).toHaveText(/progress can't be saved/);
  await startCase1(page);
  for (let i = 0; i < 3; i++) {
    await tapNode(page, 'Hint_item');
    await page.waitForTimeout(300);
  }
  const refusals = (await diagLines(page)).filter(l => /refused|full/.test(l));
  expect(refusals).toHaveLength(1);
  expect((await page.evaluate(() => window.veltrane.settings())).get_Hints).toBeLessThan(3);
});

test('a save that fails again after saving worked once more is told to the player again', async ({ page }) => {
  await page.addInitScript(() => {
    window.refuseSaves = true;
    const setItem = Storage.prototype.setItem;
    Storage.prototype.setItem = function (...args) {
      if (window.refuseSaves) throw new DOMException('full', 'QuotaExceededError');
      return setItem.apply(this, args);
    };
    // Every text the status line shows, in order.
    window.statusTexts = [];
    document.addEventListener('DOMContentLoaded', () => {
      const line = document.getElementById('status');
      new MutationObserver(() => window.statusTexts.push(line.textContent)).observe(line, { childList: true, characterData: true, subtree: true });
    });
  });
  const told = () => page.evaluate(() => window.statusTexts.filter(t => /progress can't be saved/.test(t)).length);
  const toldSaved = () => page.evaluate(() => window.statusTexts.filter(t => /saved again/.test(t)).length);
  await openGame(page);
  await expect.poll(told).toBe(1);
  await startCase1(page);

  await page.evaluate(() => { window.refuseSaves = false; });
  await tapNode(page, 'Hint_item');
  await expect.poll(toldSaved).toBe(1);
  expect(await savedInt(page, 'get_Hints')).toBe(2);

  await page.evaluate(() => { window.refuseSaves = true; });
  await page.waitForTimeout(300);
  await tapNode(page, 'Hint_item');
  await expect.poll(told).toBe(2);
  await expect(page.locator('#status')).toHaveText(/progress can't be saved/);
  expect((await diagLines(page)).filter(l => /refused|full/.test(l))).toHaveLength(2);
});
