// How the title's music joins its pieces and its loop, in each browser engine in turn: the music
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
import { kRecord, kCompare } from './music-listen.mjs';

const engines = process.argv.slice(2).length ? process.argv.slice(2) : ['chromium', 'firefox', 'webkit'];
const kPast = 4; // seconds recorded past the loop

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
  // One engine after another: side by side, all three recorded one same misplaced track.
  const results = [];
  for (const e of engines) results.push(await measure(e).then(r => [e, r], err => [e, { error: String(err.message || err) }]));
  const dB = x => (typeof x === 'number' ? x.toFixed(1) : 'none');
  for (const [engine, r] of results) {
    if (r.error) { console.log(`${engine}: ${r.error}`); continue; }
    console.log(`${engine}: ${r.seconds.toFixed(1)} s at ${r.rate} Hz, ${r.passes} passes, ${r.joins} joins (the loop's included); ` +
      `difference from the whole track, per 1 ms against its mean level: at the joins worst ${dB(r.joinDiff)} dB, ` +
      `elsewhere worst ${dB(r.elsewhereDiff)} dB (median ${dB(r.medianDiff)} dB); level at the joins against the track's: ` +
      `lowest ${dB(r.joinDip)} dB; the first 20 ms after the loop: ${r.loop}`);
    if (process.env.VELTRANE_MUSIC_DETAIL) console.log(`  per second: ${r.perSecond}\n  per join (worst difference/lowest level): ${r.perJoin}\n  worst elsewhere: ${JSON.stringify(r.elsewhereAt)}\n  around the worst join (time:difference/level): ${r.worstJoin}`);
  }
} finally {
  try { execFileSync('pulseaudio', ['--kill'], { env: process.env }); } catch (e) {}
  rmSync(work, { recursive: true, force: true });
}
