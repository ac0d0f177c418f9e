// Keeps the page, the script, the wasm and the pack for offline play. One cache per
// version, filled whole before that version takes over; a page is always served from
// one version's cache, so old and new files never mix.
'use strict';
const VERSION = '@VERSION@';
const CACHE = 'veltrane-' + VERSION;
const FILES = ['./', 'index.html', 'veltrane.js', 'veltrane.wasm', 'veltrane.data',
               'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];
// Fetched only by dense screens, and kept once they have been.
const DENSE = ['veltrane-dense.js', 'veltrane-dense.data'];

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
    // Straight from the server, past any HTTP cache: all of this version or nothing.
    await cache.addAll(FILES.map(f => new Request(f, { cache: 'reload' })));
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
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(request, { ignoreSearch: true });
    if (hit) return hit;
    const response = await fetch(request);
    const file = new URL(request.url).pathname.split('/').pop();
    if (response.ok && DENSE.includes(file)) await cache.put(request, response.clone());
    return response;
  })());
});
