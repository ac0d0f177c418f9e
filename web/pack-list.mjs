// The list of packs (web/packs.tsv): a pack a line, its name, the scenes that wait for
// it (comma-separated, "-" for none) and a file pattern ("*" and "?" within a folder).

// A pack's name becomes a file's name in a link (packs/NAME.HASH.bin): a character a
// link reads otherwise (?, #, /, %, a space) would fetch another file.
const kPackName = /^[A-Za-z0-9][A-Za-z0-9_-]*$/;

// Packs in file order; a pack's lines accumulate.
export function readPacks(text) {
  const packs = [];
  text.split('\n').forEach((line, i) => {
    if (!line.trim() || line.startsWith('#')) return;
    const fields = line.split('\t');
    if (fields.length !== 3 || !fields[0] || !fields[2]) throw new Error(`packs.tsv:${i + 1}: want pack<TAB>scenes<TAB>file`);
    if (!kPackName.test(fields[0])) throw new Error(`packs.tsv:${i + 1}: the pack name ${JSON.stringify(fields[0])} cannot be a file's name in a link (letters, digits, - and _)`);
    let pack = packs.find(p => p.name === fields[0]);
    if (!pack) packs.push(pack = { name: fields[0], scenes: new Set(), patterns: [] });
    for (const scene of fields[1].split(',')) if (scene && scene !== '-') pack.scenes.add(scene);
    const pattern = fields[2];
    pack.patterns.push(new RegExp('^' + pattern.replace(/[.+^${}()|[\]\\]/g, '\\$&').replace(/\*/g, '[^/]*').replace(/\?/g, '[^/]') + '$'));
  });
  return packs;
}

// Each [pack, scene] where a pack names a scene not among the game's screen classes.
export function unknownScenes(packs, screens) {
  const known = new Set(screens);
  const unknown = [];
  for (const pack of packs) for (const scene of pack.scenes) if (!known.has(scene)) unknown.push([pack.name, scene]);
  return unknown;
}
