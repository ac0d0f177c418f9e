// Back on the page (Escape and the history's back, which a phone's back gesture is),
// the pause when the player cannot play (a hidden tab, a lost focus, the
// turn-your-phone prompt),
// fullscreen and the screen's wake lock.
import { test, expect } from '@playwright/test';
import {
  openGame, dump, findNode, tapNode, tapAt, waitForScene, runningScene, logLines, startCase1, findAllObjects,
  waitForFadeEnd, framesPass, waitForGrownIn,
} from './helpers.mjs';

// Records what the page asks of the browser: wake lock requests and releases, and
// fullscreen requests. Installed before the page's own scripts run. The wake lock
// requests are answered in turn by answers ('grant', 'refuse' as WebKit does when the
// last tap was a while ago, 'throw' as some browsers do), then granted.
async function recordRequests(page, answers = []) {
  await page.addInitScript(answers => {
    const log = window.__requests = [];
    const lock = {
      request(type) {
        log.push('lock ' + type);
        const answer = answers.shift() || 'grant';
        if (answer === 'throw') throw new DOMException('Wake lock is not available here', 'NotSupportedError');
        if (answer === 'refuse') return Promise.reject(new DOMException('Wake lock requires a recent gesture', 'NotAllowedError'));
        const sentinel = new EventTarget();
        sentinel.released = false;
        sentinel.release = () => { sentinel.released = true; log.push('release'); return Promise.resolve(); };
        return Promise.resolve(sentinel);
      },
    };
    Object.defineProperty(Navigator.prototype, 'wakeLock', { configurable: true, get: () => lock });
    const ask = Element.prototype.requestFullscreen;
    Element.prototype.requestFullscreen = function (options) {
      log.push('fullscreen');
      return ask ? ask.call(this, options).catch(() => {}) : Promise.resolve();
    };
  }, answers);
}
const requests = page => page.evaluate(() => window.__requests.slice());

const setHidden = (page, hidden) => page.evaluate(h => {
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
  document.dispatchEvent(new Event('visibilitychange'));
}, hidden);

async function clock(page) {
  return findNode((await dump(page)).scenes[0].tree, 'Time_Count_lbl').text;
}

// The pause popup is open while its Resume is on the screen (closing moves it far off).
async function pausePopupOpen(page) {
  const { view, scenes } = await dump(page);
  const resume = findNode(scenes[0].tree, 'Pause_Resume_item');
  return !!resume && resume.box[0] < view[0] && resume.box[1] < view[1];
}

const historyBack = page => page.evaluate(() => history.back());
const escape = page => page.keyboard.press('Escape');

test('Escape and the history\'s back go back on every screen, and back never leaves the page', async ({ page }) => {
  await openGame(page);
  await page.evaluate(() => { window.__samePage = true; });
  const url = page.url();
  const arrive = async scene => { await waitForScene(page, scene); await waitForFadeEnd(page); };

  await escape(page);
  await arrive('Exit_File');
  await waitForGrownIn(page, ['Exit_Bg_sp', 'Exit_Yes_btn', 'Exit_No_btn']);
  await historyBack(page);                          // No
  await arrive('MainScreen');
  await tapNode(page, 'Touch_area_sp.2');           // play
  await arrive('Level_Screen');
  await historyBack(page);                          // the title at once
  await arrive('MainScreen');
  await tapNode(page, 'Touch_area_sp.2');
  await arrive('Level_Screen');
  await tapNode(page, 'Touch_area_sp.1');           // case 1
  await arrive('Select_File');
  await escape(page);                               // the case selection, through its fade
  await waitForScene(page, 'Level_Screen');
  expect((await dump(page)).fading).toBe(true);
  await waitForFadeEnd(page);
  await tapNode(page, 'Touch_area_sp.1');
  await arrive('Select_File');
  await tapNode(page, 'Cops_sp');
  await arrive('Phase_1');
  await historyBack(page);                          // the pause popup
  await expect.poll(() => pausePopupOpen(page)).toBe(true);
  await escape(page);                               // its Resume
  await expect.poll(() => pausePopupOpen(page)).toBe(false);
  expect(await runningScene(page)).toBe('Phase_1');

  await findAllObjects(page);
  await arrive('Level_Complite_Screen');
  await framesPass(page, 60);                       // its buttons come in
  await historyBack(page);                          // Home
  await arrive('MainScreen');

  expect(page.url()).toBe(url);
  expect(await page.evaluate(() => window.__samePage)).toBe(true);
  expect((await logLines(page)).filter(l => l === 'Pause_btn_click_Click....')).toHaveLength(1);
});

test('a hidden tab pauses a level: the clock stands until Resume', async ({ page }) => {
  await openGame(page);
  await startCase1(page);
  await framesPass(page, 30);
  await setHidden(page, true);
  const shown = await clock(page);
  await page.waitForTimeout(1500);                 // time away: nothing draws while hidden
  await setHidden(page, false);
  await expect.poll(() => pausePopupOpen(page)).toBe(true);
  await framesPass(page, 150);                     // two and a half seconds shown, paused
  expect(await clock(page)).toBe(shown);
  await tapNode(page, 'Pause_Resume_item');
  await expect.poll(() => clock(page), { timeout: 5000 }).not.toBe(shown);
});

test('losing the window\'s focus pauses a level as a hidden tab does: the clock stands until Resume', async ({ page }) => {
  await openGame(page);
  await startCase1(page);
  await framesPass(page, 30);
  expect(await pausePopupOpen(page)).toBe(false);
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  await expect.poll(() => pausePopupOpen(page)).toBe(true);
  const shown = await clock(page);
  await page.evaluate(() => window.dispatchEvent(new Event('focus')));
  await framesPass(page, 150);                     // focus back: still paused
  expect(await clock(page)).toBe(shown);
  await tapNode(page, 'Pause_Resume_item');
  await expect.poll(() => clock(page), { timeout: 5000 }).not.toBe(shown);
});

test('the turn-your-phone prompt pauses a level: the clock stands until Resume', async ({ page }, info) => {
  test.skip(info.project.name !== 'phone', 'the prompt is a phone\'s');
  await openGame(page);
  await startCase1(page);
  const landscape = page.viewportSize();
  await page.setViewportSize({ width: landscape.height, height: landscape.width });
  await expect(page.locator('#rotate')).toBeVisible();
  await expect.poll(() => pausePopupOpen(page)).toBe(true);
  const shown = await clock(page);
  await framesPass(page, 150);
  expect(await clock(page)).toBe(shown);
  await page.setViewportSize(landscape);
  await expect(page.locator('#rotate')).toBeHidden();
  await framesPass(page, 150);
  expect(await clock(page)).toBe(shown);
  expect(await pausePopupOpen(page)).toBe(true);
  await tapNode(page, 'Pause_Resume_item');
  await expect.poll(() => clock(page), { timeout: 5000 }).not.toBe(shown);
});

test('the wake lock is held while a level is played and released on the pause and a hidden tab', async ({ page }) => {
  await recordRequests(page);
  await openGame(page);
  const locks = async () => (await requests(page)).filter(r => r !== 'fullscreen');
  await framesPass(page, 30);
  expect(await locks()).toEqual([]);
  await startCase1(page);
  await expect.poll(locks).toEqual(['lock screen']);
  await escape(page);                              // the pause popup
  await expect.poll(locks).toEqual(['lock screen', 'release']);
  await escape(page);                              // Resume
  await expect.poll(locks).toEqual(['lock screen', 'release', 'lock screen']);
  await setHidden(page, true);
  await expect.poll(locks).toEqual(['lock screen', 'release', 'lock screen', 'release']);
  await setHidden(page, false);
  await framesPass(page, 30);                      // back, the level waits paused
  expect(await locks()).toEqual(['lock screen', 'release', 'lock screen', 'release']);
});

// A refused or throwing request leaves the level running without the lock, and the
// player's next tap or key asks again (the browser takes that as a gesture).
for (const { answer, next } of [{ answer: 'refuse', next: 'tap' }, { answer: 'throw', next: 'key' }]) {
  test(`a wake lock request that ${answer}s: the level plays on, and the next ${next} asks again`, async ({ page }) => {
    await recordRequests(page, [answer]);
    await openGame(page);
    const locks = async () => (await requests(page)).filter(r => r !== 'fullscreen');
    const held = () => page.evaluate(() => !!(Module.veltraneWakeLock.held && !Module.veltraneWakeLock.held.released));
    await startCase1(page);
    await expect.poll(locks).toEqual(['lock screen']);
    const shown = await clock(page);
    await expect.poll(() => clock(page), { timeout: 5000 }).not.toBe(shown);
    expect(await held()).toBe(false);
    if (next === 'tap') {
      await tapNode(page, 'Finding_Obj_sp.1');
      await expect.poll(() => logLines(page)).toContain('rightcount=1');
    } else {
      await page.keyboard.press('Shift');
    }
    await expect.poll(locks).toEqual(['lock screen', 'lock screen']);
    await expect.poll(held).toBe(true);
    await escape(page);                            // the pause lets go of it, as always
    await expect.poll(locks).toEqual(['lock screen', 'lock screen', 'release']);
    expect(await held()).toBe(false);
  });
}

test('fullscreen: a phone\'s first tap asks for it; a desktop window only through its button', async ({ page }, info) => {
  await recordRequests(page);
  await openGame(page);
  const fullscreens = async () => (await requests(page)).filter(r => r === 'fullscreen').length;
  const box = await page.evaluate(() => document.getElementById('game').getBoundingClientRect().toJSON());
  const button = page.locator('#fullscreen');
  await expect(button).toBeVisible();
  // Outside the frame's middle: in the page's top right corner.
  const at = await button.boundingBox();
  expect(at.x + at.width).toBeGreaterThan(box.left + box.width * 0.9);
  expect(at.y).toBeLessThan(box.top + box.height * 0.1);
  await tapAt(page, { x: box.left + box.width * 0.05, y: box.top + box.height * 0.1 });
  await framesPass(page, 10);
  await tapAt(page, { x: box.left + box.width * 0.06, y: box.top + box.height * 0.1 });
  await framesPass(page, 10);
  expect(await fullscreens()).toBe(info.project.name === 'phone' ? 1 : 0);
  if (await page.evaluate(() => !!document.fullscreenElement)) {
    // Fullscreen needs no button; it is back once fullscreen is left.
    await expect(button).toBeHidden();
    await page.evaluate(() => document.exitFullscreen());
    await expect(button).toBeVisible();
  }
  await button.click();
  await expect.poll(fullscreens).toBe(info.project.name === 'phone' ? 2 : 1);
  expect(await runningScene(page)).toBe('MainScreen');
});
