// A static server for the browser tests, on 127.0.0.1 only. It serves the built
// site, and for the update test it can switch to a "next version" of it: a copy
// whose version stamp differs, as a new build would.
//   GET /__test/next-version   serve the next version from now on
//   GET /__test/first-version  serve the built site again
import { createServer } from 'node:http';
import { cpSync, mkdtempSync, readFileSync, writeFileSync, statSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, normalize, extname } from 'node:path';

const port = Number(process.env.VELTRANE_WEB_PORT || 8391);
const site = process.env.VELTRANE_SITE || new URL('../../build-web/site', import.meta.url).pathname;
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
};

let root = site;
let next = null;
function nextVersion() {
  if (next) return next;
  next = mkdtempSync(join(tmpdir(), 'veltrane-next-'));
  cpSync(site, next, { recursive: true });
  for (const name of ['index.html', 'sw.js']) {
    const file = join(next, name);
    writeFileSync(file, readFileSync(file, 'utf8').replace(/const VERSION = '([^']*)'/, "const VERSION = '$1-next'"));
  }
  return next;
}

createServer((req, res) => {
  const url = new URL(req.url, 'http://127.0.0.1');
  if (process.env.VELTRANE_WEB_LOG) console.log(Date.now() % 100000, req.method, req.url, req.headers['service-worker'] || '');
  if (url.pathname === '/__test/next-version') { root = nextVersion(); res.end('next'); return; }
  if (url.pathname === '/__test/first-version') { root = site; res.end('first'); return; }
  let path = normalize(decodeURIComponent(url.pathname)).replace(/^(\.\.[/\\])+/, '');
  if (path.endsWith('/')) path += 'index.html';
  const file = join(root, path);
  if (!file.startsWith(root) || !existsSync(file) || !statSync(file).isFile()) {
    res.writeHead(404);
    res.end('not found');
    return;
  }
  res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
  res.end(readFileSync(file));
}).listen(port, '127.0.0.1', () => console.log(`serving ${site} on http://127.0.0.1:${port}/`));
