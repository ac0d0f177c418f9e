// The scene gate: a scene change waits for the packs that name the scene (web/packs.tsv),
// and the page shows a bar over the last frame meanwhile; a pack not started yet
// starts at once.

// The packs a scene waits for, by their place in the site's list.
export function packsFor(site, scene) {
  const list = [];
  site.packs.forEach((p, i) => { if (p.scenes.includes(scene)) list.push(i); });
  return list;
}

// How much of the held scene's packs is in, 0 to 1.
export function heldShare(site, needed, received) {
  let got = 0, all = 0;
  for (const i of needed) { got += received(i); all += site.packs[i].bytes; }
  return all ? got / all : 1;
}

// `packs`: arrived(i), received(i), loadPack(i); `bar`: show(), hide(), set(share);
// `waits`: where each held change is recorded ({scene, from, to}).
export function makeGate({ site, packs, bar, waits, clock = performance }) {
  let held = null;
  let freed = [];
  const update = () => { if (held) bar.set(heldShare(site, held.packs, packs.received)); };
  function sceneReady(scene) {
    const needed = packsFor(site, scene);
    if (needed.every(i => packs.arrived(i))) {
      if (held) {
        waits.push({ scene: held.scene, from: held.from, to: clock.now() });
        held = null;
        bar.hide();
        for (const resolve of freed) resolve();
        freed = [];
      }
      return true;
    }
    if (!held) {
      held = { scene, packs: needed, from: clock.now() };
      needed.forEach(i => packs.loadPack(i));
      bar.show();
    }
    update();
    return false;
  }
  // Nothing to wait for when no change is held; else a promise of its release.
  const free = () => (held ? new Promise(resolve => freed.push(resolve)) : null);
  // `waitsFor(i)`: whether the held change waits for pack i.
  return { sceneReady, update, holding: () => !!held, free, waitsFor: i => !!held && held.packs.includes(i) };
}
