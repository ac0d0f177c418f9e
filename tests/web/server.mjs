// The site's own server (web/serve.mjs) for the browser tests, on 127.0.0.1 only. For
// the update test it can switch to a "next version" of the site: a copy whose version
// stamp differs, as a new build would.
//   GET /__test/next-version   serve the next version from now on
//   GET /__test/first-version  serve the built site again
import { cpSync, mkdtempSync, readFileSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createSiteServer } from '../../web/serve.mjs';

const port = Number(process.env.VELTRANE_WEB_PORT || 8391);
const site = process.env.VELTRANE_SITE || new URL('../../build-web/site', import.meta.url).pathname;

let root = site;
let next = null;
function nextVersion() {
  if (next) return next;
  next = mkdtempSync(join(tmpdir(), 'veltrane-next-'));
  cpSync(site, next, { recursive: true });
  for (const name of ['index.html', 'sw.js']) {
    const file = join(next, name);
    writeFileSync(file, readFileSync(file, 'utf8').replace(/const VERSION = '([^']*)'/, "const VERSION = '$1-next'"));
    for (const suffix of ['.br', '.gz']) rmSync(file + suffix, { force: true });
  }
  return next;
}

createSiteServer({
  root: () => root,
  route(req, res, url) {
    if (process.env.VELTRANE_WEB_LOG) console.log(Date.now() % 100000, req.method, req.url, req.headers['service-worker'] || '');
    if (url.pathname === '/__test/next-version') { root = nextVersion(); res.end('next'); return true; }
    if (url.pathname === '/__test/first-version') { root = site; res.end('first'); return true; }
    return false;
  },
}).listen(port, '127.0.0.1', () => console.log(`serving ${site} on http://127.0.0.1:${port}/`));
