// What the page's tests read (window.veltrane); nothing here changes the game. A test
// that sets window.veltraneKeepFrames before the page runs gets the title the page drew
// and the game's first frame as pictures.

// Bounds on what the hook keeps, so that a long session cannot grow it for ever.
const kMaxCosts = 1 << 16;
const kMaxMessages = 20000;
const kMaxPictures = 4096;

export function makeHook(site, version, statusText) {
  const game = () => window.Module;
  return {
    version,
    messages: [],
    frameCosts: [],
    firstFrameAt: 0,
    ended: false,
    packs: site.packs.map(p => ({ name: p.name, bytes: p.bytes, dense: !!p.dense, received: 0, arrivedAt: 0 })),
    missing: [],        // pictures a drawn frame lacked (never, if all is well)
    waits: [],          // {scene, from, to}: scene changes held for a pack
    timings: {},        // start-up moments, ms from navigation
    pictures: [],       // the pack's files the canvas decoded, in order
    status: statusText,
    dump: () => JSON.parse(game().UTF8ToString(game()._vt_dump())),
    settings: () => JSON.parse(game().UTF8ToString(game()._vt_settings())),
    audio: () => (game().veltraneAudioState ? game().veltraneAudioState() : null),
    memory: () => (game().HEAP8 ? game().HEAP8.buffer.byteLength : 0),
  };
}

// A message of the game: the oldest half goes once the hook holds too many.
export function recordMessage(hook, kind, text) {
  hook.messages.push({ kind, text });
  if (hook.messages.length > kMaxMessages) hook.messages.splice(0, kMaxMessages / 2);
}

export function recordCost(hook, ms) {
  if (hook.frameCosts.length < kMaxCosts) hook.frameCosts.push(ms);
}

export function recordPicture(hook, path) {
  if (hook.pictures.length < kMaxPictures) hook.pictures.push(path);
}
