// Fetching a file of the site, by the loading rule (loading.mjs), kept for offline play
// once verified. Before the service worker runs this page, the page puts what it fetched
// into the worker's cache itself; afterwards the worker does. Either way each file comes
// over the network once, and nothing unverified is kept.
import { loadVerified, LOADING_RULE } from './loading.mjs';

// Whether the worker saw a request is settled when it is sent, not when its answer
// comes: the worker may take over in between.
export const controlled = () => !!(navigator.serviceWorker && navigator.serviceWorker.controller);

// A storage quota that is full: the game then cannot be kept for offline play.
export const isQuotaFault = e => !!e && (e.name === 'QuotaExceededError' || e.code === 22);

// A player leaving the page while a file comes: the browser drops the fetch, which is
// no failure to report. A navigation that did not happen after all (nothing unloaded
// within a few seconds) leaves failures reported again. True while leaving.
const kLeavingMs = 3000;
export function watchLeaving() {
  let leaving = false;
  const leave = () => { leaving = true; setTimeout(() => { leaving = false; }, kLeavingMs); };
  window.addEventListener('beforeunload', leave);
  window.addEventListener('pagehide', leave);
  window.addEventListener('pageshow', () => { leaving = false; });
  return () => leaving;
}

// `trouble`: {retrying(fault), giveUp(fault) -> a promise settled when the player asks
// to try again}; `onQuota()` once the cache refused a file for lack of room; `rule`: the
// loading rule's figures; `leaving()`: the player is leaving the page, so a failed try
// is no news (the round begins again once the page stayed after all).
export function makeLoader({ cacheName, trouble, onQuota, rule = LOADING_RULE, leaving = () => false }) {
  const keep = (url, bytes, type) => {
    if (!window.caches) return;
    const copy = new Response(bytes, { headers: type ? { 'Content-Type': type } : {} });
    caches.open(cacheName).then(cache => cache.put(url, copy)).catch(e => { if (isQuotaFault(e)) onQuota(); });
  };
  // Files that failed a try: the browser's cache may hold the bad answer, so every later
  // try passes it by.
  const failed = new Set();
  // `asked`: a request sent earlier ({controlled, response}), as the page's head sends
  // the first pack's: the first try; `told`: whom this file's trouble goes to, if not
  // `trouble`. Settles with {bytes, type, beside} once verified.
  return function load(url, { length, asked, onBytes, onTry, beside, trouble: told = trouble } = {}) {
    let seen = false;
    const open = (u, n, signal) => {
      if (n === 1 && asked) { seen = asked.controlled; return asked.response; }
      seen = controlled();
      return fetch(u, n > 1 || failed.has(u) ? { cache: 'reload', signal } : { signal });
    };
    return loadVerified(url, { open, length, beside, onBytes, rule,
      onTry: t => { failed.add(url); if (onTry) onTry(t); if (!leaving()) told.retrying(t.fault); },
      giveUp: fault => {
        failed.add(url);
        return leaving() ? new Promise(r => setTimeout(r, kLeavingMs)) : told.giveUp(fault, url);
      } }).then(got => {
      if (!seen) keep(url, got.bytes, got.type);
      return got;
    });
  };
}
