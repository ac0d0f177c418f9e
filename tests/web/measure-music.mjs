// How the title's music joins its pieces and its loop, in each browser engine: the music
// as it leaves for the speakers (the page's veltraneMusicTap) is recorded from the first
// tap past the track's end and laid over the track decoded whole by the same context.
// For every 1 ms the difference's level is taken against the track's mean level: at
// each join of two pieces and at the loop, against the worst elsewhere; and the level
// of what played against the track's there (a gap would show as a deep dip).
//   xvfb-run -a node tests/web/measure-music.mjs [chromium firefox webkit]
// After the site is built; the engines as tests/web/engines.sh drives them (Firefox
// needs an audio sink: a PulseAudio null sink of its own is started here).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startSite, until, sleep, outDir } from './engines/core.mjs';
import { launcher } from './engines/puppeteer.mjs';
import { launch as launchWebKit } from './engines/webkit.mjs';

const engines = process.argv.slice(2).length ? process.argv.slice(2) : ['chromium', 'firefox', 'webkit'];
const kPast = 4; // seconds recorded past the loop

// In the page: records the music from now on, at the context's own blocks.
const kRecord = `new Promise(function (done) {
  var rec = window.__music = { blocks: [], pieces: null, trackAt: null, rate: 0, firstAt: 0 };
  done(Module.veltraneMusicTap(function (ctx, node, pieces, trackAt, path) {
    var sp = ctx.createScriptProcessor(4096, 2, 2);
    rec.rate = ctx.sampleRate; rec.pieces = pieces; rec.trackAt = trackAt; rec.path = path;
    sp.onaudioprocess = function (e) {
      if (!rec.blocks.length) rec.firstAt = e.playbackTime || ctx.currentTime; // WebKit gives no playbackTime
      var i = e.inputBuffer;
      rec.blocks.push([i.getChannelData(0).slice(), i.getChannelData(1).slice()]);
    };
    node.connect(sp);
    sp.connect(ctx.destination);
    rec.node = node; rec.sp = sp;
  }));
})`;

// In the page: the recording against the whole track, decoded by the same context.
const kCompare = `(function () {
  var rec = window.__music;
  rec.node.disconnect(rec.sp); rec.sp.disconnect();
  var n = 0; rec.blocks.forEach(function (b) { n += b[0].length; });
  var got = [new Float32Array(n), new Float32Array(n)], at = 0;
  rec.blocks.forEach(function (b) { got[0].set(b[0], at); got[1].set(b[1], at); at += b[0].length; });
  var ctx = new OfflineAudioContext(2, 1, rec.rate);
  return ctx.decodeAudioData(Module.FS.readFile(rec.path).slice().buffer).then(function (whole) {
    var ref = [whole.getChannelData(0), whole.getChannelData(1)], len = whole.length, rate = rec.rate;
    // Where the recording's first sample lies in the track: the page's clock says
    // roughly, the samples say exactly (a script processor's delay is a block or two).
    var guess = Math.round(rec.trackAt(rec.firstAt) * rate), from = Math.round(rate * 2), size = 2048, best = -1, lag = 0;
    for (var d = -3 * 4096; d <= 3 * 4096; d++) {
      var s = 0;
      for (var i = 0; i < size; i += 2) s += got[0][from + i] * ref[0][(from + i + guess + d + len) % len];
      if (s > best) { best = s; lag = guess + d; }
    }
    var win = Math.round(rate / 1000), mean = 0, count = Math.floor(len / win);
    for (var c = 0; c < 2; c++) for (var i = 0; i < count * win; i++) mean += ref[c][i] * ref[c][i];
    mean /= count;
    var db = function (x) { return 10 * Math.log10(Math.max(x, 1e-12)); };
    var windows = [];
    for (var w = Math.floor(rate * 0.2 / win); (w + 1) * win <= n; w++) {
      var diff = 0, have = 0, want = 0;
      for (var c = 0; c < 2; c++) for (var i = w * win; i < (w + 1) * win; i++) {
        var r = ref[c][(i + lag) % len];
        diff += (got[c][i] - r) * (got[c][i] - r); have += got[c][i] * got[c][i]; want += r * r;
      }
      windows.push({ t: ((w * win + lag) % len) / rate, pass: Math.floor((w * win + lag) / len), diff: db(diff / mean), level: db(have) - db(want), want: db(want / mean) });
    }
    var joins = rec.pieces.slice(1).concat([len / rate]);
    var near = function (x) { return joins.some(function (j) { return Math.abs(x.t - j) < 0.02 || Math.abs(x.t + len / rate - j) < 0.02; }); };
    var worst = function (list, key) { return list.reduce(function (m, x) { return Math.max(m, x[key]); }, -200); };
    var atJoins = windows.filter(near), elsewhere = windows.filter(function (x) { return !near(x); });
    var loud = atJoins.filter(function (x) { return x.want > -30; });
    return { rate: rate, seconds: n / rate, passes: windows[windows.length - 1].pass + 1, joins: joins.length,
             joinDiff: worst(atJoins, 'diff'), elsewhereDiff: worst(elsewhere, 'diff'),
             elsewhereAt: elsewhere.reduce(function (m, x) { return x.diff > m.diff ? x : m; }, { diff: -300 }),
             medianDiff: elsewhere.map(function (x) { return x.diff; }).sort(function (a, b) { return a - b; })[elsewhere.length >> 1],
             joinDip: loud.reduce(function (m, x) { return Math.min(m, x.level); }, 0),
             loop: windows.filter(function (x) { return x.pass === 1 && x.t < 0.02; }).map(function (x) { return x.diff.toFixed(1); }).join(' '),
             perSecond: (function () { var out = []; for (var sec = 0; sec * 1000 < windows.length; sec++) { var l = windows.slice(sec * 1000, sec * 1000 + 1000).map(function (x) { return x.diff; }).sort(function (a, b) { return a - b; }); out.push(l[l.length >> 1].toFixed(0)); } return out.join(' '); })(),
             perJoin: joins.map(function (j) { var l = windows.filter(function (x) { return Math.abs(x.t - j) < 0.02 || Math.abs(x.t + len / rate - j) < 0.02; }); return worst(l, 'diff').toFixed(0) + '/' + l.reduce(function (m, x) { return Math.min(m, x.level); }, 0).toFixed(0); }).join(' ') };
  });
})()`;

async function measure(engine) {
  const server = await startSite(0);
  const launch = engine === 'webkit' ? launchWebKit : launcher(engine);
  const driver = await launch({ width: 1024, height: 768, scale: 1, touch: false });
  try {
    await driver.open(server.base);
    await until(driver, 'the title\'s music decoded', 'window.veltrane && window.veltrane.audio()', a => a && a.musicReady === true, 60_000);
    const spot = await driver.eval(`(function () { var r = document.getElementById('game').getBoundingClientRect();
      return { x: r.left + r.width * 0.05, y: r.top + r.height * 0.1 }; })()`);
    await driver.click(spot.x, spot.y);
    await until(driver, 'music after the tap', 'window.veltrane.audio()', a => a && a.musicPlaying === true, 5000);
    if (!(await driver.eval(kRecord))) throw new Error('no music to listen to');
    const duration = Number(process.env.VELTRANE_MUSIC_SECONDS || 96);
    await sleep((duration + kPast) * 1000);
    return await driver.eval(kCompare);
  } finally {
    await driver.close();
    await server.close();
  }
}

mkdirSync(outDir, { recursive: true });
const work = mkdtempSync(join(tmpdir(), 'veltrane-music-sink-'));
const env = { XDG_RUNTIME_DIR: join(work, 'run'), XDG_CONFIG_HOME: join(work, 'config') };
mkdirSync(env.XDG_RUNTIME_DIR, { mode: 0o700 });
mkdirSync(env.XDG_CONFIG_HOME);
Object.assign(process.env, env);
execFileSync('pulseaudio', ['--daemonize=yes', '--exit-idle-time=-1', '-n', '--load=module-null-sink', '--load=module-native-protocol-unix',
  `--log-target=file:${join(work, 'pulse.log')}`], { env: process.env });
try {
  const results = await Promise.all(engines.map(e => measure(e).then(r => [e, r], err => [e, { error: String(err.message || err) }])));
  const dB = x => (typeof x === 'number' ? x.toFixed(1) : 'none');
  for (const [engine, r] of results) {
    if (r.error) { console.log(`${engine}: ${r.error}`); continue; }
    console.log(`${engine}: ${r.seconds.toFixed(1)} s at ${r.rate} Hz, ${r.passes} passes, ${r.joins} joins (the loop's included); ` +
      `difference from the whole track, per 1 ms against its mean level: at the joins worst ${dB(r.joinDiff)} dB, ` +
      `elsewhere worst ${dB(r.elsewhereDiff)} dB (median ${dB(r.medianDiff)} dB); level at the joins against the track's: ` +
      `lowest ${dB(r.joinDip)} dB; the first 20 ms after the loop: ${r.loop}`);
    if (process.env.VELTRANE_MUSIC_DETAIL) console.log(`  per second: ${r.perSecond}\n  per join (worst difference/lowest level): ${r.perJoin}\n  worst elsewhere: ${JSON.stringify(r.elsewhereAt)}`);
  }
} finally {
  try { execFileSync('pulseaudio', ['--kill'], { env: process.env }); } catch (e) {}
  rmSync(work, { recursive: true, force: true });
}
