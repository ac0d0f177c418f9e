// The page's two bars and what they tell of the loading: the loading cover's, while the
// page has nothing to show, and the one over a scene (or the page's own title) that waits
// for its files. A failing file is said on the bar in view, in the player's words, with
// a way to try again.

export const WORDS = {
  loading: 'Loading\u2026',
  coming: 'The game is coming\u2026',
  retrying: 'The connection is slow or lost: trying again\u2026',
  failed: 'The game could not load its files. Check your connection, then try again.',
  again: 'Try again',
  newVersion: 'A new version of the game is out. Reload the page to play on.',
  reload: 'Reload',
  notKept: 'The game could not be kept for offline play: this browser\u2019s storage is full.',
};

// The bar over a scene that waits for its pack.
export function waitingBar(byId) {
  const waiting = byId('waiting'), progress = byId('waiting-progress'), text = byId('waiting-text');
  return {
    show: () => waiting.classList.add('shown'),
    // A scene waits: the bar may have said the game was coming before.
    waitFor() { text.textContent = WORDS.loading; waiting.classList.add('shown'); },
    hide: () => waiting.classList.remove('shown'),
    set: share => { progress.value = share; },
    shown: () => waiting.classList.contains('shown'),
    // Over the page's own title: the game is coming, with no share to tell.
    coming() {
      text.textContent = WORDS.coming;
      progress.removeAttribute('value');
      waiting.classList.add('shown');
    },
  };
}

// The loading cover's bar follows the first pack, a frame at a time; `restart()` when a
// try begins again from nothing.
export function loadingBar(progress, total) {
  let bytes = 0, due = false;
  const draw = () => {
    if (due) return;
    due = true;
    requestAnimationFrame(() => { due = false; progress.value = Math.min(1, bytes / total); });
  };
  return {
    take: chunk => { bytes += chunk.byteLength; draw(); },
    restart: () => { bytes = 0; draw(); },
  };
}

// What a failing file tells the player. The cover's words while it is up, else the
// waiting bar's (shown for it). `newVersion(fault)`: a promise of a way to a new version
// of the site (a function that reloads into it) when the fault is the old one's files
// having gone, else of null.
export function makeTrouble({ byId, bar, newVersion }) {
  const cover = byId('loading');
  const place = () => (cover.style.display !== 'none'
    ? { text: byId('loading-text'), button: byId('loading-again') }
    : { text: byId('waiting-text'), button: byId('waiting-again') });
  const said = new Map();   // text element -> its words before the trouble
  let asked = null;         // the round's end, one for every file that failed
  let told = null;
  let current = null;       // what is said, to say again where the bar moved to
  const say = (words, button, onClick) => {
    current = { words, button, onClick };
    const at = place();
    if (!said.has(at.text)) said.set(at.text, at.text.textContent);
    at.text.textContent = words;
    if (at.text === byId('waiting-text') && !bar.shown()) bar.show();
    if (told && told !== at.button) told.hidden = true;
    told = at.button;
    at.button.hidden = !button;
    if (button) { at.button.textContent = button; at.button.onclick = onClick; }
  };
  const restore = () => {
    for (const [text, words] of said) text.textContent = words;
    said.clear();
    if (told) told.hidden = true;
    told = null;
  };
  const calm = () => { restore(); current = null; };
  return {
    retrying() { if (!asked) say(WORDS.retrying); },
    giveUp(fault) {
      if (!asked) {
        let resolve;
        asked = new Promise(r => { resolve = r; });
        asked.resolve = resolve;
        say(WORDS.failed, WORDS.again, () => { const a = asked; asked = null; calm(); a.resolve(); });
        // A file gone from the server may be an older version's: then only a reload helps.
        newVersion(fault).then(reload => { if (reload && asked) say(WORDS.newVersion, WORDS.reload, reload); }, () => {});
      }
      return asked;
    },
    // The bar went away with what it waited for.
    calm: () => { if (!asked) calm(); },
    // The cover lifted: what it said goes to the waiting bar.
    moved() {
      if (!current) return;
      const { words, button, onClick } = current;
      restore();
      say(words, button, onClick);
    },
  };
}
