// A static server for the site, on 127.0.0.1 only: each file served precompressed
// (file.br or file.gz beside it) to a browser that takes it, files named after their
// contents cached for good, the rest revalidated. For measuring, it can shape the network
// like a phone's: one link of a given rate shared by all connections, and a wait before
// each response. It counts the bytes it sends, each response's start and end (GET
// /__stats, and /__stats/reset).
//   node web/serve.mjs [--root DIR] [--port N] [--rate-kbit N] [--latency-ms N]
import { createServer } from 'node:http';
import { existsSync, readFileSync, statSync } from 'node:fs';
import { join, normalize, extname, resolve } from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.webp': 'image/webp', '.bin': 'application/octet-stream',
};
const kHashed = /\.[0-9a-f]{16}\.[a-z]+$/;

// One link shared by every response body: each turn, the bytes the rate allows go round
// the open responses a slice at a time.
function makeLink(rateKbit) {
  const bytesPerMs = (rateKbit * 1000) / 8 / 1000;
  const open = [];
  let timer = null;
  let last = 0;
  let credit = 0;
  function turn() {
    const now = Date.now();
    credit = Math.min(credit + (now - last) * bytesPerMs, 64 * 1024);
    last = now;
    while (credit >= 1 && open.length) {
      const share = Math.max(1, Math.floor(credit / open.length));
      for (let i = 0; i < open.length && credit >= 1;) {
        const s = open[i];
        const n = Math.min(share, s.body.length - s.at, Math.floor(credit));
        s.res.write(s.body.subarray(s.at, s.at + n));
        s.at += n;
        credit -= n;
        if (s.at >= s.body.length) { open.splice(i, 1); s.res.end(); s.done(); } else i++;
      }
    }
    if (!open.length) { clearInterval(timer); timer = null; }
  }
  return (res, body, done) => {
    if (!body.length) { res.end(); done(); return; }
    const s = { res, body, at: 0, done };
    res.on('close', () => { const i = open.indexOf(s); if (i >= 0) open.splice(i, 1); });
    open.push(s);
    if (!timer) { last = Date.now(); credit = 0; timer = setInterval(turn, 5); }
  };
}

export function createSiteServer({ root, rateKbit = 0, latencyMs = 0, route = null }) {
  const link = rateKbit > 0 ? makeLink(rateKbit) : null;
  let sent = [];
  const server = createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    if (url.pathname === '/__stats') {
      res.writeHead(200, { 'Content-Type': 'application/json', 'Cache-Control': 'no-store' });
      res.end(JSON.stringify({ total: sent.reduce((t, r) => t + r.bytes, 0), responses: sent }));
      return;
    }
    if (url.pathname === '/__stats/reset') { sent = []; res.end('reset'); return; }
    if (route && route(req, res, url)) return;
    const top = typeof root === 'function' ? root() : root;
    let path = normalize(decodeURIComponent(url.pathname)).replace(/^(\.\.[/\\])+/, '');
    if (path.endsWith('/')) path += 'index.html';
    const file = join(top, path);
    const reply = (status, headers, body) => {
      const start = () => {
        res.writeHead(status, { ...headers, 'Content-Length': body.length });
        if (req.method === 'HEAD') { res.end(); return; }
        const entry = { path: url.pathname, status, encoding: headers['Content-Encoding'] || '', bytes: body.length,
                        at: Date.now(), end: 0, worker: req.headers['service-worker'] === 'script' };
        sent.push(entry);
        // `end`: when its last byte went out.
        if (link) link(res, body, () => { entry.end = Date.now(); });
        else { res.end(body); entry.end = entry.at; }
      };
      if (latencyMs > 0) setTimeout(start, latencyMs); else start();
    };
    if (!file.startsWith(resolve(top)) || !existsSync(file) || !statSync(file).isFile()) {
      reply(404, { 'Content-Type': 'text/plain' }, Buffer.from('not found'));
      return;
    }
    const accepted = String(req.headers['accept-encoding'] || '');
    const headers = {
      'Content-Type': types[extname(file)] || 'application/octet-stream',
      'Cache-Control': kHashed.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
      'Vary': 'Accept-Encoding',
    };
    for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
      if (new RegExp(`\\b${encoding}\\b`).test(accepted) && existsSync(file + suffix)) {
        reply(200, { ...headers, 'Content-Encoding': encoding }, readFileSync(file + suffix));
        return;
      }
    }
    reply(200, headers, readFileSync(file));
  });
  return server;
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const args = process.argv.slice(2);
  const option = (name, fallback) => { const i = args.indexOf(name); return i >= 0 ? args[i + 1] : fallback; };
  const root = resolve(option('--root', new URL('../build-web/site', import.meta.url).pathname));
  const port = Number(option('--port', 8080));
  const server = createSiteServer({ root, rateKbit: Number(option('--rate-kbit', 0)), latencyMs: Number(option('--latency-ms', 0)) });
  server.listen(port, '127.0.0.1', () => console.log(`serving ${root} on http://127.0.0.1:${port}/`));
}
