// What a player does with the page, written once for every browser engine: each engine's
// driver (chromium.mjs, firefox.mjs, webkit.mjs) gives the few things a test needs of a
// browser, and the plays below run through them. The page's own test hook
// (window.veltrane) tells what the game shows; the site's server is ours, so that a
// test can hold a pack back or cut the network.
//
// A driver: { engine, version, touch, open(url), reload(), eval(expression), click(x, y),
// tap(x, y), key(name), screenshot(file), close() }, made by launch(size), which starts a
// browser on a clean profile. eval takes a JavaScript expression (a promise is awaited)
// whose value comes back through JSON; points are CSS pixels of the page.
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createSiteServer } from '../../../web/serve.mjs';

export const site = process.env.VELTRANE_SITE || new URL('../../../build-web/site', import.meta.url).pathname;
export const outDir = process.env.VELTRANE_ENGINES_OUT || new URL('../../../build-web/engines', import.meta.url).pathname;

// No engine but Chromium hands a test the page's console, so the page records it itself:
// errors, warnings and uncaught failures, kept in the tab's session storage so that what
// was logged while the page was left can be read on the next one.
const kRecorder = `<script>(function () {
  var key = 'veltrane-test-console';
  function keep(kind, text) {
    try {
      var list = JSON.parse(sessionStorage.getItem(key) || '[]');
      list.push({ kind: kind, text: String(text), page: location.pathname });
      sessionStorage.setItem(key, JSON.stringify(list));
    } catch (e) {}
  }
  ['error', 'warn'].forEach(function (kind) {
    var write = console[kind];
    console[kind] = function () { keep(kind, Array.prototype.map.call(arguments, String).join(' ')); return write.apply(console, arguments); };
  });
  addEventListener('error', function (e) {
    keep('pageerror', e.message || ('no ' + ((e.target && (e.target.src || e.target.href)) || 'resource')));
  }, true);
  addEventListener('unhandledrejection', function (e) { keep('rejection', (e.reason && e.reason.message) || String(e.reason)); });
})();</script>`;

// The built site with the recorder at the head of its page, served by the site's own
// server. A test can hold back the responses of named packs until it lets them go, and
// cut the network (every request then fails as on a dropped connection).
export async function startSite(port = 0) {
  const root = mkdtempSync(join(tmpdir(), 'veltrane-engines-'));
  cpSync(site, root, { recursive: true });
  const index = join(root, 'index.html');
  writeFileSync(index, readFileSync(index, 'utf8').replace('<head>', '<head>\n' + kRecorder));
  for (const suffix of ['.br', '.gz']) rmSync(index + suffix, { force: true });
  const packs = JSON.parse(/const SITE = (\{.*\});/.exec(readFileSync(index, 'utf8'))[1]).packs;

  const state = { offline: false, holding: new Set(), held: [], asked: [] };
  const packOf = path => { const p = packs.find(p => '/' + p.url === path); return p ? p.name : null; };
  const server = createSiteServer({
    root,
    route(req, res, url) {
      if (state.offline) { req.socket.destroy(); return true; }
      const pack = packOf(url.pathname);
      if (pack) state.asked.push(pack);
      if (pack && state.holding.has(pack)) {
        state.held.push({ pack, res, path: url.pathname });
        return true;
      }
      return false;
    },
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  const base = `http://127.0.0.1:${server.address().port}/`;
  return {
    base,
    packs,
    asked: pack => state.asked.includes(pack),
    offline(on) { state.offline = on; },
    hold(...names) { for (const n of names) state.holding.add(n); },
    // The held responses go out whole, as the server would have sent them.
    release(name) {
      state.holding.delete(name);
      for (const h of state.held.filter(h => h.pack === name)) {
        if (h.res.destroyed) continue;
        const body = readFileSync(join(root, h.path));
        h.res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': body.length,
                               'Cache-Control': 'public, max-age=31536000, immutable' });
        h.res.end(body);
      }
      state.held = state.held.filter(h => h.pack !== name);
    },
    reset() { state.offline = false; state.holding.clear(); for (const h of state.held) h.res.destroy(); state.held = []; state.asked = []; },
    async close() {
      this.reset();
      server.closeAllConnections();
      await new Promise(resolve => server.close(resolve));
      rmSync(root, { recursive: true, force: true });
    },
  };
}

export const sleep = ms => new Promise(r => setTimeout(r, ms));

// Asks the page until the value passes the check; the last value is in the failure.
export async function until(driver, what, expression, check, timeout = 15_000) {
  const end = Date.now() + timeout;
  let value;
  for (;;) {
    try { value = await driver.eval(expression); } catch (e) { value = { evalFailed: String(e.message || e) }; }
    if (check(value)) return value;
    if (Date.now() > end) throw new Error(`${what}: still ${JSON.stringify(value)} after ${timeout} ms`);
    await sleep(100);
  }
}

export function expect(what, actual, expected) {
  const a = JSON.stringify(actual), e = JSON.stringify(expected);
  if (a !== e) throw new Error(`${what}: ${a}, expected ${e}`);
}

function ensure(what, ok, detail) {
  if (!ok) throw new Error(detail === undefined ? what : `${what}: ${JSON.stringify(detail)}`);
}

// In-page expressions over the game's test hook.
const js = {
  started: '!!(window.veltrane && window.veltrane.firstFrameAt > 0)',
  scene: 'window.veltrane.dump().scenes[0].scene',
  settled: '(function () { var d = window.veltrane.dump(); return !d.fading && d.picturesPending === 0; })()',
  audio: 'window.veltrane.audio()',
  logs: "window.veltrane.messages.filter(function (m) { return m.kind === 'log'; }).map(function (m) { return m.text; })",
  settings: 'window.veltrane.settings()',
  console: "JSON.parse(sessionStorage.getItem('veltrane-test-console') || '[]')",
  // Held while a lock the browser granted is not released.
  lockHeld: '!!(window.Module && Module.veltraneWakeLock && Module.veltraneWakeLock.held && !Module.veltraneWakeLock.held.released)',
  // The centre of the named node of the running scene in CSS pixels, through the frame
  // the game fitted into the canvas (as tests/web/helpers.mjs does in Chromium).
  point: name => `(function () {
    var d = window.veltrane.dump();
    var find = function (t) {
      if (t.name === ${JSON.stringify(name)}) return t;
      for (var i = 0; i < t.children.length; i++) { var f = find(t.children[i]); if (f) return f; }
      return null;
    };
    var node = find(d.scenes[0].tree);
    if (!node) return { scene: d.scenes[0].scene, node: null };
    var c = document.getElementById('game'), r = c.getBoundingClientRect(), css = r.width / c.width;
    var x = (node.box[0] + node.box[2]) / 2, y = (node.box[1] + node.box[3]) / 2;
    return { scene: d.scenes[0].scene, node: ${JSON.stringify(name)},
             x: r.left + (d.frame[0] + (x / d.view[0]) * d.frame[2]) * css,
             y: r.top + (d.frame[1] + ((d.view[1] - y) / d.view[1]) * d.frame[3]) * css };
  })()`,
  // A spot of the title with no button (where the Chromium suite's first tap lands).
  emptySpot: `(function () { var r = document.getElementById('game').getBoundingClientRect();
    return { x: r.left + r.width * 0.05, y: r.top + r.height * 0.1 }; })()`,
  // Open while a Resume is on the screen: a closed popup's buttons are moved far off,
  // and each pause makes a popup of its own.
  pausePopupOpen: `(function () {
    var d = window.veltrane.dump(), open = false;
    var look = function (t) {
      if (t.name === 'Pause_Resume_item' && t.box[0] < d.view[0] && t.box[1] < d.view[1]) open = true;
      t.children.forEach(look);
    };
    look(d.scenes[0].tree);
    return open;
  })()`,
  // Every pack in, the worker in charge, and the page and every file it lists in its cache.
  whole: `(async function () {
    if (!window.veltrane.allPacksAt || !navigator.serviceWorker || !navigator.serviceWorker.controller) return false;
    var files = JSON.parse(/const FILES = (\\[.*\\]);/.exec(await (await fetch('sw.js', { cache: 'no-store' })).text())[1])
      .filter(function (f) { return /\\.[0-9a-f]{16}\\./.test(f); });
    var cache = await caches.open('veltrane-' + window.veltrane.version);
    for (var f of ['./'].concat(files)) if (!(await cache.match(f))) return false;
    return true;
  })()`,
};

// A player's actions through a driver.
export function player(driver) {
  const p = {
    driver,
    eval: e => driver.eval(e),
    async started(timeout = 30_000) { await until(driver, 'the game\'s first frame', js.started, v => v === true, timeout); },
    scene: () => driver.eval(js.scene),
    async waitScene(name, timeout = 15_000) { await until(driver, `the scene ${name}`, js.scene, v => v === name, timeout); },
    async settle(timeout = 15_000) { await until(driver, 'the fade\'s end', js.settled, v => v === true, timeout); },
    async arrive(name, timeout) { await p.waitScene(name, timeout); await p.settle(); },
    // A tap as this size's player makes it: a finger where the engine takes touch.
    async press(at) { if (driver.touch) await driver.tap(at.x, at.y); else await driver.click(at.x, at.y); },
    async tapNode(name) {
      const at = await driver.eval(js.point(name));
      ensure(`node ${name} on ${at.scene}`, at.node !== null);
      await p.press(at);
    },
    logs: () => driver.eval(js.logs),
    async waitLog(line, timeout = 10_000) { await until(driver, `the log line ${line}`, js.logs, v => Array.isArray(v) && v.includes(line), timeout); },
    pausePopupOpen: () => driver.eval(js.pausePopupOpen),
    async waitPause(open) { await until(driver, open ? 'the pause popup open' : 'the pause popup closed', js.pausePopupOpen, v => v === open); },
    lockHeld: () => driver.eval(js.lockHeld),
  };
  return p;
}

// The page's console, less what a player's actions make it say on purpose.
async function unexpectedConsole(p) {
  return (await p.eval(js.console)).filter(m => m.kind !== 'log');
}

async function toLevel(p, n) {
  await p.tapNode('Touch_area_sp.2');           // play
  await p.arrive('Level_Screen');
  await p.tapNode(`Touch_area_sp.${n}`);
  await p.arrive('Select_File');
  await p.tapNode('Cops_sp');
}

async function findAll(p) {
  for (let i = 1; i <= 10; i++) {
    await p.tapNode(`Finding_Obj_sp.${i}`);
    await p.waitLog(`rightcount=${i}`);
  }
}

// The plays. Each takes a player on a clean profile and a site, and returns what it
// measured; a failed check throws.
export const plays = {
  // A new player's whole first visit: the title, music from the first tap, case 1 to its
  // solved screen with the wake lock held in the level and back and Escape on the way,
  // the progress over a reload, and a second visit with the network cut off.
  async firstVisit(p, server, { shots }) {
    const measured = {};
    await p.driver.open(server.base);
    await p.started();
    expect('the page\'s title', await p.eval('document.title'), 'Veltrane');
    expect('the first scene', await p.scene(), 'MainScreen');
    expect('music before the first tap', await p.eval(js.audio + '.musicPlaying'), false);

    // The title's piece in and decoded before the tap, as a player who looks at the
    // title for a moment finds it.
    await until(p.driver, 'the title\'s music decoded', js.audio, a => a && a.musicReady === true, 30_000);
    await p.press(await p.eval(js.emptySpot));
    const sound = await until(p.driver, 'music after the first tap', js.audio, a => a && a.musicPlaying === true, 5000);
    measured.soundDelayMs = sound.soundDelay;
    expect('the title\'s music', sound.music, 'mysterious_bg_1.mp3');
    expect('the scene after a tap on no button', await p.scene(), 'MainScreen');

    await toLevel(p, 1);
    await p.arrive('Phase_1');
    await until(p.driver, 'the wake lock in the level', js.lockHeld, v => v === true, 5000);
    await p.eval('history.back()');               // a phone's back gesture
    await p.waitPause(true);
    await until(p.driver, 'the wake lock let go on the pause', js.lockHeld, v => v === false, 5000);
    await p.driver.key('Escape');                 // Resume
    await p.waitPause(false);
    await p.driver.key('Escape');
    await p.waitPause(true);
    await p.driver.key('Escape');
    await p.waitPause(false);
    await until(p.driver, 'the wake lock again after Resume', js.lockHeld, v => v === true, 5000);
    expect('the scene after back and Escape', await p.scene(), 'Phase_1');
    await findAll(p);
    await p.arrive('Level_Complite_Screen', 20_000);
    await sleep(1500);                            // its stamp and buttons come in
    if (shots) await p.driver.screenshot(join(outDir, `${shots}-solved.png`));
    expect('the console', await unexpectedConsole(p), []);

    await p.driver.reload();
    await p.started();
    await p.waitLog('GET_LEVEL_NO===2');
    expect('the progress after a reload', (await p.eval(js.settings)).GET_LEVEL_NO, 2);

    await until(p.driver, 'every pack in and kept for offline play', js.whole, v => v === true, 90_000);
    server.offline(true);
    try {
      await p.driver.reload();
      await p.started();
      await toLevel(p, 2);
      await p.arrive('Phase_2');
      if (shots) await p.driver.screenshot(join(outDir, `${shots}-offline-case-2.png`));
    } finally {
      server.offline(false);
    }
    expect('the console offline', await unexpectedConsole(p), []);
    return measured;
  },

  // A level that starts long after the tap that began it (its pack slow to come) holds
  // the wake lock from the next tap at the latest; then the player leaves while a pack
  // is still coming, which is no failure of the page.
  async slowLevelThenLeave(p, server) {
    const measured = {};
    server.hold('case-1');
    await p.driver.open(server.base);
    await p.started();
    await toLevel(p, 1);
    const tappedAt = Date.now();
    await until(p.driver, 'case 1 held back', '!!window.veltrane.waits', () => server.asked('case-1'), 20_000);
    await sleep(10_000 - (Date.now() - tappedAt));
    server.hold('title-music');
    server.release('case-1');
    await p.arrive('Phase_1', 20_000);
    measured.levelAfterTapMs = Date.now() - tappedAt;
    await sleep(1000);                           // the page's request has had its answer
    measured.lockBeforeNextTap = await p.lockHeld();
    await p.tapNode('Finding_Obj_sp.1');
    await p.waitLog('rightcount=1');
    await until(p.driver, 'the wake lock after the next tap', js.lockHeld, v => v === true, 5000);

    await until(p.driver, 'the music asked for', '0', () => server.asked('title-music'), 20_000);
    await p.driver.open(server.base + 'manifest.webmanifest');
    await sleep(1000);
    const said = (await p.eval(js.console)).filter(m => m.kind !== 'log');
    expect('the console, leaving while a pack comes', said, []);
    return measured;
  },
};

// Runs each play on a clean profile at each size; prints a line a step and returns
// whether all passed.
export async function runEngine({ engine, launch, sizes }) {
  mkdirSync(outDir, { recursive: true });
  const server = await startSite(Number(process.env.VELTRANE_ENGINES_PORT || 0));
  let failed = 0, passed = 0;
  try {
    for (const size of sizes) {
      for (const name of size.plays) {
        const label = `${engine} ${size.name} ${name}`;
        const t0 = Date.now();
        let driver = null;
        try {
          driver = await launch(size);
          const measured = await plays[name](player(driver), server, { shots: `${engine}-${size.name}` });
          passed++;
          console.log(`ok   ${label} (${driver.version}, ${((Date.now() - t0) / 1000).toFixed(1)} s) ${JSON.stringify(measured, (k, v) => (typeof v === "number" ? Math.round(v) : v))}`);
        } catch (e) {
          failed++;
          console.log(`FAIL ${label} (${((Date.now() - t0) / 1000).toFixed(1)} s): ${e.message}`);
          if (driver) await driver.screenshot(join(outDir, `${engine}-${size.name}-${name}-failed.png`)).catch(() => {});
        } finally {
          server.reset();
          if (driver) await driver.close().catch(() => {});
        }
      }
    }
  } finally {
    await server.close();
  }
  console.log(`${engine}: ${passed} passed, ${failed} failed`);
  return failed === 0;
}
