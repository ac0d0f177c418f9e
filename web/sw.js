// Keeps the page and what it loads for offline play, one cache per version. Every file
// but the page is named after its contents, so a file cached is the right one for any
// version that names it.
// On a first visit the page puts into the cache what it fetched before this worker took
// over, and this worker what passes through it afterwards: each file comes over the
// network once. A new version, replacing an older one, fills its cache whole before it
// takes over (files the old version already had are copied, not fetched), so a page is
// always served from one complete version. Nothing is kept before its bytes are
// checked against the name they were asked for, and every wait for the network is
// bounded (the page's loading rule, web/page/loading.mjs, put here when the site is laid
// out).
'use strict';
@LOADING@
const VERSION = '@VERSION@';
const CACHE = 'veltrane-' + VERSION;
const FILES = @FILES@;
// The dense rasters' packs: only dense screens fetch them, so a new version keeps those
// an older one holds and fetches none.
const DENSE = @DENSE@;
const PAGE = './';
// Named after their contents: the same name is the same bytes in any version.
const HASHED = /\.[0-9a-f]{16}\.[a-z]+$/;

// Told to the pages: a file could not be kept, the storage being full.
const tellNotKept = async e => {
  if (!e || (e.name !== 'QuotaExceededError' && e.code !== 22)) return;
  for (const page of await self.clients.matchAll({ type: 'window', includeUncontrolled: true })) page.postMessage('not-kept');
};
const keep = (cache, request, response) => cache.put(request, response).catch(tellNotKept);

// A file by the loading rule, past the browser's cache: verified bytes as a response.
const fetchVerified = async file => {
  const got = await loadVerified(file, { open: (url, n, signal) => fetch(new Request(url, { cache: 'reload', signal })) });
  return new Response(got.bytes, { headers: got.type ? { 'Content-Type': got.type } : {} });
};
// A copy from an older version's cache, if it holds the right bytes.
const checkedCopy = async (response, file) => {
  if (!response) return null;
  const bytes = new Uint8Array(await response.clone().arrayBuffer());
  return (await faultOf(file, bytes)) ? null : response;
};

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
  event.waitUntil(installing().catch(async e => { await tellNotKept(e); throw e; }));
});

// The new version's cache filled whole, then the take-over when no page still loads.
async function installing() {
  const cache = await caches.open(CACHE);
  await cache.put(PAGE, await fetchPage());
  const older = (await caches.keys()).filter(n => n.startsWith('veltrane-') && n !== CACHE);
  for (const file of FILES) {
    if (await cache.match(file)) continue;
    if (!HASHED.test(file)) {
      // The manifest and the icons: on a first visit only what the browser already
      // fetched; the rest is kept when the browser asks for it through this worker.
      if (older.length) {
        await cache.put(file, await fetchVerified(file));
      } else {
        const held = await fetch(new Request(file, { cache: 'only-if-cached', mode: 'same-origin' })).catch(() => null);
        if (held && held.ok) await cache.put(file, held);
      }
    } else if (older.length) {
      let hit = null;
      for (const name of older) hit = hit || await checkedCopy(await (await caches.open(name)).match(file), file);
      await cache.put(file, hit || await fetchVerified(file));
    }
    // On a first visit the page fetches the rest itself, and it is kept as it passes.
  }
  for (const file of DENSE) {
    if (await cache.match(file)) continue;
    for (const name of older) {
      const hit = await checkedCopy(await (await caches.open(name)).match(file), file);
      if (hit) { await cache.put(file, hit); break; }
    }
  }
  // The first version has no older one to mix with.
  if (!self.registration.active || await everyPageLoaded()) await self.skipWaiting();
}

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
    // Kept as it passes, once its bytes are the file named (an answer of the network's
    // own, such as a captive portal's page, must not stand for the file for good); a page
    // is kept only if it is this version's.
    if (response.status === 200) {
      const copy = response.clone();
      const path = url.pathname;
      const keeps = request.mode === 'navigate' ? isThisVersion(copy).then(ok => ok && copy)
        : readBounded(copy, { stallMs: LOADING_RULE.stallMs, timers: self }).then(async bytes => {
          if (await faultOf(path, bytes)) return null;
          return new Response(bytes, { headers: { 'Content-Type': copy.headers.get('Content-Type') || '' } });
        });
      event.waitUntil(keeps.then(kept => kept && keep(cache, request, kept)).catch(() => {}));
    }
    return response;
  })());
});
