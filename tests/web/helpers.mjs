// Reaching the game's nodes from a test: the page's hook returns the same tree as the
// runner's dump, so a test taps the centre of a node's box the way a player would.
import { expect } from '@playwright/test';

export async function openGame(page) {
  await page.goto('/');
  await page.waitForFunction(() => window.veltrane && window.veltrane.firstFrameAt > 0, null, { timeout: 30_000 });
}

export async function dump(page) {
  return page.evaluate(() => window.veltrane.dump());
}

export function findNode(tree, name) {
  if (tree.name === name) return tree;
  for (const child of tree.children) {
    const found = findNode(child, name);
    if (found) return found;
  }
  return null;
}

export async function runningScene(page) {
  return (await dump(page)).scenes[0].scene;
}

// Waits until the running scene is of this class (scene changes and fades take time).
export async function waitForScene(page, className, timeout = 10_000) {
  await expect.poll(() => runningScene(page), { timeout }).toBe(className);
}

// Waits for the end of a scene change's fade (no touch begins during one) and for every
// picture the scene named to have decoded (the page draws it only then).
export async function waitForFadeEnd(page, timeout = 10_000) {
  const settled = async () => { const d = await dump(page); return !d.fading && d.picturesPending === 0; };
  await expect.poll(settled, { timeout }).toBe(true);
}

// Waits until the game has drawn this many more frames: time for a touch, or a second
// copy of one, to reach the game, which takes touches at the start of a frame.
export async function framesPass(page, count) {
  const frames = () => page.evaluate(() => window.veltrane.frameCosts.length);
  const start = await frames();
  await expect.poll(frames).toBeGreaterThanOrEqual(start + count);
}

// Waits until the grow-in of every named node of the running scene has ended at its full size.
export async function waitForGrownIn(page, names, timeout = 5_000) {
  const scales = async () => {
    const tree = (await dump(page)).scenes[0].tree;
    return names.map(name => { const node = findNode(tree, name); return node ? [node.sx, node.sy] : null; });
  };
  await expect.poll(scales, { timeout }).toEqual(names.map(() => [1, 1]));
}

// Page coordinates (CSS pixels) of a point in view units (y up), through the frame the
// game fitted into the canvas (in the canvas's backing pixels).
export async function toPage(page, view, x, y, frame) {
  const rect = await page.evaluate(() => {
    const c = document.getElementById('game');
    const r = c.getBoundingClientRect();
    return { left: r.left, top: r.top, css: r.width / c.width };
  });
  if (!frame) frame = (await dump(page)).frame;
  const [left, top, width, height] = frame;
  return { x: rect.left + (left + (x / view[0]) * width) * rect.css,
           y: rect.top + (top + ((view[1] - y) / view[1]) * height) * rect.css };
}

// A tap at the centre of the named node of the running scene: a touch on a phone,
// a mouse click on a desktop.
export async function tapNode(page, name) {
  const { view, frame, scenes } = await dump(page);
  const node = findNode(scenes[0].tree, name);
  expect(node, `node ${name} on ${scenes[0].scene}`).not.toBeNull();
  const [x0, y0, x1, y1] = node.box;
  const at = await toPage(page, view, (x0 + x1) / 2, (y0 + y1) / 2, frame);
  await tapAt(page, at);
  return node;
}

// The last shown node of that name (a popup shown again adds its nodes anew).
export function findShown(tree, name, found = null) {
  if (tree.name === name && tree.visible) found = tree;
  for (const child of tree.children) found = findShown(child, name, found);
  return found;
}

// A tap on the last shown node of that name.
export async function tapShown(page, name) {
  const d = await dump(page);
  const node = findShown(d.scenes[0].tree, name);
  expect(node, `a shown ${name} on ${d.scenes[0].scene}`).not.toBeNull();
  const [x0, y0, x1, y1] = node.box;
  await tapAt(page, await toPage(page, d.view, (x0 + x1) / 2, (y0 + y1) / 2, d.frame));
}

export async function tapAt(page, at) {
  const hasTouch = await page.evaluate(() => navigator.maxTouchPoints > 0);
  if (hasTouch) {
    await page.touchscreen.tap(at.x, at.y);
  } else {
    await page.mouse.click(at.x, at.y);
  }
}

export async function logLines(page) {
  return page.evaluate(() => window.veltrane.messages.filter(m => m.kind === 'log').map(m => m.text));
}

export async function diagLines(page) {
  return page.evaluate(() => window.veltrane.messages.filter(m => m.kind === 'diag').map(m => m.text));
}

// From the title screen to the first case's level: play, case 1, police.
export async function startCase1(page) {
  await startCase(page, 1);
}

// Case n from the title screen; it must be open (openAllCases before the page loads).
export async function startCase(page, n) {
  await tapNode(page, 'Touch_area_sp.2');
  await waitForScene(page, 'Level_Screen');
  await tapNode(page, `Touch_area_sp.${n}`);
  await waitForScene(page, 'Select_File');
  await waitForFadeEnd(page);
  await tapNode(page, 'Cops_sp');
  await waitForScene(page, `Phase_${n}`);
  await waitForFadeEnd(page);
}

// Progress as after case 4: every case open. Call it before openGame.
export async function openAllCases(page) {
  await page.goto('/manifest.webmanifest');
  await page.evaluate(() => localStorage.setItem('veltrane-settings', JSON.stringify({
    format: 1, files: { 'settings.txt': 'veltrane-settings 1\nint GET_LEVEL_NO 5\nbool isRunMoreThanOnce true\nend\n' } })));
}

// The ten objects of case 1 in their order; 6 to 10 open as 1 to 5 are found.
export async function findAllObjects(page) {
  for (let i = 1; i <= 10; i++) {
    await tapNode(page, `Finding_Obj_sp.${i}`);
    await expect.poll(() => logLines(page)).toContain(`rightcount=${i}`);
  }
}
