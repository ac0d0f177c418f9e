// How long the game's code takes to start, one built site against others, alternating,
// in headless Chromium on a fresh profile each run, unshaped (the bytes are not the
// question here: a smaller wasm that starts slower would not help):
// - wasm: from the script asked for to the wasm compiled and instantiated;
// - main: main()'s own task (the engine made, the first scene asked for);
// - first frame: from main() to the game's first frame drawn;
// - navigation to the game's first frame.
//   node bench/page/measure-start.mjs [--runs 7] [--cpu 4] [--port 8473] [SITE...]
// Each SITE is a folder as scripts/web.sh lays out build-web/site (the default). A copy
// of an older build's site (cp -r build-web/site /tmp/old) compares the two builds.
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { createSiteServer } from '../../web/serve.mjs';

const here = new URL('.', import.meta.url).pathname;
const require = createRequire(join(here, '../../tests/web/package.json'));
const { chromium } = require('playwright-core');

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args.splice(i, 2)[1] : fallback;
};
const runs = Number(option('--runs', 7));
const cpu = Number(option('--cpu', 1));
const port = Number(option('--port', 8473));
const sites = args.length > 0 ? args : [join(here, '../../build-web/site')];
const median = xs => { const s = [...xs].sort((a, b) => a - b); return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2; };

const servers = await Promise.all(sites.map((root, i) => new Promise((resolve, reject) => {
  const server = createSiteServer({ root });
  server.once('error', reject);
  server.listen(port + i, '127.0.0.1', () => resolve(server));
})));
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});

async function once(url) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 }, serviceWorkers: 'block' });
  const page = await context.newPage();
  if (cpu > 1) await (await context.newCDPSession(page)).send('Emulation.setCPUThrottlingRate', { rate: cpu });
  await page.goto(url);
  await page.waitForFunction(() => window.veltrane && window.veltrane.firstFrameAt > 0 && window.veltrane.timings.mainDone > 0,
    null, { timeout: 60_000 });
  const t = await page.evaluate(() => ({ ...window.veltrane.timings, firstFrameAt: window.veltrane.firstFrameAt }));
  await context.close();
  return { wasm: t.wasm - t.script, main: t.mainDone - t.main, first: t.firstFrameAt - t.main, navigation: t.firstFrameAt };
}

const results = sites.map(() => []);
for (let run = 0; run < runs; run++) {
  for (let i = 0; i < sites.length; i++) results[i].push(await once(`http://127.0.0.1:${port + i}/`));
}
await browser.close();
servers.forEach(s => s.close());

console.log(`medians of ${runs}, CPU ${cpu}x (ms):`);
console.log(`  ${'site'.padEnd(40)}${'wasm'.padStart(8)}${'main'.padStart(8)}${'to frame'.padStart(10)}${'navigation'.padStart(12)}`);
sites.forEach((site, i) => {
  const m = key => median(results[i].map(r => r[key])).toFixed(0);
  console.log(`  ${site.slice(-40).padEnd(40)}${m('wasm').padStart(8)}${m('main').padStart(8)}${m('first').padStart(10)}${m('navigation').padStart(12)}`);
});
