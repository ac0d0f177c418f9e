// The page's modules on their own, in Node (no page): the canvas's fit, the dense
// choice, the scene gate, installing a pack, when the page draws its own title and
// where, the first pack's lead, and the inlining that makes them the page's one script.
import { test, expect } from '@playwright/test';
import { runInNewContext } from 'node:vm';
import { backingSize, frameFit } from '../../web/page/fit.mjs';
import { isDenseScreen, wantedOn } from '../../web/page/dense.mjs';
import { makeGate, packsFor } from '../../web/page/gate.mjs';
import { makePacks, foldersOf } from '../../web/page/packs.mjs';
import { drawsEarlyTitle, titlePlan, bandRows, FIRST_FRAME_ITEM } from '../../web/page/early-title.mjs';
import { makeLead } from '../../web/page/first-pack.mjs';
import { loadInOrder } from '../../web/page/in-order.mjs';
import { makeTapKeeper, toFrame, toPage, pictureIn } from '../../web/page/kept-tap.mjs';
import { loadVerified, faultOf, nameHash, backoff, LOADING_RULE } from '../../web/page/loading.mjs';
import { createHash } from 'node:crypto';
import { inlineModules, inlinePage } from '../../web/inline-modules.mjs';

test.beforeEach(({}, info) => test.skip(info.project.name !== 'desktop', 'no page needed'));

const view = { frame: [1024, 768], denseFrom: 1.25 };

test('the canvas: its backing store in device pixels up to the bound, the frame fitted as the engine fits it', () => {
  // [page width, height, device ratio] -> backing width, height
  const backing = [
    [[1024, 768, 1], [1024, 768]],
    [[915, 412, 2.625], [2402, 1082]],
    [[0, 0, undefined], [1, 1]],
    // Zoomed far in: the store stays within 4096 x 3072.
    [[2000, 1000, 4], [4096, 2048]],
  ];
  for (const [[w, h, ratio], want] of backing) {
    const got = backingSize(w, h, ratio);
    expect([got.width, got.height], `${w}x${h}@${ratio}`).toEqual(want);
  }
  // The engine's own figures (engine/tests/WindowFit.test.cpp).
  const fits = [
    [[1024, 768], { scale: 1, left: 0, top: 0 }],
    [[1920, 1080], { scale: 1.40625, left: 240, top: 0 }],
    [[768, 1024], { scale: 0.75, left: 0, top: 224 }],
    [[1366, 768], { scale: 1, left: 171, top: 0 }],
  ];
  for (const [[w, h], want] of fits) expect(frameFit(w, h, view.frame), `${w}x${h}`).toEqual(want);
});

test('the dense packs: only past the engine\'s threshold, judged held sideways', () => {
  const screens = [
    [[1, 1024, 768], false],
    [[2.625, 915, 412], true],   // a Pixel 7 on its side
    [[2.625, 412, 915], true],   // the same upright
    [[1.25, 1024, 768], false],  // at the threshold, not past it
    [[2, 1280, 800], true],
    [[1, 2560, 1440], true],
  ];
  for (const [[ratio, w, h], dense] of screens) expect(isDenseScreen(ratio, w, h, view), `${w}x${h}@${ratio}`).toBe(dense);
  const packs = [{ name: 'title' }, { name: 'title-2x', dense: true }];
  expect(packs.map(wantedOn(false))).toEqual([true, false]);
  expect(packs.map(wantedOn(true))).toEqual([true, true]);
});

const site = {
  packs: [
    { name: 'title', url: 'packs/title.bin', bytes: 10, scenes: ['MainScreen'], files: [] },
    { name: 'case-1', url: 'packs/case-1.bin', bytes: 300, scenes: ['Phase_1'], files: [] },
    { name: 'level', url: 'packs/level.bin', bytes: 100, scenes: ['Phase_1', 'Level_Screen'], files: [] },
  ],
};

test('the scene gate holds a change until every pack naming the scene is in, with the bar meanwhile', async () => {
  expect(packsFor(site, 'Phase_1')).toEqual([1, 2]);
  const arrived = [true, false, false], received = [10, 30, 70], asked = [], bar = [];
  const waits = [];
  let now = 5;
  const gate = makeGate({
    site, waits, clock: { now: () => now },
    packs: { arrived: i => arrived[i], received: i => received[i], loadPack: i => asked.push(i) },
    bar: { show: () => bar.push('show'), hide: () => bar.push('hide'), set: share => bar.push(share) },
  });
  expect(gate.sceneReady('MainScreen')).toBe(true);
  expect(bar).toEqual([]);
  expect(gate.free()).toBe(null);
  expect(gate.sceneReady('Phase_1')).toBe(false);
  let freed = false;
  gate.free().then(() => { freed = true; });
  expect(gate.sceneReady('Phase_1')).toBe(false);
  // Both packs asked for once; the bar at 100 of 400 bytes.
  expect(asked).toEqual([1, 2]);
  expect(bar).toEqual(['show', 0.25, 0.25]);
  received[1] = 300;
  gate.update();
  expect(bar.at(-1)).toBe(0.925);
  arrived[1] = arrived[2] = true;
  now = 9;
  expect(gate.sceneReady('Phase_1')).toBe(true);
  expect(bar.at(-1)).toBe('hide');
  expect(waits).toEqual([{ scene: 'Phase_1', from: 5, to: 9 }]);
  expect(gate.holding()).toBe(false);
  // What waited for the release goes on.
  await Promise.resolve();
  expect(freed).toBe(true);
});

// A pack of three files end to end: a file the game reads, a dense raster's header and
// a picture's pixels.
function packFixture() {
  const bytes = new TextEncoder().encode('abcDDpixels');
  const files = [['deep/a.txt', 'f', 0, 3], ['2x/p.png', 'd', 3, 2], ['p.png', 'p', 5, 6, 'image/webp']];
  const fixture = {
    packs: [
      { name: 'title', url: 'packs/title.bin', bytes: 1, scenes: [], files: [['s.mp3', 'f', 0, 1]] },
      { name: 'case', url: 'packs/case.bin', bytes: bytes.length, scenes: ['Phase_1'], files: [...files, ['s.mp3', 'f', 0, 3]] },
      { name: 'case-2x', url: 'packs/case-2x.bin', bytes: 1, dense: true, scenes: ['Phase_1'], files: [['2x/p.png', 'p', 0, 1]] },
    ],
  };
  return { site: fixture, blob: new Blob([bytes]) };
}

function fakeFiles() {
  const folders = new Set(), written = new Map();
  return {
    folders, written,
    mkdir(path) { if (folders.has(path)) throw new Error('EEXIST'); folders.add(path); },
    writeFile(path, data) { written.set(path, new TextDecoder().decode(data)); },
  };
}

test('a pack\'s files go into the game\'s folders, its pixels to the canvas, and what waited for it goes on', async () => {
  expect(foldersOf('/assets/2x/wide/a.png')).toEqual(['/assets', '/assets/2x', '/assets/2x/wide']);
  for (const dense of [false, true]) {
    const { site: fixture, blob } = packFixture();
    const files = fakeFiles(), arrivedAt = [];
    const hook = { packs: fixture.packs.map(() => ({ received: 0, arrivedAt: 0 })) };
    const packs = makePacks({ site: fixture, dense, hook, load: null, fs: () => files,
      onArrived: i => arrivedAt.push(i), onProgress: () => {} });
    // The dense pack counts as in on a screen that never draws it.
    expect(packs.arrived(2)).toBe(!dense);
    expect(packs.pictures.get('/assets/p.png')).toBe(null);
    const sound = packs.arrival('/assets/s.mp3');
    const picture = packs.whenPicture('/assets/p.png');
    await packs.install(1, blob);
    expect(arrivedAt).toEqual([1]);
    expect(files.written.get('/assets/deep/a.txt')).toBe('abc');
    expect(files.written.has('/assets/2x/p.png')).toBe(dense);
    expect(files.folders.has('/assets/deep')).toBe(true);
    const pixels = await picture;
    expect([pixels.type, await pixels.text()]).toEqual(['image/webp', 'pixels']);
    await expect(sound).resolves.toBeUndefined();
    expect(packs.arrival('/assets/s.mp3')).toBe(null);
    expect(packs.received(1)).toBe(fixture.packs[1].bytes);
    expect(await packs.whenPicture('/assets/none.png')).toBeUndefined();
  }
});

test('the background packs start in order, never more than the width at once, and settle once all are in', async () => {
  // [items, width, one already in flight elsewhere] -> the largest number in flight seen
  const cases = [
    [[1, 2, 3, 4, 5], 2, null, 2],
    [[1, 2, 3, 4, 5], 3, null, 3],
    [[1, 2], 3, null, 2],
    [[1], 1, null, 1],
    // A pack a waiting scene already asked for counts as one in flight, not as two.
    [[1, 2, 3], 2, 2, 2],
  ];
  for (const [items, width, early, most] of cases) {
    const started = [], open = new Map();
    let inFlight = 0, seen = 0;
    const load = i => {
      if (!open.has(i)) {
        started.push(i);
        open.set(i, new Promise(r => setTimeout(r, 5 * (items.length - items.indexOf(i))))
          .then(() => { inFlight--; }));
        inFlight++;
        seen = Math.max(seen, inFlight);
      }
      return open.get(i);
    };
    if (early) load(early);
    let settled = false;
    const all = loadInOrder(items, load, width).then(() => { settled = true; });
    await new Promise(r => setTimeout(r, 1));
    expect(settled).toBe(false);
    await all;
    const label = `${items} by ${width}`;
    expect(started.filter(i => i !== early), label).toEqual(items.filter(i => i !== early));
    expect(seen, label).toBe(most);
    expect(inFlight, label).toBe(0);
  }
  await expect(loadInOrder([], () => Promise.reject(new Error('called')), 2)).resolves.toBeUndefined();
  // While a scene waits (the turn held), no lane starts the next one.
  let release;
  const held = new Promise(r => { release = r; });
  let holding = true;
  const started = [];
  const all = loadInOrder([1, 2, 3], i => { started.push(i); return Promise.resolve(); }, 2, () => (holding ? held : null));
  await new Promise(r => setTimeout(r, 5));
  expect(started).toEqual([]);
  holding = false;
  release();
  await all;
  expect(started).toEqual([1, 2, 3]);
});

test('a point of the page in frame units and back, through the canvas\'s box and the frame\'s fit', () => {
  // [canvas box on the page, backing store, point of the page] -> frame units
  const cases = [
    [{ left: 0, top: 0, width: 1024, height: 768 }, { width: 1024, height: 768 }, [512, 384], [512, 384]],
    // A phone held sideways: the frame centred, bars beside it, twice as many pixels.
    [{ left: 0, top: 0, width: 915, height: 412 }, { width: 2402, height: 1082 }, [457.5, 206], [512, 384]],
    [{ left: 10, top: 20, width: 1024, height: 768 }, { width: 2048, height: 1536 }, [10, 20], [0, 0]],
  ];
  for (const [rect, backing, point, want] of cases) {
    const at = toFrame(rect, backing, view.frame, point);
    expect(at.map(v => Math.round(v)), JSON.stringify(point)).toEqual(want);
    const back = toPage(rect, backing, view.frame, at);
    expect(Math.abs(back[0] - point[0]) + Math.abs(back[1] - point[1])).toBeLessThan(1e-6);
  }
});

test('a tap the game cannot take is kept and given to it once it can, only if it lands on the same picture', () => {
  const title = [
    { picture: 'bg.png', box: [0, 0, 1024, 768] },
    { picture: 'play.png', box: [400, 300, 200, 100] },
  ];
  expect([pictureIn(title, [500, 350]), pictureIn(title, [10, 10]), pictureIn(title, [-5, 10])]).toEqual(['play.png', 'bg.png', '']);
  const place = { toFrame: p => p, toPage: p => [p[0] + 0.5, p[1]] };
  // [what the game draws once it takes taps, the taps (id, down, up)] -> what it is given
  const cases = [
    // On the page's title, given to the game once its frame shows the same button there.
    ['play.png', [[1, [500, 350], [505, 352]]], [[500.5, 350]]],
    // The screen changed under the tap: nothing.
    ['cases.png', [[1, [500, 350], [500, 350]]], []],
    // A finger that moved is no tap; another finger's release is not this one's.
    ['play.png', [[1, [500, 350], [560, 350]]], []],
    ['play.png', [[1, [500, 350], null], [2, null, [500, 350]]], []],
    // Of several, the last is given, once.
    ['bg.png', [[1, [500, 350], [500, 350]], [2, [20, 20], [20, 20]]], [[20.5, 20]]],
  ];
  for (const [later, taps, want] of cases) {
    const game = { takes: false, waits: () => !game.takes, takesTap: () => game.takes, drawn: () => false,
                   pictureAt: at => (pictureIn(title, at) === 'play.png' ? later : 'bg.png') };
    const given = [];
    const keeper = makeTapKeeper({ game, title, place, deliver: p => given.push(p) });
    for (const [id, down, up] of taps) {
      if (down) expect(keeper.down(id, down)).toBe(true);
      if (up) keeper.up(id, up);
    }
    // Nothing is given while the game cannot take it.
    expect(keeper.offer()).toBe(false);
    game.takes = true;
    keeper.offer();
    keeper.offer();
    expect(given, JSON.stringify(taps)).toEqual(want);
    expect(keeper.holding()).toBe(false);
    // A press the game takes itself is not kept.
    expect(keeper.down(9, [500, 350])).toBe(false);
  }
});

test('under the bar, the tap is aimed at the game\'s frame as it stood, not at the page\'s title', () => {
  const title = [{ picture: 'play.png', box: [0, 0, 1024, 768] }];
  const shown = ['Case_1.png'];
  const game = { state: 'waits', waits: () => game.state === 'waits', takesTap: () => game.state === 'takes',
                 drawn: () => true, pictureAt: () => shown[0] };
  const given = [];
  const keeper = makeTapKeeper({ game, title, place: { toFrame: p => p, toPage: p => p }, deliver: p => given.push(p) });
  keeper.down(1, [100, 100]);
  keeper.up(1, [100, 100]);
  // The changed scene fades in: the tap waits for the fade's end, and a tap during the
  // fade is the game's, which ignores it, as everywhere.
  game.state = 'fading';
  expect(keeper.offer()).toBe(false);
  expect(keeper.down(2, [300, 300])).toBe(false);
  game.state = 'takes';
  keeper.offer();
  expect(given).toEqual([[100, 100]]);
});

test('a zoom on a screen not dense brings a dense pack once, in the background, and its rasters\' headers with it', async () => {
  for (const dense of [false, true]) {
    const { site: fixture, blob } = packFixture();
    const files = fakeFiles(), fetched = [];
    const hook = { packs: fixture.packs.map(() => ({ received: 0, arrivedAt: 0 })) };
    let arrive;
    const load = url => { fetched.push(url); return new Promise(r => { arrive = r; }); };
    const packs = makePacks({ site: fixture, dense, hook, load, trouble: () => null, fs: () => files,
                              onArrived: () => {}, onProgress: () => {} });
    await packs.install(1, blob);
    expect(packs.wantDense('/assets/2x/none.png')).toBe(false);
    // A dense screen has these packs already.
    expect(packs.wantDense('/assets/2x/p.png')).toBe(!dense);
    expect(packs.wantDense('/assets/2x/p.png')).toBe(!dense);
    expect(fetched).toEqual(dense ? [] : ['packs/case-2x.bin']);
    if (dense) continue;
    // No scene waits for it, and the game does not look for its raster before it is in.
    expect(packs.arrived(2)).toBe(true);
    expect(files.written.has('/assets/2x/p.png')).toBe(false);
    const pixels = packs.whenPicture('/assets/2x/p.png');
    arrive({ bytes: new TextEncoder().encode('x') });
    expect(await (await pixels).text()).toBe('x');
    expect(files.written.get('/assets/2x/p.png')).toBe('DD');
    expect(packs.denseArrivals()).toBe(1);
    expect(packs.wantDense('/assets/2x/p.png')).toBe(false);
    expect(fetched).toHaveLength(1);
  }
});

test('the page draws its own title for a player whose game last drew the site\'s first frame, or on a first start', () => {
  const first = { fingerprint: 'aaaa' };
  const storage = items => () => ({ getItem: key => (key in items ? items[key] : null) });
  const cases = [
    ['a first start', storage({}), true],
    ['the same first frame, with progress saved', storage({ [FIRST_FRAME_ITEM]: 'aaaa', 'veltrane-settings': '{}' }), true],
    ['another first frame', storage({ [FIRST_FRAME_ITEM]: 'bbbb' }), false],
    ['settings from before the game said what it drew', storage({ 'veltrane-settings': '{}' }), false],
    ['storage that cannot be read', () => { throw new Error('SecurityError'); }, false],
  ];
  for (const [what, store, draws] of cases) expect(drawsEarlyTitle(first, store), what).toBe(draws);
  expect(drawsEarlyTitle(null, storage({}))).toBe(false);
});

test('the page\'s title: the list\'s boxes scaled to the canvas, clipped to the frame but for wide paintings with room', () => {
  const first = { frame: [1024, 768], draw: [
    { picture: 'wide/bg.png', box: [-384, 0, 1792, 768], opacity: 1, wide: true },
    { picture: 'b.png', box: [10, 20, 100, 50], opacity: 0.5, wide: false },
  ] };
  // Room beside the frame: 240 pixels each side at 1.40625 pixels a unit.
  const wide = titlePlan(first, 1920, 1080);
  expect(wide.items.map(i => i.clip)).toEqual([null, [240, 0, 1440, 1080]]);
  expect(wide.items[1].at).toEqual([240 + 14.0625, 28.125, 140.625, 70.3125]);
  expect(wide.items[1].opacity).toBe(0.5);
  expect(wide.items.map(i => i.presized)).toEqual([false, true]);
  // No room: the painting too is clipped to the frame.
  const narrow = titlePlan(first, 1024, 900);
  expect(narrow.items[0].clip).toEqual([0, 66, 1024, 768]);
  expect(narrow.items[0].at).toEqual([-384, 66, 1792, 768]);
  // The bands cover every row once.
  expect(bandRows(1081)).toEqual([[0, 360], [360, 720], [720, 1081]]);
});

test('the first pack\'s lead is its first bytes, handed on once, whether the pack streams or comes whole', async () => {
  const chunk = text => new TextEncoder().encode(text);
  const streamed = makeLead(5);
  streamed.take(chunk('abc'));
  streamed.take(chunk('defg'));
  streamed.take(chunk('h'));
  streamed.whole(new Blob(['zzzzzzzz']));
  expect(await (await streamed.lead).text()).toBe('abcde');
  const whole = makeLead(3);
  whole.whole(new Blob(['wxyz']));
  expect(await (await whole.lead).text()).toBe('wxy');
});

const fixtureModules = {
  'main.mjs': "// the entry\nimport { twice } from './twice.mjs';\nimport { base } from './base.mjs';\nexport function run() { return twice(base); }\n",
  'twice.mjs': "import { base } from './base.mjs';\nexport const twice = n => 2 * n + base - base;\nconst hidden = 1;\n",
  'base.mjs': "export const base = 21;\n",
};

test('the page\'s modules become one script, each module in its own scope, each after what it imports', () => {
  const { script, exported } = inlineModules('main.mjs', name => fixtureModules[name]);
  expect(exported).toEqual(['run']);
  // Each module once, the one everything imports first.
  expect(script.match(/const \$base = /g)).toHaveLength(1);
  expect(script.indexOf('const $base')).toBeLessThan(script.indexOf('const $twice'));
  expect(script).not.toContain('the entry');
  expect(runInNewContext(script + '\nrun() + (typeof hidden);')).toBe('42undefined');
  const refused = [
    [{ 'main.mjs': "export default 1;\n" }, /main.mjs:1: an export/],
    [{ 'main.mjs': "import * as all from './base.mjs';\n" }, /main.mjs:1: an import/],
    [{ 'main.mjs': "import { a } from 'node:fs';\n" }, /main.mjs:1: an import/],
    [{ 'main.mjs': "import { b } from './b.mjs';\nexport const a = 1;\n", 'b.mjs': "import { a } from './main.mjs';\nexport const b = 1;\n" },
      /import each other: main.mjs -> b.mjs -> main.mjs/],
  ];
  for (const [modules, why] of refused) expect(() => inlineModules('main.mjs', name => modules[name]), String(why)).toThrow(why);
  // The page's own modules inline, giving the page its start.
  expect(inlinePage(new URL('../../web/page/start.mjs', import.meta.url).pathname).exported).toEqual(['start']);
});

// The loading rule on answers made here: a file named after the hash of its bytes.
const body = new TextEncoder().encode('the pack\'s bytes');
const bodyName = 'packs/p.' + createHash('sha256').update(body).digest('hex').slice(0, 16) + '.bin';
const rule = { tries: 4, stallMs: 40, backoffMs: 5 };
// A response that sends `bytes` and then, if `stalls`, nothing more.
const answer = (bytes, { status = 200, stalls = false } = {}) => new Response(new ReadableStream({
  start(c) { c.enqueue(bytes); if (!stalls) c.close(); },
}), { status, headers: { 'Content-Type': 'application/octet-stream' } });

test('the loading rule keeps only bytes whose name and length they match, and says why not', async () => {
  expect(nameHash(bodyName)).toMatch(/^[0-9a-f]{16}$/);
  expect(nameHash('index.html')).toBe(null);
  const damaged = body.slice();
  damaged[3] ^= 1;
  const cases = [
    [body, body.length, null],
    [body, undefined, null],
    [damaged, body.length, /not the file named/],
    [body, body.length + 1, /bytes where/],
    [new TextEncoder().encode('<html>'), body.length, /bytes where/],
  ];
  for (const [bytes, length, why] of cases) {
    const got = await faultOf(bodyName, bytes, length);
    if (why) expect(got).toMatch(why); else expect(got).toBe(null);
  }
  // A name without a hash is checked for its length alone.
  expect(await faultOf('manifest.webmanifest', damaged)).toBe(null);
});

test('the loading rule tries a bounded number of times with a growing pause, then asks, and goes on when told', async () => {
  expect([1, 2, 3, 4].map(n => backoff(LOADING_RULE, n))).toEqual([0, 1000, 2000, 4000]);
  const bad = [
    ['an error status', () => answer(body, { status: 404 }), /404/],
    ['a page of HTML', () => answer(new TextEncoder().encode('<p>sign in</p>')), /bytes where/],
    ['a byte too many', () => answer(new Uint8Array([...body, 0])), /more than/],
    ['a stall', () => answer(body.slice(0, 4), { stalls: true }), /nothing for 40 ms/],
    ['no answer at all', () => new Promise(() => {}), /nothing for 40 ms/],
    ['a network failure', () => Promise.reject(new TypeError('Failed to fetch')), /Failed to fetch/],
  ];
  for (const [what, fails, why] of bad) {
    const tries = [], asked = [];
    let well = false;
    const got = await loadVerified(bodyName, {
      rule, length: body.length,
      open: (url, n) => { tries.push(n); return well ? answer(body) : fails(); },
      onTry: t => tries.push('wait ' + t.wait),
      giveUp: fault => { asked.push(fault.message); well = true; return Promise.resolve(); },
    });
    expect(new TextDecoder().decode(got.bytes), what).toBe('the pack\'s bytes');
    // Four tries, the player asked once, then a round of one.
    expect(tries, what).toEqual([1, 'wait 5', 2, 'wait 10', 3, 'wait 20', 4, 'wait 0', 5]);
    expect(asked.length, what).toBe(1);
    expect(asked[0], what).toMatch(why);
  }
  // With nobody to ask, the round's last fault ends it.
  await expect(loadVerified(bodyName, { rule, open: () => answer(body, { status: 500 }) })).rejects.toThrow(/500/);
});

test('the loading rule hands on the work done beside the check only with verified bytes', async () => {
  const besides = [];
  let n = 0;
  const got = await loadVerified(bodyName, {
    rule, length: body.length,
    open: () => (++n === 1 ? answer(body.map((b, i) => (i === 0 ? b ^ 1 : b))) : answer(body)),
    beside: async response => { const text = await response.text(); besides.push(text); return 'compiled ' + text.length; },
  });
  // The damaged answer's work was done and dropped; the right one's is handed on.
  expect(besides.length).toBe(2);
  expect(got.beside).toBe('compiled ' + body.length);
  expect(got.type).toBe('application/octet-stream');
});
