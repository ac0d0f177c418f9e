// The packs: each arrives whole, then its files go into the game's file system and its
// pictures' pixels into the store the canvas decodes from. A pack's files are
// [name, kind, offset, length, type]; kind "f": a file the game reads, "d": a dense
// raster's header (written on dense screens only), "p": a picture's pixels.
import { wantedOn } from './dense.mjs';
import { loadInOrder } from './in-order.mjs';

export const ASSETS = '/assets/';

// The longest slice of a pack's file writing, in milliseconds.
const kSliceMs = 6;
// Background packs in flight at once: on a phone's network (150 ms before each first
// byte) two left the link idle about 0.8 s of a 20 s first visit, three 0.2 s.
export const kPacksInFlight = 3;

// The folders a file's path needs, outermost first.
export function foldersOf(path) {
  const parts = path.split('/').slice(1, -1);
  const folders = [];
  let at = '';
  for (const part of parts) folders.push(at += '/' + part);
  return folders;
}

// Waits a task whenever the current slice has run `ms` milliseconds.
function slicer(ms, clock) {
  let from = clock.now();
  return async () => {
    if (clock.now() - from <= ms) return;
    await new Promise(r => setTimeout(r, 0));
    from = clock.now();
  };
}

function promised() {
  let resolve;
  const promise = new Promise(r => { resolve = r; });
  return { promise, resolve };
}

// Writes a pack's files into the game's file system and its pictures' pixels into the
// store; `state` is what makePacks keeps.
async function installPack(state, i, blob) {
  const { site, dense, hook, fs, clock, pictures, arrivals, denseHeaders } = state;
  const pack = site.packs[i];
  // The game's files from one read of the whole pack: the first holds hundreds of
  // small ones, and a read each would cost the start more than the bytes do.
  const whole = pack.files.some(f => f[1] !== 'p') ? new Uint8Array(await blob.arrayBuffer()) : null;
  // Written in slices, each a task of its own: hundreds of files in one go would hold
  // the page (and a tap) for longer than a frame.
  const pause = slicer(kSliceMs, clock);
  for (const [name, kind, offset, length, type] of pack.files) {
    await pause();
    const path = ASSETS + name;
    if (kind === 'p') { pictures.set(path, blob.slice(offset, offset + length, type || '')); continue; }
    // A dense raster's header: the game looks for the dense rasters on dense screens only,
    // elsewhere kept for a zoom that asks for its pack.
    if (kind === 'd' && !dense) { denseHeaders.set(path, whole.slice(offset, offset + length)); continue; }
    for (const folder of foldersOf(path)) {
      try { fs().mkdir(folder); } catch (e) { /* there already */ }
    }
    fs().writeFile(path, whole.subarray(offset, offset + length));
    // The first pack writes the first bytes of the sounds still to come.
    const waiter = i > 0 && arrivals.get(path);
    if (waiter) { arrivals.delete(path); waiter.resolve(); }
  }
  // A dense pack a zoom asked for: the game finds its rasters once their headers are in.
  if (!dense && pack.dense) {
    for (const [name, kind] of pack.files) {
      const header = kind === 'p' && denseHeaders.get(ASSETS + name);
      if (!header) continue;
      for (const folder of foldersOf(ASSETS + name)) {
        try { fs().mkdir(folder); } catch (e) { /* there already */ }
      }
      fs().writeFile(ASSETS + name, header);
    }
    state.denseIn.add(i);
  }
  state.arrived[i] = true;
  hook.packs[i].arrivedAt = clock.now();
  state.done[i].resolve();
  state.onArrived(i);
}

// A zoom on a screen not dense wants the dense raster at `path`: its pack is fetched in
// the background, once; true while it is coming.
function wantDense({ state, asked, started, loadPack }, path) {
  const { site, dense, hook, pictures } = state;
  const i = site.packs.findIndex(p => p.dense && p.files.some(f => f[1] === 'p' && ASSETS + f[0] === path));
  if (i < 0 || dense || state.denseIn.has(i)) return false;
  if (!asked.has(i)) {
    // It counts as in all along: no scene waits for it.
    asked.add(i);
    started[i] = null;
    for (const [name, kind] of site.packs[i].files) if (kind === 'p') pictures.set(ASSETS + name, null);
    hook.packs[i].asked = true;
    loadPack(i);
  }
  return true;
}

// `dense`: whether this screen draws the dense rasters; `load`: the page's loader
// (fetching.mjs); `trouble(i)`: whom a failing pack i tells, a scene waiting for it
// (null: none, and the pack is left for a scene that needs it to ask again); `fs()`: the
// game's file system once it runs; `onArrived(i)` after a pack is in; `onProgress()` as a
// pack's bytes come; `leaving()`: the player is leaving the page (a failed fetch is then
// no news).
export function makePacks({ site, dense, hook, load, trouble, fs, onArrived, onProgress, leaving = () => false,
                            clock = performance }) {
  const wanted = wantedOn(dense);
  const state = {
    site, dense, hook, fs, onArrived, clock,
    pictures: new Map(),   // path -> Blob of the pixels; null while its pack is coming
    arrivals: new Map(),   // path -> {promise, resolve}, for sounds still to come
    denseHeaders: new Map(), // path -> bytes of a dense raster's header, on a screen not dense
    denseIn: new Set(),    // dense packs in that a zoom asked for
    arrived: site.packs.map(pack => !wanted(pack)),
    done: site.packs.map(() => promised()),
  };
  const { pictures, arrivals, arrived, done } = state;
  const started = site.packs.map(() => null);
  site.packs.forEach((pack, i) => {
    for (const [name, kind] of pack.files) {
      if (i > 0 && kind === 'f') arrivals.set(ASSETS + name, promised());
      if (kind === 'p' && wanted(pack)) pictures.set(ASSETS + name, null);
    }
  });
  const install = (i, blob) => installPack(state, i, blob);
  const asked = new Set();   // dense packs a zoom asked for, on a screen not dense

  function loadPack(i) {
    if (started[i]) return started[i];
    const pack = site.packs[i];
    if (!wanted(pack) && !asked.has(i)) return started[i] = Promise.resolve();
    const told = () => trouble(i);
    const round = load(pack.url, {
      length: pack.bytes,
      onBytes: chunk => { hook.packs[i].received += chunk.byteLength; onProgress(); },
      onTry: () => { hook.packs[i].received = 0; onProgress(); },
      trouble: {
        retrying: fault => { const t = told(); if (t) t.retrying(fault); },
        // Nobody waits for it: the round ends, and the next scene that needs the pack
        // asks for it again.
        giveUp: fault => { const t = told(); return t ? t.giveUp(fault, pack.url) : Promise.reject(fault); },
      },
    });
    return started[i] = round.then(got => install(i, new Blob([got.bytes])), e => {
      started[i] = null;
      hook.packs[i].received = 0;
      if (!leaving()) console.warn('pack ' + pack.name + ': ' + e.message);
    });
  }

  return {
    pictures,
    arrived: i => arrived[i],
    allArrived: () => arrived.every(Boolean),
    received: i => (arrived[i] ? site.packs[i].bytes : hook.packs[i].received),
    install,
    loadPack,
    // The first pack, asked for by the page's start itself.
    startFirst: promise => { started[0] = promise; },
    // In the background after the first frame, in the player's order, a few at once so
    // that no wait for a first byte leaves the link idle; a scene waiting for a later
    // one starts it, and `turn()` holds the next start meanwhile (loadInOrder).
    loadRest(turn, width = kPacksInFlight) {
      return loadInOrder(site.packs.map((p, i) => i).slice(1), loadPack, width, turn);
    },
    // A zoom on a screen not dense wants the dense raster at `path`: its pack is fetched
    // in the background, once; true while it is coming.
    wantDense: path => wantDense({ state, asked, started, loadPack }, path),
    denseArrivals: () => state.denseIn.size,
    // A picture's pixels once its pack is in; undefined for a file no pack holds.
    whenPicture(path) {
      const i = site.packs.findIndex(p => p.files.some(f => f[1] === 'p' && ASSETS + f[0] === path));
      return i < 0 ? Promise.resolve(undefined) : done[i].promise.then(() => pictures.get(path));
    },
    // A promise while the file's pack is still coming (the game sees its first bytes
    // meanwhile), else null.
    arrival(path) {
      const waiter = arrivals.get(path);
      return waiter ? waiter.promise : null;
    },
  };
}
