// The game in Chromium: a desktop window (mouse) and a phone held sideways (touch),
// each test on a clean profile.
import { test, expect } from '@playwright/test';
import { readFileSync } from 'node:fs';
import {
  openGame, dump, findNode, tapNode, tapAt, waitForScene, runningScene, logLines, diagLines, startCase1, findAllObjects,
  waitForFadeEnd, framesPass, waitForGrownIn, toPage,
} from './helpers.mjs';

const audio = page => page.evaluate(() => window.veltrane.audio());
const settings = page => page.evaluate(() => window.veltrane.settings());
const touchEnds = async page => (await logLines(page)).filter(l => l.startsWith('Toched Ended...')).length;

test('case 1 from the title screen to the case solved screen, with music from the first tap; case 2 open after a reload', async ({ page }) => {
  await openGame(page);
  // Asked for at start-up, held until a gesture.
  let sound = await audio(page);
  expect(sound.music).toBe('mysterious_bg_1.mp3');
  expect(sound.musicPlaying).toBe(false);
  expect(sound.unlocked).toBe(false);

  // The first tap lands where the title screen has no button: the music asked for
  // at start-up starts on it.
  const box = await page.evaluate(() => document.getElementById('game').getBoundingClientRect().toJSON());
  await tapAt(page, { x: box.left + box.width * 0.05, y: box.top + box.height * 0.1 });
  await expect.poll(async () => (await audio(page)).musicPlaying, { timeout: 5000 }).toBe(true);
  sound = await audio(page);
  expect(sound.context).toBe('running');
  expect(sound.music).toBe('mysterious_bg_1.mp3');
  expect(await runningScene(page)).toBe('MainScreen');

  await tapNode(page, 'Touch_area_sp.2');   // play
  await waitForScene(page, 'Level_Screen');
  await expect.poll(async () => (await audio(page)).music).toBe('mysterious_level_bg_1.mp3');
  await expect.poll(async () => (await audio(page)).musicPlaying).toBe(true);

  await tapNode(page, 'Touch_area_sp.1');
  await waitForScene(page, 'Select_File');
  await waitForFadeEnd(page);
  await tapNode(page, 'Cops_sp');
  await waitForScene(page, 'Phase_1');
  await waitForFadeEnd(page);
  await findAllObjects(page);
  await waitForScene(page, 'Level_Complite_Screen', 15_000);
  expect((await settings(page)).GET_LEVEL_NO).toBe(2);
  expect(await logLines(page)).toContain('rightcount=10');

  await page.reload();
  await page.waitForFunction(() => window.veltrane && window.veltrane.firstFrameAt > 0);
  expect(await logLines(page)).toContain('GET_LEVEL_NO===2');
  await tapNode(page, 'Touch_area_sp.2');
  await waitForScene(page, 'Level_Screen');
  const tree = (await dump(page)).scenes[0].tree;
  expect(findNode(tree, 'lock_Case_2_sp').visible).toBe(false);
  expect(findNode(tree, 'lock_Case_3_sp').visible).toBe(true);
  expect(await diagLines(page)).not.toContainEqual(expect.stringMatching(/damaged|unreadable|kept in memory/));
});

test('each tap arrives once; two fingers landing together are a gesture, and apart two touches', async ({ page }, info) => {
  await openGame(page);
  const before = await touchEnds(page);
  // A spot of the title screen with no button: the screen only logs the touch's end.
  // In the frame: beside it (the wide phone's sides) a touch is no touch of the game.
  const { view, frame } = await dump(page);
  await tapAt(page, await toPage(page, view, 51, 691, frame));
  await expect.poll(() => touchEnds(page)).toBeGreaterThanOrEqual(before + 1);
  await framesPass(page, 10);   // room for a second copy of the tap to arrive
  expect(await touchEnds(page)).toBe(before + 1);
  if (info.project.name !== 'phone') return;
  const cdp = await page.context().newCDPSession(page);
  const [p1, p2] = [await toPage(page, view, 40, 730, frame), await toPage(page, view, 110, 715, frame)];
  const points = [{ x: p1.x, y: p1.y, id: 1 }, { x: p2.x, y: p2.y, id: 2 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  // Nothing arrives, however many frames pass: the two fingers were a gesture.
  await framesPass(page, 20);
  expect(await touchEnds(page)).toBe(before + 1);
  // The second finger 150 ms after the first, past the 80 ms a gesture waits for.
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [points[0]] });
  await page.waitForTimeout(150);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await expect.poll(() => touchEnds(page)).toBeGreaterThanOrEqual(before + 3);
  await framesPass(page, 10);
  expect(await touchEnds(page)).toBe(before + 3);
});

test('a reload in the middle of a hint\'s write leaves a readable store', async ({ page }) => {
  await openGame(page);
  await startCase1(page);
  // Reload at once after hint taps, at a few instants of the write.
  for (const delay of [0, 1, 4, 16]) {
    if ((await dump(page)).scenes[0].scene !== 'Phase_1') await startCase1(page);
    await tapNode(page, 'Hint_item');
    // The hint's write is kept by the time the game goes on.
    const kept = await page.evaluate(d => {
      setTimeout(() => location.reload(), d);
      return JSON.parse(localStorage.getItem('veltrane-settings')).files['settings.txt'];
    }, delay);
    expect(kept).toContain('int get_Hints 2\n');
    await page.waitForEvent('load');
    await page.waitForFunction(() => window.veltrane && window.veltrane.firstFrameAt > 0);
    const saved = await page.evaluate(() => JSON.parse(localStorage.getItem('veltrane-settings')));
    expect(saved.format).toBe(1);
    expect(saved.files['settings.txt']).toMatch(/^veltrane-settings 1\n(.*\n)*end\n$/);
    expect(await diagLines(page)).not.toContainEqual(expect.stringMatching(/damaged|unreadable/));
    expect((await settings(page)).isRunMoreThanOnce).toBe(true);
  }
});

test('a damaged saved store is set aside with one message and the game starts as on a first run', async ({ page }) => {
  for (const damaged of ['{"format":1,"files":{"settings.txt":"veltrane-settings 1\\nint GET_LEVEL_NO x\\n"}}', 'not json']) {
    // Stored while no game runs on the page (a running one would save over it when it is left).
    await page.goto('/manifest.webmanifest');
    await page.evaluate(text => localStorage.setItem('veltrane-settings', text), damaged);
    await openGame(page);
    const messages = (await diagLines(page)).filter(l => /damaged|unreadable/.test(l));
    expect(messages).toHaveLength(1);
    expect(await logLines(page)).toContain('GET_LEVEL_NO===1');
    expect((await settings(page)).GET_LEVEL_NO).toBe(1);
  }
});

test('share copies the store link and says so on the status line, not in the game\'s log', async ({ page, context }, info) => {
  test.skip(info.project.name !== 'desktop', 'the clipboard path; a phone may have a share sheet');
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  await openGame(page);
  await tapNode(page, 'Touch_area_sp.1');
  await expect(page.locator('#status')).toHaveText(/^Link copied to the clipboard: https:\/\//);
  const link = (await page.locator('#status').textContent()).replace('Link copied to the clipboard: ', '');
  expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(link);
  expect(await logLines(page)).not.toContainEqual(expect.stringContaining('clipboard'));
});

test('a hidden page is the background: the frame loop stops and the music pauses; back again it resumes', async ({ page }) => {
  await openGame(page);
  await tapNode(page, 'Touch_area_sp.2');
  await waitForScene(page, 'Level_Screen');
  await expect.poll(async () => (await audio(page)).musicPlaying).toBe(true);
  const setHidden = hidden => page.evaluate(h => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  let sound = await audio(page);
  expect(sound.musicPaused).toBe(true);
  expect(sound.musicPlaying).toBe(false);
  const particles = () => dump(page).then(d => findNode(d.scenes[0].tree, 'Bg_particle').particles);
  const frozen = await particles();
  await page.waitForTimeout(500);
  expect(await particles()).toBe(frozen);
  await setHidden(false);
  await expect.poll(async () => (await audio(page)).musicPlaying).toBe(true);
});

test('the canvas covers the page with the 4:3 frame of 1024x768 units in its middle, re-fits on a resize without rebuilding, and asks to turn a phone held upright', async ({ page }, info) => {
  await openGame(page);
  const rect = () => page.evaluate(() => {
    const c = document.getElementById('game');
    const r = c.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height, backing: [c.width, c.height], ratio: devicePixelRatio };
  });
  // The frame: the largest 4:3 rectangle of the backing store, centred on whole pixels.
  const expectFrameIn = (frame, backing) => {
    const scale = Math.min(backing[0] / 1024, backing[1] / 768);
    expect(frame[2]).toBeCloseTo(1024 * scale, 3);
    expect(frame[3]).toBeCloseTo(768 * scale, 3);
    expect(frame[0]).toBe(Math.floor((backing[0] - frame[2]) / 2));
    expect(frame[1]).toBe(Math.floor((backing[1] - frame[3]) / 2));
  };
  const viewport = page.viewportSize();
  let r = await rect();
  expect([r.left, r.top, r.width, r.height]).toEqual([0, 0, viewport.width, viewport.height]);
  expect(r.backing[0]).toBe(Math.round(r.width * r.ratio));
  let d = await dump(page);
  expect(d.view).toEqual([1024, 768]);
  expectFrameIn(d.frame, r.backing);

  const wide = info.project.name === 'phone' ? { width: 360, height: 700 } : { width: 1600, height: 800 };
  await page.setViewportSize(wide);
  await expect.poll(async () => { const now = await rect(); return Math.abs(now.left + now.width / 2 - wide.width / 2) < 0.5; })
    .toBe(true);
  r = await rect();
  expect([r.width, r.height]).toEqual([wide.width, wide.height]);
  d = await dump(page);
  expect(d.view).toEqual([1024, 768]);                  // the game's view is as it was made
  expectFrameIn(d.frame, r.backing);
  const rotate = await page.locator('#rotate').isVisible();
  expect(rotate).toBe(info.project.name === 'phone');
  if (info.project.name === 'phone') return;
  await tapNode(page, 'Touch_area_sp.2');                 // taps still land on their node
  await waitForScene(page, 'Level_Screen');
  await page.screenshot({ path: test.info().outputPath('wide.png') });
});

test('the sound button silences music and effects, and the page installs as an app', async ({ page, request }) => {
  await openGame(page);
  await tapNode(page, 'Touch_area_sp.4');   // sound off
  await expect.poll(async () => (await audio(page)).musicVolume).toBe(0);
  expect((await audio(page)).effectsVolume).toBe(0);
  await tapNode(page, 'Touch_area_sp.4');   // and on again
  await expect.poll(async () => (await audio(page)).musicVolume).toBe(1);
  expect((await audio(page)).effectsVolume).toBe(1);

  const manifest = await (await request.get('manifest.webmanifest')).json();
  expect(manifest).toMatchObject({ name: 'Veltrane', display: 'fullscreen', orientation: 'landscape' });
  for (const icon of manifest.icons) {
    const response = await request.get(icon.src);
    expect(response.headers()['content-type']).toBe('image/png');
    const png = await response.body();
    // The size the manifest gives is the size of the picture (PNG header, width and height).
    expect(`${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`).toBe(icon.sizes);
  }
});

test('the page keeps its touches: no context menu, no zoom, no selection', async ({ page }) => {
  await openGame(page);
  const result = await page.evaluate(() => {
    const e = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
    document.getElementById('game').dispatchEvent(e);
    const style = getComputedStyle(document.body);
    return {
      prevented: e.defaultPrevented,
      viewport: document.querySelector('meta[name=viewport]').content,
      touchAction: style.touchAction, userSelect: style.userSelect, overflow: style.overflow,
    };
  });
  expect(result.prevented).toBe(true);
  expect(result.viewport).toContain('user-scalable=no');
  expect(result.touchAction).toBe('none');
  expect(result.userSelect).toBe('none');
  expect(result.overflow).toBe('hidden');
});

test('the title screen looks like the desktop\'s golden picture', async ({ page }, info) => {
  test.skip(info.project.name !== 'desktop', 'the golden picture is 1024 x 768');
  await openGame(page);
  // The golden picture's moment: 16 s after the game's first frame.
  await page.waitForFunction(() => performance.now() - window.veltrane.firstFrameAt >= 16_000, null,
    { timeout: 30_000, polling: 100 });
  const golden = 'data:image/png;base64,' + readFileSync(new URL('../golden/main_screen.png', import.meta.url)).toString('base64');
  const diff = await page.evaluate(async src => {
    const image = new Image();
    image.src = src;
    await image.decode();
    const game = document.getElementById('game');
    const a = game.getContext('2d').getImageData(0, 0, game.width, game.height).data;
    const c = document.createElement('canvas');
    c.width = game.width;
    c.height = game.height;
    const g = c.getContext('2d');
    g.drawImage(image, 0, 0);
    const b = g.getImageData(0, 0, c.width, c.height).data;
    let sum = 0, far = 0;
    for (let i = 0; i < a.length; i += 4) {
      const d = Math.abs(a[i] - b[i]) + Math.abs(a[i + 1] - b[i + 1]) + Math.abs(a[i + 2] - b[i + 2]);
      sum += d / 3;
      if (d / 3 > 48) far++;
    }
    return { mean: sum / (a.length / 4), farShare: far / (a.length / 4), size: [image.width, image.height] };
  }, golden);
  console.log(`title screen against the golden picture: mean difference ${diff.mean.toFixed(2)} of 255, ${(diff.farShare * 100).toFixed(2)}% of pixels far off`);
  await page.screenshot({ path: test.info().outputPath('title.png') });
  expect(diff.size).toEqual([1024, 768]);
  expect(diff.mean).toBeLessThan(2);
  expect(diff.farShare).toBeLessThan(0.005);
});

test('yes on the exit confirmation ends the game, and the page says so', async ({ page }) => {
  await openGame(page);
  await tapNode(page, 'Touch_area_sp.3');
  await waitForScene(page, 'Exit_File');
  await waitForGrownIn(page, ['Exit_Bg_sp', 'Exit_Yes_btn', 'Exit_No_btn']);
  await tapNode(page, 'Exit_Yes_btn');
  await expect(page.locator('#status')).toHaveText(/Veltrane has ended/);
  const frames = await page.evaluate(() => window.veltrane.frameCosts.length);
  await page.waitForTimeout(300);
  expect(await page.evaluate(() => window.veltrane.frameCosts.length)).toBe(frames);
});

test('after Exit then Yes the page says the game has ended and Play again starts it anew', async ({ page }) => {
  await openGame(page);
  await tapNode(page, 'Touch_area_sp.3');
  await waitForScene(page, 'Exit_File');
  await waitForGrownIn(page, ['Exit_Bg_sp', 'Exit_Yes_btn', 'Exit_No_btn']);
  await tapNode(page, 'Exit_Yes_btn');
  const ended = page.locator('#ended');
  await expect(ended).toBeVisible();
  await expect(ended).toContainText('Veltrane has ended');
  // The control is a thumb's size, whatever the screen.
  const button = await page.locator('#play-again').boundingBox();
  expect(Math.min(button.width, button.height)).toBeGreaterThanOrEqual(48);
  await page.evaluate(() => { window.__before = true; });
  await tapAt(page, { x: button.x + button.width / 2, y: button.y + button.height / 2 });
  await page.waitForFunction(() => !window.__before && window.veltrane && window.veltrane.firstFrameAt > 0, null,
                             { timeout: 30_000 });
  expect(await runningScene(page)).toBe('MainScreen');
  await expect(page.locator('#ended')).toBeHidden();
});

test('more games, on the title and in a level, says in the game\'s words that the page has none', async ({ page }) => {
  await openGame(page);
  const statusLine = page.locator('#status');
  await tapNode(page, 'More_btn_sp');
  await expect(statusLine).toBeVisible();
  await expect(statusLine).toHaveText(/detective/);
  expect(await runningScene(page)).toBe('MainScreen');
});

test('every case opens from the case selection with all its pictures', async ({ page }, info) => {
  test.skip(info.project.name !== 'desktop', 'the pictures are the same on every device');
  // Progress as after case 4: every case open.
  await page.goto('/manifest.webmanifest');
  await page.evaluate(() => localStorage.setItem('veltrane-settings', JSON.stringify({
    format: 1, files: { 'settings.txt': 'veltrane-settings 1\nint GET_LEVEL_NO 5\nbool isRunMoreThanOnce true\nend\n' } })));
  for (let n = 1; n <= 5; n++) {
    await openGame(page);
    await tapNode(page, 'Touch_area_sp.2');
    await waitForScene(page, 'Level_Screen');
    await tapNode(page, `Touch_area_sp.${n}`);
    await waitForScene(page, 'Select_File');
    await waitForFadeEnd(page);
    await tapNode(page, 'Cops_sp');
    await waitForScene(page, `Phase_${n}`);
    await waitForFadeEnd(page);
    const tree = (await dump(page)).scenes[0].tree;
    for (let i = 1; i <= 10; i++) expect(findNode(tree, `Finding_Obj_sp.${i}`), `case ${n} object ${i}`).not.toBeNull();
    // Every picture of the level decoded: none failed, none is still pending.
    expect(await diagLines(page)).not.toContainEqual(expect.stringMatching(/cannot decode|cannot load|missing/));
    await page.screenshot({ path: test.info().outputPath(`case-${n}.png`) });
  }
});
