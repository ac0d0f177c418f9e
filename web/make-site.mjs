// Lays out the page's site from the built game and the page's pack (scripts/web-pack.sh):
// the packs of web/packs.tsv, each one file named after its contents, the game's script
// and wasm named the same way, the page (its modules inlined) and its service worker
// stamped with the version and the list of packs, and every file that shrinks stored
// beside itself compressed (.br and .gz), for servers that serve precompressed files.
//   node web/make-site.mjs PACK BUILD OUT RUNNER ASSETS [PACKS]
// PACK: build-web/pack (game/ and pictures/); BUILD: the emscripten build folder; OUT: a
// folder that already holds the icons; RUNNER: the native game, whose screen classes
// the packs may name and whose runner draws the first frame on a fresh start with the
// pack ASSETS (the page draws that frame before the game has arrived); PACKS: the list
// of packs, web/packs.tsv by default. Fails with one message when a pack names a scene
// the game does not have, a file of the pack is in no pack or in two, a file the game
// reads while it builds a scene is not in the first, or the first frame holds something
// the page cannot draw on its own.
import { createHash } from 'node:crypto';
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync, readdirSync, statSync, mkdirSync, copyFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, relative, dirname } from 'node:path';
import { gzipSync, brotliCompressSync, constants } from 'node:zlib';
import { firstFrameOf } from './first-frame.mjs';
import { inlinePage } from './inline-modules.mjs';
import { readPacks, unknownScenes } from './pack-list.mjs';

const here = dirname(new URL(import.meta.url).pathname);
const [packDir, buildDir, out, runner, runnerAssets, packList = join(here, 'packs.tsv')] = process.argv.slice(2);
if (!runnerAssets) {
  console.error('usage: node web/make-site.mjs PACK BUILD OUT RUNNER ASSETS [PACKS]');
  process.exit(2);
}
const fail = message => { console.error('make-site: ' + message); process.exit(1); };
const hash = bytes => createHash('sha256').update(bytes).digest('hex').slice(0, 16);

function listFiles(dir, base = dir) {
  const files = [];
  for (const name of readdirSync(dir).sort()) {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) files.push(...listFiles(path, base));
    else files.push(relative(base, path));
  }
  return files;
}

// What the native game prints; the first line of what it said when it fails.
function ask(args) {
  try {
    return execFileSync(runner, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'], maxBuffer: 64 << 20 });
  } catch (e) {
    throw new Error(`${runner} ${args[0]}: ${String(e.stderr || e.message).trim().split('\n')[0]}`);
  }
}

let packs, screens;
try {
  packs = readPacks(readFileSync(packList, 'utf8'));
  screens = ask(['--screens']).split('\n').filter(Boolean);
} catch (e) {
  fail(e.message);
}
if (!packs.length) fail('packs.tsv names no pack');
// A scene a pack names that the game does not have would never wait for it.
const unknown = unknownScenes(packs, screens);
if (unknown.length) {
  const [pack, scene] = unknown[0];
  fail(`the pack ${pack} names the scene ${scene}, which the game does not have (its screens: ${screens.join(', ')})`);
}
const gameDir = join(packDir, 'game'), pictureDir = join(packDir, 'pictures');
const pictures = new Set(listFiles(pictureDir));
const members = new Map(); // file -> its pack
// A wide painting (wide/NAME) and a dense raster (2x/NAME, 2x/wide/NAME) go with NAME.
const listedName = file => file.replace(/^2x\//, '').replace(/^wide\//, '');
const isDense = file => file.startsWith('2x/');
for (const file of listFiles(gameDir)) {
  const owners = packs.filter(p => p.patterns.some(re => re.test(listedName(file))));
  if (owners.length !== 1) fail(`${file} is in ${owners.length ? 'the packs ' + owners.map(p => p.name).join(' and ') : 'no pack'}`);
  const isSound = /\.mp3$/i.test(file);
  if (owners[0] !== packs[0] && !pictures.has(file) && !isSound) {
    fail(`${file} is read whole while a scene is built, so it belongs in the first pack (${packs[0].name})`);
  }
  members.set(file, owners[0]);
}
for (const pack of packs) {
  if (![...members.values()].includes(pack)) fail(`the pack ${pack.name} holds no file`);
}

// Each pack with pictures has a dense sibling right after it: their 2x rasters, which
// only dense screens fetch, holding up the same scenes there.
const order = [];
for (const pack of packs) {
  order.push({ pack, dense: false });
  if ([...members].some(([file, owner]) => owner === pack && isDense(file))) order.push({ pack, dense: true });
}

// The first frame the page draws on its own, as the engine draws it on a fresh start
// (a settings file of its own, not there yet): its pictures lead the first pack, so that
// they are in before the rest of it (and before the game, which the page asks for once
// they are).
const pngSize = bytes => ({ width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) });
function firstFrame() {
  const fresh = mkdtempSync(join(tmpdir(), 'veltrane-site-'));
  let frame;
  try {
    writeFileSync(join(fresh, 'script'), 'dump\ndraws\n');
    const output = ask(['--headless', '--script', join(fresh, 'script'), '--settings', join(fresh, 'settings.ini'), '--assets', runnerAssets]);
    frame = firstFrameOf(output);
  } catch (e) {
    fail(`the first frame: ${e.message}`);
  } finally {
    rmSync(fresh, { recursive: true, force: true });
  }
  if (!packs[0].scenes.has(frame.scene)) fail(`the first frame is of ${frame.scene}, not a scene of the first pack`);
  for (const { picture, source } of frame.draw) {
    if (!pictures.has(picture) || members.get(picture) !== packs[0]) fail(`the first frame draws ${picture}, which is not a picture of the first pack`);
    // The page draws whole pictures.
    const { width, height } = pngSize(readFileSync(join(gameDir, picture)));
    if (source.join() !== [0, 0, width, height].join()) fail(`the first frame draws a part of ${picture}, which the page does not`);
  }
  return { ...frame, pictures: new Set(frame.draw.map(d => d.picture)) };
}
const first = firstFrame();

// A picture's type from its first bytes: WebP's RIFF, AVIF's ftyp box, else PNG.
const pictureType = bytes => (bytes.subarray(0, 4).toString('latin1') === 'RIFF' ? 'image/webp'
  : bytes.subarray(4, 8).toString('latin1') === 'ftyp' ? 'image/avif' : 'image/png');
// The first bytes of a sound stand in for it until its pack is in: what the game checks.
const kSoundHead = 16;

mkdirSync(join(out, 'packs'), { recursive: true });
const index = { packs: [], view: first.view };
order.forEach(({ pack, dense }, i) => {
  const parts = [];
  const files = [];
  let offset = 0;
  const add = (name, kind, bytes, type) => {
    files.push(type ? [name, kind, offset, bytes.length, type] : [name, kind, offset, bytes.length]);
    parts.push(bytes);
    offset += bytes.length;
  };
  // The first frame's pictures lead the first pack, the rest in their usual order.
  const leads = file => (i === 0 && first.pictures.has(file) ? 0 : 1);
  let firstEnd = 0;
  for (const [file, owner] of [...members].sort(([a], [b]) => leads(a) - leads(b))) {
    const game = readFileSync(join(gameDir, file));
    if (i === 0) {
      // What the game reads from the start: every picture's header (a dense raster's
      // only on dense screens), and the first bytes of the sounds still to come.
      if (pictures.has(file)) add(file, isDense(file) ? 'd' : 'f', game);
      else if (owner !== pack) add(file, 'f', game.subarray(0, kSoundHead));
    }
    if (owner !== pack || isDense(file) !== dense) continue;
    if (pictures.has(file)) {
      const pixels = readFileSync(join(pictureDir, file));
      add(file, 'p', pixels, pictureType(pixels));
      if (!leads(file)) firstEnd = offset;
    } else {
      add(file, 'f', game);
    }
  }
  const bytes = Buffer.concat(parts);
  const name = dense ? pack.name + '-2x' : pack.name;
  const url = `packs/${name}.${hash(bytes)}.bin`;
  writeFileSync(join(out, url), bytes);
  // The title's dense rasters hold up nothing: its first frame draws the first rasters.
  const scenes = dense && pack === packs[0] ? [] : [...pack.scenes];
  index.packs.push(dense ? { name, url, bytes: bytes.length, scenes, files, dense: true }
                         : { name, url, bytes: bytes.length, scenes, files });
  if (firstEnd) {
    index.first = { scene: first.scene, end: firstEnd, fingerprint: first.fingerprint, frame: first.view.frame,
                    draw: first.draw.map(({ picture, box, opacity, wide }) => ({ picture, box, opacity, wide })) };
  }
});

for (const ext of ['js', 'wasm']) {
  const bytes = readFileSync(join(buildDir, 'veltrane.' + ext));
  index[ext] = `veltrane.${hash(bytes)}.${ext}`;
  index[ext + 'Bytes'] = bytes.length;
  writeFileSync(join(out, index[ext]), bytes);
}
copyFileSync(join(here, 'manifest.webmanifest'), join(out, 'manifest.webmanifest'));

// The version names everything served, so a new build is a new worker and a new cache.
let modules;
try { modules = inlinePage(join(here, 'page', 'start.mjs')).script; } catch (e) { fail(`the page's modules: ${e.message}`); }
const page = readFileSync(join(here, 'index.html'), 'utf8').replace('@PAGE@', () => modules);
// The worker loads by the page's rule: the same module, put in its script.
let loading;
try { loading = inlinePage(join(here, 'page', 'loading.mjs')).script; } catch (e) { fail(`the loading rule: ${e.message}`); }
const worker = readFileSync(join(here, 'sw.js'), 'utf8').replace('@LOADING@', () => loading);
const all = createHash('sha256');
for (const file of listFiles(out)) all.update(file).update(readFileSync(join(out, file)));
const version = all.update(page).update(worker).update(JSON.stringify(index)).digest('hex').slice(0, 16);
const site = JSON.stringify(index).replace(/</g, '\\u003c');
writeFileSync(join(out, 'index.html'), page.replace(/@VERSION@/g, version).replace('@SITE@', () => site)
  .replace('@FIRST_PACK@', () => index.packs[0].url));
// The worker's list: every file but the page, which it keeps under its own name.
// The dense packs apart: a new version fetches them only for a screen that had them.
const densePacks = index.packs.filter(p => p.dense).map(p => p.url);
const served = listFiles(out).filter(f => f !== 'index.html' && !densePacks.includes(f));
writeFileSync(join(out, 'sw.js'), worker.replace(/@VERSION@/g, version).replace('@FILES@', JSON.stringify(served))
  .replace('@DENSE@', JSON.stringify(densePacks)));

// Precompressed copies, kept where they save at least 5% and a kilobyte.
const squeezed = [];
for (const file of listFiles(out)) {
  const bytes = readFileSync(join(out, file));
  const br = brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length } });
  const gz = gzipSync(bytes, { level: 9 });
  for (const [suffix, packed] of [['.br', br], ['.gz', gz]]) {
    if (packed.length <= bytes.length * 0.95 && bytes.length - packed.length >= 1024) {
      writeFileSync(join(out, file + suffix), packed);
      squeezed.push(file + suffix);
    }
  }
}
const title = index.packs[0];
console.log(`make-site: version ${version}; ${index.packs.length} packs, the first ${title.bytes} bytes; ${squeezed.length} precompressed copies`);
