// WebKitGTK through its WebDriver (WebKitWebDriver, Debian's webkit2gtk-driver) with
// plain HTTP calls, driving MiniBrowser in automation mode; it needs an X display
// (engines.sh runs it under Xvfb). The screen's density is GDK_SCALE, so it is set on
// the driver, whose browser inherits it. It has no touch emulation: taps are clicks.
import { spawn } from 'node:child_process';
import { closeSync, openSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { outDir } from './core.mjs';
import { createServer } from 'node:net';

const kBrowser = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const kKeys = { Escape: '\uE00C' };

async function freePort() {
  const server = createServer();
  await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise(resolve => server.close(resolve));
  return port;
}

async function call(base, method, path, body) {
  const response = await fetch(base + path, {
    method, headers: { 'Content-Type': 'application/json' }, body: body === undefined ? undefined : JSON.stringify(body),
  });
  const answer = await response.json();
  if (!response.ok || (answer.value && answer.value.error)) {
    throw new Error(`webdriver ${method} ${path}: ${answer.value ? answer.value.error + ' ' + answer.value.message : response.status}`);
  }
  return answer.value;
}

export async function launch(size) {
  const port = Number(process.env.VELTRANE_WEBKIT_DRIVER_PORT || 0) || await freePort();
  // Its browser's warnings (no session bus here) go to a log beside the screenshots.
  const log = openSync(join(outDir, 'webkit-driver.log'), 'a');
  const driver = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], {
    env: { ...process.env, GDK_SCALE: String(size.scale) }, stdio: ['ignore', log, log],
  });
  closeSync(log);
  const exited = new Promise(resolve => driver.once('exit', resolve));
  const base = `http://127.0.0.1:${port}`;
  const stop = async () => { if (driver.exitCode === null) { driver.kill(); await exited; } };
  let session;
  try {
    for (let i = 0; ; i++) {
      try { await call(base, 'GET', '/status'); break; } catch (e) { if (i > 100 || driver.exitCode !== null) throw e; }
      await new Promise(r => setTimeout(r, 100));
    }
    session = await call(base, 'POST', '/session', { capabilities: { alwaysMatch: {
      'webkitgtk:browserOptions': { binary: kBrowser, args: ['--automation'] } } } });
  } catch (e) {
    await stop();
    throw e;
  }
  const at = `/session/${session.sessionId}`;
  const run = async expression => {
    const text = await call(base, 'POST', `${at}/execute/async`, { args: [], script: `
      var done = arguments[arguments.length - 1];
      Promise.resolve().then(function () { return (${expression}); })
        .then(function (v) { done(JSON.stringify({ value: v === undefined ? null : v })); },
              function (e) { done(JSON.stringify({ error: String((e && e.stack) || e) })); });` });
    const answer = JSON.parse(text);
    if (answer.error) throw new Error(answer.error);
    return answer.value;
  };
  // The window's outer size holds MiniBrowser's toolbar: grown by what the page lacks.
  let want = { width: size.width, height: size.height };
  for (let i = 0; i < 3; i++) {
    await call(base, 'POST', `${at}/window/rect`, want);
    const inner = await run('[innerWidth, innerHeight]');
    if (inner[0] === size.width && inner[1] === size.height) break;
    want = { width: want.width + size.width - inner[0], height: want.height + size.height - inner[1] };
  }
  const pointer = actions => call(base, 'POST', `${at}/actions`, { actions: [
    { type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions }] });
  return {
    engine: 'webkit',
    version: `webkitgtk/${session.capabilities.browserVersion}`,
    touch: false,
    open: url => call(base, 'POST', `${at}/url`, { url }),
    reload: () => call(base, 'POST', `${at}/refresh`, {}),
    eval: run,
    click: (x, y) => pointer([
      { type: 'pointerMove', duration: 0, origin: 'viewport', x: Math.round(x), y: Math.round(y) },
      { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }]),
    tap() { throw new Error('WebKitGTK has no touch emulation'); },
    key: name => call(base, 'POST', `${at}/actions`, { actions: [{ type: 'key', id: 'keys', actions: [
      { type: 'keyDown', value: kKeys[name] || name }, { type: 'keyUp', value: kKeys[name] || name }] }] }),
    async screenshot(path) { writeFileSync(path, Buffer.from(await call(base, 'GET', `${at}/screenshot`), 'base64')); },
    async close() {
      try { await call(base, 'DELETE', at); } finally { await stop(); }
    },
  };
}
