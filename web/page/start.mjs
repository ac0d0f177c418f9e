// The page's start: the canvas fitted, the first pack (asked for in the page's head)
// and, on a start whose title the page can draw, that title first; then the game's
// script and wasm, the other packs after the game's first frame, and the worker.
import { fitCanvas } from './fit.mjs';
import { isDenseScreen } from './dense.mjs';
import { makeStatusLine } from './status.mjs';
import { makeHook, recordMessage, recordCost, recordPicture } from './test-hook.mjs';
import { makeFetcher, watchLeaving } from './fetching.mjs';
import { makePacks, ASSETS } from './packs.mjs';
import { makeGate } from './gate.mjs';
import { drawsEarlyTitle, keepFirstFrame, drawEarlyTitle } from './early-title.mjs';
import { fetchFirstPack } from './first-pack.mjs';
import { makeModule, runScript } from './wasm-glue.mjs';
import { registerWorker, makeMoment } from './worker.mjs';

const byId = id => document.getElementById(id);
const storage = () => window.localStorage;

function fitPage(canvas) {
  fitCanvas(canvas);
  // The game's context and its pixels, made now rather than in the task that first
  // draws (a backing store of millions of pixels is made on the first drawing).
  canvas.getContext('2d', { alpha: false }).fillRect(0, 0, 1, 1);
  window.addEventListener('resize', () => fitCanvas(canvas));
  window.addEventListener('orientationchange', () => fitCanvas(canvas));
  document.addEventListener('contextmenu', e => e.preventDefault());
  document.addEventListener('gesturestart', e => e.preventDefault());
  document.addEventListener('dblclick', e => e.preventDefault());
}

// The bar over a scene that waits for its pack.
function waitingBar() {
  const waiting = byId('waiting'), progress = byId('waiting-progress');
  return {
    show: () => waiting.classList.add('shown'),
    hide: () => waiting.classList.remove('shown'),
    set: share => { progress.value = share; },
    // Over the page's own title: the game is coming, with no share to tell.
    coming() { progress.removeAttribute('value'); waiting.classList.add('shown'); },
  };
}

// The loading cover's bar follows the first pack, a frame at a time.
function loadingBar(total) {
  const progress = byId('progress');
  let bytes = 0, due = false;
  return chunk => {
    bytes += chunk.byteLength;
    if (due) return;
    due = true;
    requestAnimationFrame(() => { due = false; progress.value = Math.min(1, bytes / total); });
  };
}

// The page's side of the game's backend (library_*.js call it).
function gameSide({ canvas, hook, status, packs, gate, bar, title }) {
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
        packs.loadRest();
      }
      recordCost(hook, ms);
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
// game is coming.
function showTitle({ canvas, site, lead, hook, bar, title }) {
  const files = new Map(site.packs[0].files.filter(f => f[1] === 'p').map(f => [f[0], f]));
  lead.then(blob => drawEarlyTitle(canvas, site.first, blob, files, () => hook.firstFrameAt > 0)).then(drawn => {
    if (!drawn) return;
    title.drawn = true;
    hook.titleShownAt = performance.now();
    if (window.veltraneKeepFrames) hook.titleImage = canvas.toDataURL();
    byId('loading').style.display = 'none';
    bar.coming();
  }).catch(e => console.warn('the title before the game: ' + e.message));
}

export function start(site, version) {
  const canvas = byId('game');
  fitPage(canvas);
  const statusLine = makeStatusLine(byId('status'));
  const status = statusLine;
  const hook = window.veltrane = makeHook(site, version, statusLine.text);
  const fetchKept = makeFetcher('veltrane-' + version);
  const dense = hook.densePack = isDenseScreen(window.devicePixelRatio, window.innerWidth, window.innerHeight, site.view);
  const loaded = makeMoment();
  const packs = makePacks({ site, dense, hook, fetchKept, fs: () => window.Module.FS, leaving: watchLeaving(),
    onProgress: () => gate.update(),
    onArrived: () => { if (packs.allArrived() && !loaded.done()) { hook.allPacksAt = performance.now(); loaded.arrive(); } } });
  const bar = waitingBar();
  const gate = makeGate({ site, packs, bar, waits: hook.waits });

  // On a start whose title the page can draw, the game is asked for once the title's
  // pictures are in, so that they have the whole link; otherwise side by side.
  const drawsTitle = hook.drawsTitle = drawsEarlyTitle(site.first, storage);
  const first = fetchFirstPack({ site, fetchKept, asked: window.veltraneFirstPack,
    leadEnd: drawsTitle ? site.first.end : 0, onBytes: loadingBar(site.packs[0].bytes) });
  packs.startFirst(first.pack);
  const title = { drawn: false };
  if (drawsTitle) showTitle({ canvas, site, lead: first.lead, hook, bar, title });
  // A first pack that fails lets the game's start go on, to say so.
  const gameDue = drawsTitle ? Promise.race([first.lead, first.pack.then(() => {}, () => {})]) : Promise.resolve();
  const scriptFile = gameDue.then(() => fetchKept(site.js)).then(r => r.blob());
  const wasmFile = gameDue.then(() => fetchKept(site.wasm));
  byId('loading-text').textContent = 'Loading the game\u2026';

  const side = gameSide({ canvas, hook, status, packs, gate, bar, title });
  window.Module = makeModule({ canvas, site, hook, status: status.show, wasmFile, firstPack: first.pack,
    install: packs.install, side });
  runScript(scriptFile, hook, status.show);
  window.addEventListener('error', e => status.show('The game stopped: ' + e.message));
  registerWorker(status.show, loaded);
}
