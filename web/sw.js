// Keeps the page and what it loads for offline play, one cache per version. Every file
// but the page is named after its contents, so a file cached is the right one for any
// version that names it.
// On a first visit the page puts into the cache what it fetched before this worker took
// over, and this worker what passes through it afterwards: each file comes over the
// network once. A new version, replacing an older one, fills its cache whole before it
// takes over (files the old version already had are copied, not fetched), so a page is
// always served from one complete version.
'use strict';
const VERSION = '@VERSION@';
const CACHE = 'veltrane-' + VERSION;
const FILES = @FILES@;
// The dense rasters' packs: only dense screens fetch them, so a new version keeps those
// an older one holds and fetches none.
const DENSE = @DENSE@;
const PAGE = './';
// Named after their contents: the same name is the same bytes in any version.
const HASHED = /\.[0-9a-f]{16}\.[a-z]+$/;

const isThisVersion = async response => response && response.ok &&
  (await response.clone().text()).includes("const VERSION = '" + VERSION + "'");

// The page of this version, from the browser's HTTP cache if it holds it (it does just
// after a first visit), else from the network.
async function fetchPage() {
  for (const mode of ['force-cache', 'reload']) {
    const response = await fetch(new Request(PAGE, { cache: mode })).catch(() => null);
    if (await isThisVersion(response)) return response;
  }
  throw new Error('no page of version ' + VERSION);
}

// A new version takes over the open pages only once each has said it has loaded
// every file it needs: a page still loading would get the rest of its files from the
// new version. Until then it waits, as a worker normally would.
const loadedPages = new Set();
async function everyPageLoaded() {
  const pages = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
  return pages.every(page => loadedPages.has(page.id));
}

self.addEventListener('install', event => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await cache.put(PAGE, await fetchPage());
    const older = (await caches.keys()).filter(n => n.startsWith('veltrane-') && n !== CACHE);
    const fetchFile = (file, mode) => fetch(new Request(file, { cache: mode })).then(r => {
      if (!r.ok) throw new Error(file + ': ' + r.status);
      return r;
    });
    for (const file of FILES) {
      if (await cache.match(file)) continue;
      if (!HASHED.test(file)) {
        // The manifest and the icons: on a first visit only what the browser already
        // fetched; the rest is kept when the browser asks for it through this worker.
        if (older.length) {
          await cache.put(file, await fetchFile(file, 'reload'));
        } else {
          const held = await fetch(new Request(file, { cache: 'only-if-cached', mode: 'same-origin' })).catch(() => null);
          if (held && held.ok) await cache.put(file, held);
        }
      } else if (older.length) {
        let hit = null;
        for (const name of older) hit = hit || await (await caches.open(name)).match(file);
        await cache.put(file, hit || await fetchFile(file, 'reload'));
      }
      // On a first visit the page fetches the rest itself, and it is kept as it passes.
    }
    for (const file of DENSE) {
      if (await cache.match(file)) continue;
      for (const name of older) {
        const hit = await (await caches.open(name)).match(file);
        if (hit) { await cache.put(file, hit); break; }
      }
    }
    // The first version has no older one to mix with.
    if (!self.registration.active || await everyPageLoaded()) await self.skipWaiting();
  })());
});

self.addEventListener('message', event => {
  if (event.data !== 'loaded' || !event.source) return;
  loadedPages.add(event.source.id);
  event.waitUntil((async () => { if (await everyPageLoaded()) await self.skipWaiting(); })());
});

self.addEventListener('activate', event => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('veltrane-') && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', event => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin || url.pathname.startsWith('/__')) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(request, { ignoreSearch: true }) ||
      (request.mode === 'navigate' ? await cache.match(PAGE) : null);
    if (hit) return hit;
    const response = await fetch(request);
    // Kept as it passes; a page is kept only if it is this version's.
    if (response.status === 200) {
      const copy = response.clone();
      const keep = request.mode === 'navigate' ? isThisVersion(copy) : Promise.resolve(true);
      event.waitUntil(keep.then(ok => ok && cache.put(request, copy)).catch(() => {}));
    }
    return response;
  })());
});
