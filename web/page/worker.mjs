// The service worker: offline play and updates (sw.js). A page that already had a
// worker and gets a new one: a new version took over. This page keeps running what it
// loaded; the next load is the new version, whole.

// `loaded`: {done(), whenDone(callback)}, this page holding every file it needs (its last
// pack in): a new version may take over only then (before, a pack still to come could
// be one the new version no longer has).
export function registerWorker(status, loaded) {
  if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
  const hadWorker = !!navigator.serviceWorker.controller;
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
