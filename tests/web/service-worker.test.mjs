// The service worker's take-over rule, on the worker's own script in a stand-in scope:
// a new version never takes over a page that is still loading.
import { test, expect } from '@playwright/test';
import { readFileSync } from 'node:fs';
import vm from 'node:vm';
import { inlinePage } from '../../web/inline-modules.mjs';

const loading = inlinePage(new URL('../../web/page/loading.mjs', import.meta.url).pathname).script;
const source = readFileSync(new URL('../../web/sw.js', import.meta.url), 'utf8').replace('@LOADING@', () => loading).replace('@VERSION@', 'next')
  .replace('@FILES@', JSON.stringify(['manifest.webmanifest', 'veltrane.0123456789abcdef.wasm'])).replace('@DENSE@', '[]');

// The worker with these open pages, an older version active or none.
function worker(pages, { olderActive = true } = {}) {
  const listeners = {};
  let skips = 0;
  const scope = {
    addEventListener: (type, listener) => { listeners[type] = listener; },
    skipWaiting: async () => { skips++; },
    clients: { matchAll: async () => pages, claim: async () => {} },
    registration: { active: olderActive ? {} : null },
    caches: { open: async () => ({ addAll: async () => {}, match: async () => undefined, put: async () => {} }),
              keys: async () => [], delete: async () => true },
    // The server: this version's page, and any other file.
    fetch: async () => ({ ok: true, status: 200, clone() { return this; }, text: async () => "const VERSION = 'next'" }),
    Request: class { constructor(url) { this.url = url; } },
    URL,
  };
  scope.self = scope;
  vm.runInNewContext(source, scope);
  return {
    fire: async (type, event = {}) => {
      let work = Promise.resolve();
      listeners[type]({ ...event, waitUntil: promise => { work = promise; } });
      await work;
    },
    skips: () => skips,
  };
}

test('a new version takes over only once every open page has loaded; the first version at once', async ({}, info) => {
  test.skip(info.project.name !== 'desktop', 'no browser involved');
  const pages = [{ id: 'loaded-before' }, { id: 'still-loading' }];
  const next = worker(pages);
  await next.fire('install');
  expect(next.skips()).toBe(0);
  await next.fire('message', { data: 'loaded', source: pages[0] });
  expect(next.skips()).toBe(0);
  await next.fire('message', { data: 'something else', source: pages[1] });
  expect(next.skips()).toBe(0);
  await next.fire('message', { data: 'loaded', source: pages[1] });
  expect(next.skips()).toBe(1);

  // Installed once every page has loaded: it takes over at once.
  const late = worker([{ id: 'a' }]);
  await late.fire('message', { data: 'loaded', source: { id: 'a' } });
  await late.fire('install');
  expect(late.skips()).toBeGreaterThan(0);

  const first = worker([{ id: 'first-visit' }], { olderActive: false });
  await first.fire('install');
  expect(first.skips()).toBe(1);
});
