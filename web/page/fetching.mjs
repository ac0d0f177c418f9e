// Fetching a file of the site, kept for offline play. Before the service worker runs
// this page, the page puts what it fetched into the worker's cache itself; afterwards
// the worker does. Either way each file comes over the network once.

// Whether the worker saw a request is settled when it is sent, not when its answer
// comes: the worker may take over in between.
export const controlled = () => !!(navigator.serviceWorker && navigator.serviceWorker.controller);

// The response's bytes seen as they come, chunk by chunk, through `onBytes`.
export function counted(response, onBytes) {
  if (!onBytes || !response.body || !window.TransformStream) return response;
  const counter = new TransformStream({ transform(chunk, out) { onBytes(chunk); out.enqueue(chunk); } });
  return new Response(response.body.pipeThrough(counter), { headers: response.headers });
}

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

// `asked`: a request sent earlier ({controlled, response}), as the page's head sends the
// first pack's.
export function makeFetcher(cacheName) {
  return function fetchKept(url, onBytes, asked) {
    const seen = asked ? asked.controlled : controlled();
    return (asked ? asked.response : fetch(url)).then(response => {
      if (!response.ok) throw new Error(url + ': ' + response.status);
      if (!seen && window.caches) {
        const copy = response.clone();
        caches.open(cacheName).then(cache => cache.put(url, copy)).catch(() => {});
      }
      return counted(response, onBytes);
    });
  };
}
