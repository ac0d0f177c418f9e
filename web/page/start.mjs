// The page's start: the canvas fitted, the first pack (asked for in the page's head)
// and, on a start whose title the page can draw, that title first; then the game's
// script and wasm, the other packs after the game's first frame, and the worker.
import { fitCanvas } from './fit.mjs';
import { isDenseScreen } from './dense.mjs';
import { makeStatusLine } from './status.mjs';
import { makeHook, recordMessage, recordCost, recordPicture } from './test-hook.mjs';
import { makeLoader, watchLeaving } from './fetching.mjs';
import { LOADING_RULE } from './loading.mjs';
import { waitingBar, loadingBar, makeTrouble, WORDS } from './bars.mjs';
import { makePacks, ASSETS } from './packs.mjs';
import { makeGate } from './gate.mjs';
import { drawsEarlyTitle, keepFirstFrame, drawEarlyTitle } from './early-title.mjs';
import { fetchFirstPack } from './first-pack.mjs';
import { makeModule, runScript } from './wasm-glue.mjs';
import { registerWorker, whenControlled, makeMoment, findNewVersion } from './worker.mjs';
import { makeTapKeeper, toFrame, toPage } from './kept-tap.mjs';

const byId = id => document.getElementById(id);
const storage = () => window.localStorage;

function fitPage(canvas) {
  fitCanvas(canvas);
  // The game's context and its pixels, made early rather than in the task that first
  // draws (a backing store of millions of pixels is made on the first drawing), yet in
  // a task of their own: with the start's they made one task of 90 ms at CPU 4x.
  setTimeout(() => canvas.getContext('2d', { alpha: false }).fillRect(0, 0, 1, 1), 0);
  window.addEventListener('resize', () => fitCanvas(canvas));
  window.addEventListener('orientationchange', () => fitCanvas(canvas));
  document.addEventListener('contextmenu', e => e.preventDefault());
  document.addEventListener('gesturestart', e => e.preventDefault());
  document.addEventListener('dblclick', e => e.preventDefault());
}

// What the first frame does not need comes after it, so that it has the whole link:
// the service worker, then the home screen's manifest and the icons, asked for once the
// worker runs the page so that it keeps them as they pass. The page's icon is set last:
// a link added after it makes the browser ask for it again, before the worker has kept it.
function afterFirstFrame(status, loaded, notKept) {
  const linkIcons = () => {
    for (const [rel, href] of [['manifest', 'manifest.webmanifest'], ['apple-touch-icon', 'icon-192.png']]) {
      const link = document.createElement('link');
      link.rel = rel;
      link.href = href;
      document.head.appendChild(link);
    }
    byId('icon').href = 'icon-192.png';
  };
  if (registerWorker(status, loaded, notKept)) whenControlled(linkIcons); else linkIcons();
}

// Taps the game cannot take yet are kept for it (kept-tap.mjs): the presses are kept
// from the game's own handlers meanwhile, so that it never gets half a tap.
function keepTaps(canvas, site) {
  const game = () => window.Module;
  const ready = () => !!(game() && game()._vt_tap_state && game().calledRun);
  const state = () => (ready() ? game()._vt_tap_state() : 1);
  const place = {
    toFrame: point => toFrame(canvas.getBoundingClientRect(), canvas, site.view.frame, point),
    toPage: point => toPage(canvas.getBoundingClientRect(), canvas, site.view.frame, point),
  };
  const taker = {
    waits: () => state() === 1,
    takesTap: () => state() === 0,
    drawn: () => ready() && game()._vt_first_frame_drawn() === 1,
    pictureAt: ([x, y]) => (ready() ? game().UTF8ToString(game()._vt_picture_at(x, y)) : ''),
  };
  const keeper = makeTapKeeper({
    game: taker,
    title: site.first && site.first.draw,
    place,
    deliver([x, y]) {
      const event = (type, buttons) => new MouseEvent(type, { clientX: x, clientY: y, button: 0, buttons, bubbles: true, cancelable: true, view: window });
      canvas.dispatchEvent(event('mousedown', 1));
      // Released a couple of frames later, as a finger would.
      requestAnimationFrame(() => requestAnimationFrame(() => canvas.dispatchEvent(event('mouseup', 0))));
    },
  });
  const onCanvas = e => e.isTrusted && e.target === canvas;
  window.addEventListener('pointerdown', e => { if (onCanvas(e) && e.isPrimary) keeper.down(e.pointerId, [e.clientX, e.clientY]); }, true);
  window.addEventListener('pointerup', e => { if (e.isTrusted && e.isPrimary) keeper.up(e.pointerId, [e.clientX, e.clientY]); }, true);
  for (const type of ['touchstart', 'mousedown']) {
    window.addEventListener(type, e => {
      if (!onCanvas(e) || !taker.waits()) return;
      e.stopImmediatePropagation();
      e.preventDefault();
    }, { capture: true, passive: false });
  }
  return keeper;
}

// The page's side of the game's backend (library_*.js call it).
function gameSide({ canvas, hook, status, packs, gate, bar, title, trouble, loaded, keeper, notKept }) {
  return {
    message(kind, text) { recordMessage(hook, kind, text); console.log(text); },
    status: status.show,
    pictureLoaded: path => recordPicture(hook, path),
    frameCost(ms) {
      if (!hook.firstFrameAt) {
        hook.firstFrameAt = performance.now();
        if (window.veltraneKeepFrames) hook.firstFrameImage = canvas.toDataURL();
        byId('loading').style.display = 'none';
        if (title.drawn && !gate.holding()) bar.hide();
        trouble.moved();
        packs.loadRest(gate.free);
        afterFirstFrame(status.show, loaded, notKept);
      }
      recordCost(hook, ms);
      // Outside the game's frame: the tap goes through the game's own handlers.
      if (keeper.holding()) setTimeout(() => { if (keeper.offer()) hook.keptTaps++; }, 0);
    },
    firstFrame: fingerprint => keepFirstFrame(storage, fingerprint),
    ended() {
      hook.ended = true;
      status.keep('Veltrane has ended. Reload the page to play again.');
      // Not the game's last frozen dialog: a screen of the page's own, with a way back
      // in. An installed app's window closes where the browser lets a page close it.
      byId('ended').classList.add('shown');
      byId('play-again').addEventListener('click', () => location.reload(), { once: true });
      if (matchMedia('(display-mode: standalone)').matches || matchMedia('(display-mode: fullscreen)').matches) {
        try { window.close(); } catch (e) { /* the window stays, with its screen */ }
      }
    },
    sceneReady: gate.sceneReady,
    // A picture's pixels: a Blob, null while its pack is still coming, undefined for a
    // file no pack holds.
    picture: path => packs.pictures.get(path),
    isDense: path => path.startsWith(ASSETS + '2x/'),
    missed: path => hook.missing.push(path),
    whenPicture: packs.whenPicture,
    wantDense: packs.wantDense,
    denseArrivals: packs.denseArrivals,
    arrival: packs.arrival,
  };
}

// The title the page draws: once it is all drawn, the cover lifts and the bar says the
// game is coming. A canvas re-fitted before the game's first frame (a resize, a turn)
// is blank: the title is drawn again at its new size.
function showTitle({ canvas, site, lead, hook, bar, title, trouble }) {
  const files = new Map(site.packs[0].files.filter(f => f[1] === 'p').map(f => [f[0], f]));
  const game = () => hook.firstFrameAt > 0;
  const shown = () => {
    title.drawn = true;
    hook.titleShownAt = performance.now();
    if (window.veltraneKeepFrames) hook.titleImage = canvas.toDataURL();
    byId('loading').style.display = 'none';
    bar.coming();
    trouble.moved();
  };
  const refitted = () => new Promise(resolve => {
    window.addEventListener('resize', resolve, { once: true });
    window.addEventListener('orientationchange', resolve, { once: true });
  });
  lead.then(async blob => {
    while (!game()) {
      // False when the game drew first or the canvas was re-fitted meanwhile.
      const drawn = await drawEarlyTitle(canvas, site.first, blob, files, game);
      if (!drawn) continue;
      if (!title.drawn) shown();
      hook.titleDraws = (hook.titleDraws || 0) + 1;
      await refitted();
    }
  }).catch(e => console.warn('the title before the game: ' + e.message));
}

// The loading rule's figures; a test may set window.veltraneLoadingRule before the page
// runs to shorten them.
const loadingRule = () => Object.assign({}, LOADING_RULE, window.veltraneLoadingRule || {});

export function start(site, version) {
  const canvas = byId('game');
  fitPage(canvas);
  const statusLine = makeStatusLine(byId('status'));
  const status = statusLine;
  const hook = window.veltrane = makeHook(site, version, statusLine.text);
  const bar = waitingBar(byId);
  const trouble = makeTrouble({ byId, bar, newVersion: fault => findNewVersion(fault, version) });
  let toldNotKept = false;
  const notKept = () => { if (!toldNotKept) { toldNotKept = true; status.keep(WORDS.notKept); } };
  const leaving = watchLeaving();
  const load = makeLoader({ cacheName: 'veltrane-' + version, trouble, rule: loadingRule(), onQuota: notKept, leaving });
  const dense = hook.densePack = isDenseScreen(window.devicePixelRatio, window.innerWidth, window.innerHeight, site.view);
  const loaded = makeMoment();
  const packs = makePacks({ site, dense, hook, load, fs: () => window.Module.FS, leaving,
    // A failing pack tells the player only while a scene waits for it.
    trouble: i => (gate.waitsFor(i) ? trouble : null),
    onProgress: () => gate.update(),
    onArrived: () => { if (packs.allArrived() && !loaded.done()) { hook.allPacksAt = performance.now(); loaded.arrive(); } } });
  // The bar's trouble goes with the bar.
  const gateBar = { ...bar, show: bar.waitFor, hide: () => { bar.hide(); trouble.calm(); } };
  const gate = makeGate({ site, packs, bar: gateBar, waits: hook.waits });

  // On a start whose title the page can draw, the game is asked for once the title's
  // pictures are in, so that they have the whole link; otherwise side by side.
  const drawsTitle = hook.drawsTitle = drawsEarlyTitle(site.first, storage);
  const cover = loadingBar(byId('progress'), site.packs[0].bytes);
  const first = fetchFirstPack({ site, load, asked: window.veltraneFirstPack,
    leadEnd: drawsTitle ? site.first.end : 0, onBytes: cover.take, onTry: cover.restart });
  packs.startFirst(first.pack);
  const title = { drawn: false };
  if (drawsTitle) showTitle({ canvas, site, lead: first.lead, hook, bar, title, trouble });
  const gameDue = drawsTitle ? Promise.race([first.lead, first.pack]) : Promise.resolve();
  const scriptFile = gameDue.then(() => load(site.js, { length: site.jsBytes })).then(got => new Blob([got.bytes]));
  const wasmFile = gameDue.then(() => load(site.wasm, { length: site.wasmBytes, beside: compileWasm }));
  byId('loading-text').textContent = 'Loading the game\u2026';

  const keeper = keepTaps(canvas, site);
  const side = gameSide({ canvas, hook, status, packs, gate, bar: gateBar, title, trouble, loaded, keeper, notKept });
  window.Module = makeModule({ canvas, site, hook, status: status.show, wasmFile, firstPack: first.pack,
    install: packs.install, side });
  runScript(scriptFile, hook, status.show);
  window.addEventListener('error', e => status.show('The game stopped: ' + e.message));
}

// The code compiled as it streams in, off the main thread, beside the check of its bytes;
// null where the answer cannot be compiled as it streams (its type not said), which the
// verified bytes then are.
const compileWasm = response => (WebAssembly.compileStreaming
  ? WebAssembly.compileStreaming(response).catch(() => null)
  : null);
