// The service worker: offline play and updates (sw.js). A page that already had a
// worker and gets a new one: a new version took over. This page keeps running what it
// loaded; the next load is the new version, whole.

// `loaded`: {done(), whenDone(callback)}, this page holding every file it needs (its last
// pack in): a new version may take over only then (before, a pack still to come could
// be one the new version no longer has).
// `notKept()` when the worker could not keep a file, the storage being full. False where
// there is no worker.
export function registerWorker(status, loaded, notKept) {
  if (!('serviceWorker' in navigator) || location.protocol === 'file:') return false;
  const hadWorker = !!navigator.serviceWorker.controller;
  navigator.serviceWorker.addEventListener('message', e => { if (e.data === 'not-kept') notKept(); });
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (hadWorker) status('A new version is ready: it starts the next time the page loads.');
  });
  navigator.serviceWorker.register('sw.js').then(registration => {
    const tell = () => { for (const w of [registration.installing, registration.waiting]) if (w) w.postMessage('loaded'); };
    loaded.whenDone(tell);
    registration.addEventListener('updatefound', () => {
      const worker = registration.installing;
      if (worker) worker.addEventListener('statechange', () => { if (worker.state === 'installed' && loaded.done()) tell(); });
    });
    if (loaded.done()) tell();
    // Look for a new version on every later load, not only when the browser gets round
    // to it (on a first visit, registering has just fetched the worker).
    if (hadWorker) registration.update().catch(() => {});
  }).catch(() => {});
  return true;
}

// Once a worker runs this page (at once when one does); a page the worker will not take
// (the registration failed) goes on after a while without it.
export function whenControlled(callback, giveUpMs = 10000) {
  let done = false;
  const once = () => { if (!done) { done = true; callback(); } };
  if (navigator.serviceWorker.controller) { once(); return; }
  navigator.serviceWorker.addEventListener('controllerchange', once);
  setTimeout(once, giveUpMs);
}

// A moment that comes once, with what waits for it.
export function makeMoment() {
  let done = false;
  const waiting = [];
  return {
    done: () => done,
    whenDone: callback => { waiting.push(callback); },
    arrive() {
      done = true;
      for (const callback of waiting) callback();
    },
  };
}

// Once the site no longer has a file this page asked for (404), a new version may have
// replaced this one: the worker is asked to look. The way there, if so: this page lets
// the new worker take over (it would wait for this page to load, which it never will),
// then loads again. A page no worker serves compares the site's page with its own.
const kTakeOverMs = 10000;
export async function findNewVersion(fault, version) {
  if (!fault || fault.status !== 404) return null;
  const sw = navigator.serviceWorker;
  if (sw && sw.controller) {
    const registration = await sw.getRegistration();
    if (!registration) return null;
    await registration.update();
    const next = registration.installing || registration.waiting;
    if (!next) return null;
    return () => {
      const go = () => location.reload();
      sw.addEventListener('controllerchange', go);
      setTimeout(go, kTakeOverMs);
      for (const w of [registration.installing, registration.waiting]) if (w) w.postMessage('loaded');
    };
  }
  const text = await (await fetch('./', { cache: 'no-store' })).text();
  const m = /const VERSION = '([^']*)'/.exec(text);
  return m && m[1] !== version ? () => location.reload() : null;
}
