// The site's server (web/serve.mjs) answering badly on purpose, as a player's network and
// a careless deploy do: a test says which file is answered how, for how many requests,
// and the server logs every request it saw. Each test runs one of its own, on a port of
// the tests' range (VELTRANE_WEB_PORT + 1 + the worker's index).
//   html      200 with a page of HTML, as a captive portal or a proxy's error page
//   damaged   200 with the file's bytes, one of them changed (cached for good, as the
//             file's own answer would be)
//   longer    200 with the file and a byte more (its size disagrees with the site's list)
//   404, 500  the status alone
//   stall     the headers and half the bytes, then nothing more
//   die       the headers and half the bytes, then the connection cut
//   hold      no answer at all until release(), then whatever the server answers then
// fillQuota(page, bytes) leaves the site's origin that much room for its storage (the
// browser's own quota, through its DevTools protocol), as a phone nearly full does.
// nextVersion({ change }) serves a new version of the site from then on: its stamp
// differs, and each pack named in `change` has new bytes, so the old one's name is gone.
import { cpSync, mkdtempSync, readFileSync, writeFileSync, rmSync, existsSync } from 'node:fs';
import { createHash } from 'node:crypto';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createSiteServer } from '../../web/serve.mjs';

export const site = process.env.VELTRANE_SITE || new URL('../../build-web/site', import.meta.url).pathname;

// The site's list of packs, as the page has it.
export const siteIndex = (root = site) =>
  JSON.parse(/const SITE = (\{.*\});/.exec(readFileSync(join(root, 'index.html'), 'utf8'))[1]);

const kHtml = Buffer.from('<!DOCTYPE html><html><head><title>Sign in</title></head><body>Sign in to use this network.</body></html>');
const hash = bytes => createHash('sha256').update(bytes).digest('hex').slice(0, 16);

// A copy of the site as its next build: a new stamp, and the packs named in `change`
// with a byte more, so under new names.
function makeNextVersion(from, change) {
  const next = mkdtempSync(join(tmpdir(), 'veltrane-next-'));
  cpSync(from, next, { recursive: true });
  const index = siteIndex(next);
  let page = readFileSync(join(next, 'index.html'), 'utf8');
  let worker = readFileSync(join(next, 'sw.js'), 'utf8');
  for (const pack of index.packs.filter(p => change.includes(p.name))) {
    const bytes = Buffer.concat([readFileSync(join(next, pack.url)), Buffer.from([0])]);
    const url = `packs/${pack.name}.${hash(bytes)}.bin`;
    for (const suffix of ['', '.br', '.gz']) rmSync(join(next, pack.url + suffix), { force: true });
    writeFileSync(join(next, url), bytes);
    page = page.split(pack.url).join(url).replace(`"url":"${url}","bytes":${pack.bytes}`, `"url":"${url}","bytes":${bytes.length}`);
    worker = worker.split(pack.url).join(url);
  }
  // The stamp alone (the worker's own check for it reads alike).
  const stamp = text => text.replace(/const VERSION = '([^']*)'/, "const VERSION = '$1-next'");
  writeFileSync(join(next, 'index.html'), stamp(page));
  writeFileSync(join(next, 'sw.js'), stamp(worker));
  for (const name of ['index.html', 'sw.js']) for (const suffix of ['.br', '.gz']) rmSync(join(next, name + suffix), { force: true });
  return next;
}

function answer(kind, res, file) {
  const bytes = () => readFileSync(file);
  const send = (status, type, body) => {
    res.writeHead(status, { 'Content-Type': type, 'Content-Length': body.length, 'Cache-Control': 'public, max-age=31536000, immutable' });
    res.end(body);
  };
  const half = (then) => {
    const body = bytes();
    res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': body.length });
    res.write(body.subarray(0, body.length >> 1), then);
  };
  switch (kind) {
    case 'html': return send(200, 'text/html; charset=utf-8', kHtml);
    case 'damaged': { const b = Buffer.from(bytes()); b[b.length >> 1] ^= 0x5a; return send(200, 'application/octet-stream', b); }
    case 'longer': return send(200, 'application/octet-stream', Buffer.concat([bytes(), Buffer.from([0])]));
    case '404': return send(404, 'text/plain', Buffer.from('not found'));
    case '500': return send(500, 'text/plain', Buffer.from('server error'));
    case 'stall': return half(() => {});
    case 'die': return half(() => setTimeout(() => res.socket && res.socket.destroy(), 20));
    default: throw new Error('no fault ' + kind);
  }
}

export async function startFaultServer(info) {
  let root = site;
  const faults = [];   // {match, kind, left}
  const log = [];      // {path, fault, worker}
  let held = [];       // held answers: [res, req]
  const server = createSiteServer({
    root: () => root,
    route(req, res, url) {
      const path = url.pathname;
      const fault = faults.find(f => f.left > 0 && f.match.test(path));
      log.push({ path, fault: fault ? fault.kind : '', worker: !!req.headers['service-worker'], at: Date.now() % 100000 });
      if (!fault) return false;
      fault.left--;
      if (fault.kind === 'hold') { held.push([res, req]); return true; }
      const file = join(root, path);
      if (!existsSync(file)) return false;
      answer(fault.kind, res, file);
      return true;
    },
  });
  const port = Number(process.env.VELTRANE_WEB_PORT || 8391) + 1 + info.parallelIndex;
  await new Promise((resolve, reject) => server.once('error', reject).listen(port, '127.0.0.1', resolve));
  const base = `http://127.0.0.1:${port}/`;
  return {
    base,
    log,
    // The next `times` requests whose path matches are answered with this fault.
    fail(match, kind, times = 1) { faults.push({ match, kind, left: times }); },
    clear() { faults.length = 0; },
    // The requests of paths that match, as they were answered.
    seen: match => log.filter(r => match.test(r.path)),
    // Held answers go out now, as the server answers them now.
    release() {
      const was = held;
      held = [];
      for (const [res, req] of was) server.emit('request', req, res);
    },
    nextVersion({ change = [] } = {}) { root = makeNextVersion(site, change); return siteIndex(root); },
    async close() {
      held = [];
      server.closeAllConnections();
      await new Promise(r => server.close(r));
      if (root !== site) rmSync(root, { recursive: true, force: true });
    },
  };
}

// The pack's path in the list of a site, by its name.
export const packPath = (index, name) => '/' + index.packs.find(p => p.name === name).url;
export const exact = path => new RegExp('^' + path.replace(/[.*+?^${}()|[\]\\]/g, '\\$&') + '$');

// The site's storage quota on this browser set to `bytes` (Chromium's DevTools protocol).
export async function fillQuota(page, base, bytes) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Storage.overrideQuotaForOrigin', { origin: new URL(base).origin, quotaSize: bytes });
  return cdp;
}
