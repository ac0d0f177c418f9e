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

self.addEventListener('install', event => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Straight from the server, past any HTTP cache: all of this version or nothing.
    await cache.addAll(FILES.map(f => new Request(f, { cache: 'reload' })));
    await self.skipWaiting();
  })());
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
