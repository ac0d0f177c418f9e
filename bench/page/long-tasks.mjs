// The main thread's long tasks before the game's first frame, from a Chromium trace of a
// first visit (the phone's viewport and network of web/measure-load.mjs, CPU slowed), each
// told apart by what ran in it:
// - ours: the page's or the game's script ran in it (a script, timer, frame callback or
//   event of the page's origin or of a blob: URL the page made);
// - commit: our script in it (if any) under the mark, the browser's commit of the frame
//   making it long (the canvas rastered and copied for the compositor:
//   ProduceCanvasResource);
// - tool: the navigation's commit and the measuring tool's injected scripts (no script of
//   ours; Playwright's own script has no URL of the page's);
// - other: whatever else.
// For the tasks that are ours, the functions that took most of them (CPU samples; the
// wasm's functions by name when the build keeps them: --profiling-funcs).
//   node bench/page/long-tasks.mjs [--runs 3] [--cpu 4] [--over 50] [--site DIR]
//     [--rate-kbit 1600] [--latency-ms 150] [--top 12] [--trace FILE] [--inclusive]
// --inclusive: for each task of ours, the time in each function or below it (samples).
import { createRequire } from 'node:module';
import { writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { createSiteServer } from '../../web/serve.mjs';

const here = new URL('.', import.meta.url).pathname;
const require = createRequire(join(here, '../../tests/web/package.json'));
const { chromium } = require('playwright-core');

const args = process.argv.slice(2);
const option = (name, fallback) => { const i = args.indexOf(name); return i >= 0 ? args[i + 1] : fallback; };
const runs = Number(option('--runs', 3));
const cpu = Number(option('--cpu', 4));
const over = Number(option('--over', 50));
const top = Number(option('--top', 12));
const rateKbit = Number(option('--rate-kbit', 1600));
const latencyMs = Number(option('--latency-ms', 150));
const traceFile = option('--trace', '');
const inclusive = args.includes('--inclusive');
const site = resolve(option('--site', join(here, '../../build-web/site')));

const categories = [
  'devtools.timeline', 'disabled-by-default-devtools.timeline', 'toplevel', 'v8.execute', 'blink',
  'disabled-by-default-v8.cpu_profiler', 'blink.user_timing',
].join(',');

// What a task event's descendants say about it.
const scriptEvents = new Set(['FunctionCall', 'EvaluateScript', 'TimerFire', 'FireAnimationFrame', 'EventDispatch', 'v8.compile', 'v8.callFunction', 'RunMicrotasks']);

const eventUrl = e => (e.args && (e.args.data && (e.args.data.url || e.args.data.scriptName || (e.args.data.stackTrace && e.args.data.stackTrace[0] && e.args.data.stackTrace[0].url)) || (e.args.beginData && e.args.beginData.url))) || '';

function analyse(events, origin, firstFrameTs) {
  const main = events.find(e => e.name === 'thread_name' && e.args && e.args.name === 'CrRendererMain'
    && events.some(f => f.pid === e.pid && f.tid === e.tid && f.name === 'FireAnimationFrame'));
  if (!main) throw new Error('no renderer main thread in the trace');
  const onMain = events.filter(e => e.pid === main.pid && e.tid === main.tid);
  const tasks = onMain.filter(e => e.ph === 'X' && (e.name === 'ThreadControllerImpl::RunTask' || e.name === 'RunTask') && e.ts < firstFrameTs)
    .sort((a, b) => a.ts - b.ts);
  // Nested task events: the outermost only.
  const outer = [];
  for (const t of tasks) if (!outer.length || t.ts >= outer[outer.length - 1].ts + outer[outer.length - 1].dur) outer.push(t);
  const long = outer.filter(t => t.dur / 1000 > over);
  const inside = (t, e) => e.ts >= t.ts && e.ts < t.ts + t.dur;
  const ours = url => typeof url === 'string' && (url.startsWith(origin) || url.startsWith('blob:' + origin));
  const start = outer.length ? outer[0].ts : 0;
  const picked = long.map(t => {
    const within = onMain.filter(e => e !== t && inside(t, e));
    const urls = within.filter(e => scriptEvents.has(e.name)).map(eventUrl);
    const names = new Map();
    for (const e of within) if (e.ph === 'X') names.set(e.name, (names.get(e.name) || 0) + e.dur / 1000);
    const what = [...names].filter(([n]) => n !== 'ThreadControllerImpl::RunTask' && n !== 'RunTask').sort((a, b) => b[1] - a[1]).slice(0, 4)
      .map(([n, ms]) => `${n} ${ms.toFixed(0)}`).join(', ');
    // Script of ours and the browser's commit can share a task (a frame callback, then
    // the commit that rasters and copies what it drew): the task is ours when our script
    // alone passes the mark, else the commit's.
    const mine = within.filter(e => e.ph === 'X' && (scriptEvents.has(e.name) || e.name === 'ParseHTML') && ours(eventUrl(e)));
    const script = mine.filter(e => !mine.some(p => p !== e && e.ts >= p.ts && e.ts + e.dur <= p.ts + p.dur))
      .reduce((sum, e) => sum + e.dur / 1000, 0);
    const commit = within.filter(e => e.ph === 'X' && e.name === 'Commit' && e.cat.includes('devtools.timeline'))
      .reduce((sum, e) => sum + e.dur / 1000, 0);
    let kind = 'other';
    if (script > over) kind = 'ours';
    else if (commit > 0) kind = 'commit';
    else if (urls.length || names.has('CommitLoad') || [...names.keys()].some(n => /Navigation/.test(n))) kind = 'tool';
    return { at: (t.ts - start) / 1000, ms: t.dur / 1000, kind, what, script, commit, ts: t.ts, dur: t.dur };
  });
  return { tasks: picked, thread: main };
}

// Self time per function in [ts, ts + dur] from the trace's CPU profile chunks.
function profileOf(events, tasks, thread) {
  const nodes = new Map();
  const samples = [];
  let time = null;
  // The main thread's profile: its chunks come from the sampler's thread under its id.
  const profile = events.find(x => x.name === 'Profile' && x.pid === thread.pid && x.tid === thread.tid);
  if (!profile) return [];
  for (const e of events.filter(x => (x === profile || (x.name === 'ProfileChunk' && x.id === profile.id)) && x.pid === thread.pid)) {
    const data = e.args && e.args.data;
    if (!data) continue;
    if (data.startTime !== undefined && time === null) time = data.startTime;
    const cpuProfile = data.cpuProfile;
    if (cpuProfile && cpuProfile.nodes) for (const n of cpuProfile.nodes) nodes.set(n.id, n);
    if (cpuProfile && cpuProfile.samples) {
      const deltas = data.timeDeltas || [];
      cpuProfile.samples.forEach((id, i) => { time += deltas[i] || 0; samples.push([time, id]); });
    }
  }
  // Self time per function over all the tasks; time spent in each function or below it
  // (each name once per sample), per task.
  const label = f => `${(f.functionName || '(anonymous)').replace(/\(.*$/, '').replace(/<.*>/g, '<>')}${f.url && !/^wasm:/.test(f.url) && !/[0-9a-f]{8}$/.test(f.url) ? ' ' + f.url.split('/').pop().slice(0, 24) : ''}`;
  const self = new Map();
  const within = tasks.map(() => new Map());
  for (let i = 0; i + 1 < samples.length; i++) {
    const [ts, id] = samples[i];
    const k = tasks.findIndex(t => ts >= t.ts && ts < t.ts + t.dur);
    if (k < 0) continue;
    const ms = Math.min(samples[i + 1][0] - ts, 5000) / 1000;
    const node = nodes.get(id);
    const name = node ? label(node.callFrame) : '?';
    self.set(name, (self.get(name) || 0) + ms);
    const seen = new Set();
    for (let n = node; n; n = n.parent !== undefined ? nodes.get(n.parent) : null) {
      const up = label(n.callFrame);
      if (seen.has(up) || up === '(root)' || up === '(program)') continue;
      seen.add(up);
      within[k].set(up, (within[k].get(up) || 0) + ms);
    }
  }
  return { self: [...self].sort((a, b) => b[1] - a[1]), within: within.map(m => [...m].sort((a, b) => b[1] - a[1])) };
}

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
const all = [];
const selfTotals = new Map();
for (let run = 0; run < runs; run++) {
  const server = createSiteServer({ root: site, rateKbit, latencyMs });
  await new Promise(r => server.listen(0, '127.0.0.1', r));
  const origin = `http://127.0.0.1:${server.address().port}`;
  const context = await browser.newContext({ viewport: { width: 915, height: 412 }, deviceScaleFactor: 2.625, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
  const chunks = [];
  cdp.on('Tracing.dataCollected', e => chunks.push(...e.value));
  const done = new Promise(r => cdp.once('Tracing.tracingComplete', r));
  await cdp.send('Tracing.start', { traceConfig: { includedCategories: categories.split(',') }, transferMode: 'ReportEvents' });
  await page.goto(origin + '/', { waitUntil: 'commit' });
  await page.waitForFunction(() => window.veltrane && window.veltrane.firstFrameAt, null, { timeout: 180_000, polling: 50 });
  await page.waitForTimeout(300);
  // The page's clock against the trace's: a mark made now, at a known performance.now().
  const markedAt = await page.evaluate(() => { const t = performance.now(); performance.mark('vt-clock'); return t; });
  await cdp.send('Tracing.end');
  await done;
  const firstFrameAt = await page.evaluate(() => window.veltrane.firstFrameAt);
  await context.close();
  server.close();
  if (traceFile) writeFileSync(`${traceFile}.${run}.json`, JSON.stringify(chunks));
  const mark = chunks.find(e => e.name === 'vt-clock');
  if (!mark) throw new Error('no clock mark in the trace');
  const firstTs = mark.ts - (markedAt - firstFrameAt) * 1000;
  const { tasks, thread } = analyse(chunks, origin, firstTs);
  all.push(tasks);
  const mine = tasks.filter(t => t.kind === 'ours');
  const profile = profileOf(chunks, mine, thread);
  for (const [name, ms] of profile.self) selfTotals.set(name, (selfTotals.get(name) || 0) + ms);
  console.log(`run ${run + 1}: first frame ${firstFrameAt.toFixed(0)} ms; tasks over ${over} ms before it:`);
  for (const t of tasks) {
    console.log(`  ${t.kind.padEnd(6)} ${t.ms.toFixed(0).padStart(4)} ms at ${t.at.toFixed(0).padStart(5)} (our script ${t.script.toFixed(0)}, commit ${t.commit.toFixed(0)})  ${t.what}`);
    const k = mine.indexOf(t);
    if (k >= 0 && inclusive) console.log(profile.within[k].slice(0, top).map(([n, ms]) => `      ${ms.toFixed(1).padStart(6)}  ${n}`).join('\n'));
  }
}
await browser.close();
const count = kind => all.map(ts => ts.filter(t => t.kind === kind).length);
const longest = kind => all.map(ts => Math.max(0, ...ts.filter(t => t.kind === kind).map(t => t.ms)).toFixed(0));
console.log(`CPU ${cpu}x, ${runs} runs: tasks over ${over} ms before the game's first frame, per run`);
for (const kind of ['ours', 'commit', 'tool', 'other']) console.log(`  ${kind.padEnd(6)} count ${count(kind).join(', ')}; longest ${longest(kind).join(', ')} ms`);
console.log(`the functions that took the long tasks of ours (self time over ${runs} runs, ms):`);
for (const [name, ms] of [...selfTotals].sort((a, b) => b[1] - a[1]).slice(0, top)) console.log(`  ${ms.toFixed(1).padStart(7)}  ${name}`);
