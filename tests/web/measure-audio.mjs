// The title's music at the first tap, in Chromium with the CPU slowed (4x by default):
// the longest task from navigation until the music asked for at the start is decoded
// (the start, the packs coming, the decoding), then a tap on the title and the time
// until music runs, and the longest task from the tap. A fresh profile each run, the
// site on a local server of its own.
//   node tests/web/measure-audio.mjs [--runs 5] [--cpu 4]    (from tests/web/, after the site is built)
// VELTRANE_SITE picks another built site (to set one build beside another).
import { chromium } from 'playwright-core';
import { createSiteServer } from '../../web/serve.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => { const i = args.indexOf(name); return i >= 0 ? args[i + 1] : fallback; };
const runs = Number(option('--runs', 5));
const cpu = Number(option('--cpu', 4));
const site = process.env.VELTRANE_SITE || new URL('../../build-web/site', import.meta.url).pathname;

const median = xs => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

async function run(browser) {
  const server = createSiteServer({ root: site });
  await new Promise(r => server.listen(0, '127.0.0.1', r));
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
  const page = await context.newPage();
  await page.addInitScript(() => {
    window.__tasks = [];
    new PerformanceObserver(list => { for (const e of list.getEntries()) window.__tasks.push([e.startTime, e.duration]); })
      .observe({ type: 'longtask', buffered: true });
  });
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  // Decoded: the page says so where it can; else its pack in and two seconds for the decode.
  await page.waitForFunction(() => {
    const a = window.veltrane && window.veltrane.firstFrameAt && window.veltrane.audio();
    if (!a) return false;
    if (a.musicReady !== undefined) return a.musicReady;
    const pack = window.veltrane.packs.find(p => p.name === 'title-music');
    return pack.arrivedAt > 0 && performance.now() > pack.arrivedAt + 2000;
  }, null, { timeout: 120_000, polling: 50 });
  await page.waitForTimeout(300);
  const tapAt = await page.evaluate(() => performance.now());
  const box = await page.evaluate(() => document.getElementById('game').getBoundingClientRect().toJSON());
  await page.mouse.click(box.left + box.width * 0.05, box.top + box.height * 0.1);
  const heard = await page.waitForFunction(t0 => {
    const a = window.veltrane.audio();
    if (!a.musicPlaying) return 0;
    return a.soundDelay !== undefined && a.soundDelay !== null ? a.soundDelay : performance.now() - t0;
  }, tapAt, { polling: 5, timeout: 10_000 });
  const soundDelay = await heard.jsonValue();
  await page.waitForTimeout(1000);
  const tasks = await page.evaluate(() => window.__tasks);
  const longest = list => list.reduce((m, [, d]) => Math.max(m, d), 0);
  const result = {
    beforeTap: longest(tasks.filter(([s]) => s < tapAt)),
    afterTap: longest(tasks.filter(([s]) => s >= tapAt)),
    soundDelay,
  };
  await context.close();
  server.close();
  return result;
}

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  ignoreDefaultArgs: ['--autoplay-policy=no-user-gesture-required'],
  args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
         '--disable-sync', '--autoplay-policy=user-gesture-required'],
});
const out = [];
for (let i = 0; i < runs; i++) out.push(await run(browser));
await browser.close();
console.log(`${site}: CPU slowed ${cpu}x, ${runs} runs`);
for (const key of ['beforeTap', 'afterTap', 'soundDelay']) {
  const xs = out.map(r => r[key]);
  console.log(`  ${key.padEnd(10)} median ${median(xs).toFixed(0)} ms  (${xs.map(x => x.toFixed(0)).join(', ')})`);
}
