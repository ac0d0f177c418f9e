// What a wasm is made of: its sections, its code and data by origin (the game, the engine,
// libc++, FreeType, libc...) and its largest functions.
//   node web/wasm-parts.mjs [--top N] [--files] [--symbols FILE] WASM MAP
// WASM has a name section (linked with --profiling-funcs), MAP is the linker's map of the
// same link (-Wl,--print-map), which names each function's and data segment's object file.
// Code optimised at the link (-flto) is one object to the map: then FILE, the symbols of
// the link's archives (llvm-nm -A -C --defined-only), names each function's; a name it
// lacks is told a system library's by the name.
// Function sizes are the final code's; a function the optimiser made anew (merged, split,
// outlined) is "unknown". Data sizes are the linker's (zeroed data left out), before the
// optimiser drops unused bytes.
import { readFileSync } from 'node:fs';

const args = process.argv.slice(2);
const option = name => { const i = args.indexOf(name); return i >= 0 ? args.splice(i, 2)[1] : undefined; };
const flag = name => { const i = args.indexOf(name); return i >= 0 && args.splice(i, 1).length > 0; };
const top = Number(option('--top') || 25);
const byFile = flag('--files');
const symbolsPath = option('--symbols');
if (args.length !== 2) {
  console.error('usage: node web/wasm-parts.mjs [--top N] [--files] [--symbols FILE] WASM MAP');
  process.exit(2);
}
const [wasmPath, mapPath] = args;

// The binary: section sizes, each defined function's body size and the names.
const bytes = readFileSync(wasmPath);
let at = 8;
const leb = () => {
  let value = 0, shift = 0, byte;
  do { byte = bytes[at++]; value += (byte & 0x7f) * 2 ** shift; shift += 7; } while (byte & 0x80);
  return value;
};
const text = () => { const n = leb(); const s = bytes.toString('utf8', at, at + n); at += n; return s; };
const sectionNames = ['custom', 'type', 'import', 'function', 'table', 'memory', 'global', 'export', 'start',
  'element', 'code', 'data', 'datacount', 'tag'];
const sections = [];
let importedFunctions = 0;
const bodies = [];
const names = new Map();
while (at < bytes.length) {
  const id = bytes[at++];
  const size = leb();
  const end = at + size;
  let name = sectionNames[id] || `section ${id}`;
  if (id === 0) name = 'custom ' + text();
  sections.push({ name, size });
  if (id === 2) {
    for (let n = leb(); n > 0; n--) {
      text(); text();
      const kind = bytes[at++];
      if (kind === 0) { leb(); importedFunctions++; }
      else if (kind === 1) { at++; const limits = leb(); leb(); if (limits & 1) leb(); }
      else if (kind === 2) { const limits = leb(); leb(); if (limits & 1) leb(); }
      else if (kind === 3) { at += 2; }
      else if (kind === 4) { at++; leb(); }
    }
  } else if (id === 10) {
    for (let n = leb(); n > 0; n--) { const body = leb(); bodies.push(body); at += body; }
  } else if (name === 'custom name') {
    while (at < end) {
      const sub = bytes[at++];
      const subSize = leb();
      const subEnd = at + subSize;
      if (sub === 1) for (let n = leb(); n > 0; n--) { const index = leb(); names.set(index, text()); }
      at = subEnd;
    }
  }
  at = end;
}

// The map: which object file each function and each data segment came from.
const originOf = file => {
  if (file.startsWith('<internal>') || file === '') return 'linker';
  if (/^<(.*)>$/.test(file)) return file.slice(1, -1);
  if (/libfreetype\.a/.test(file)) return 'FreeType';
  if (/libc\+\+abi/.test(file)) return 'libc++abi';
  if (/libc\+\+/.test(file)) return 'libc++';
  if (/lib(dl|em)malloc/.test(file)) return 'malloc';
  if (/libcompiler_rt|libunwind/.test(file)) return 'compiler-rt';
  if (/libc(-\w+)*\.a|libstandalonewasm|libsockets|libstubs|libnoexit/.test(file)) return 'libc';
  if (/libveltrane_engine\.a/.test(file)) return 'engine';
  if (/libveltrane_web\.a/.test(file)) return 'engine web backend';
  if (/libveltrane_(shared|level|screens|app|platform|web_bridge)|app\/web\/|PageMain|RunnerMain/.test(file)) return 'game';
  return 'other';
};
// Who defines a name optimised at the link: the link's archives, else a system library.
const defined = new Map();
if (symbolsPath) {
  for (const line of readFileSync(symbolsPath, 'utf8').split('\n')) {
    const m = /^(.*?\.a):([^:]+): +\S+ \S (.*)$/.exec(line) || /^(.*?\.o): +\S+ \S (.*)$/.exec(line);
    if (!m) continue;
    if (m.length === 4) defined.set(m[3], `${m[1]}(${m[2]})`); else defined.set(m[2], m[1]);
  }
}
const systemLibraryOf = name =>
  /std::|__cxa|__cxxabiv1|__gxx|operator new|operator delete|typeinfo|vtable for|__dynamic_cast/.test(name) ? 'libc++' :
  /^(emmalloc|malloc|free|calloc|realloc|sbrk|memalign|posix_memalign|aligned_alloc)/.test(name) ? 'malloc' : 'libc';
const resolve = (name, file) => {
  // A name the map lacks may still be an archive's (renamed at the link, then named back).
  if (file === undefined) return defined.get(name);
  if (!/lto\.tmp$/.test(file)) return file;
  return defined.get(name) ?? `<${systemLibraryOf(name)}>`;
};

const fileOf = file => file.replace(/^.*\/(lib[^/]*\.a\()/, '$1').replace(/^.*\//, '');
const functionFile = new Map();
const dataByOrigin = new Map();
const dataByFile = new Map();
let output = '';
let lastFile;
let segment = null;
const segments = [];
for (const line of readFileSync(mapPath, 'utf8').split('\n')) {
  const m = /^\s+(\S+)\s+([0-9a-f]+)\s+([0-9a-f]+)\s(.*)$/.exec(line);
  if (!m) continue;
  const size = parseInt(m[3], 16);
  const rest = m[4];
  if (/^\S/.test(rest)) { output = rest.trim(); continue; }
  // An input section (FILE:(SYMBOL)), then its symbols one a line, demangled.
  const input = /^\s+(\S.*?):\((.*)\)$/.exec(rest);
  if (!input) {
    if (output === 'CODE' && lastFile !== undefined) functionFile.set(rest.trim(), lastFile);
    else if (segment && segment.names.length === 0) segment.names.push(rest.trim());
    continue;
  }
  const [, file, symbol] = input;
  lastFile = file;
  segment = null;
  if (output === 'CODE') functionFile.set(symbol, file);
  else if (output === '.rodata' || output === '.data' || output === 'em_js') {
    segment = { file, size, names: [] };
    segments.push(segment);
  }
}
for (const { file, size, names } of segments) {
  // The linker merges string literals of every file into one piece of its own.
  const resolved = resolve(names[0] || '', file);
  const origin = file === '<internal>' ? 'strings (merged)' : originOf(resolved);
  dataByOrigin.set(origin, (dataByOrigin.get(origin) || 0) + size);
  const key = origin + ' ' + fileOf(resolved);
  dataByFile.set(key, (dataByFile.get(key) || 0) + size);
}

const codeByOrigin = new Map();
const codeByFile = new Map();
const functions = [];
bodies.forEach((size, i) => {
  const name = names.get(importedFunctions + i) || `function ${importedFunctions + i}`;
  const file = resolve(name, functionFile.get(name));
  const origin = file === undefined ? 'unknown' : originOf(file);
  codeByOrigin.set(origin, (codeByOrigin.get(origin) || 0) + size);
  const key = origin + ' ' + (file === undefined ? '?' : fileOf(file));
  codeByFile.set(key, (codeByFile.get(key) || 0) + size);
  functions.push({ name, size, origin });
});

const total = bytes.length;
const pad = (s, n) => String(s).padEnd(n);
const num = n => n.toLocaleString('en-US').padStart(10);
console.log(`${wasmPath}: ${num(total)} bytes`);
console.log('\nsections:');
for (const s of sections) console.log(`  ${pad(s.name, 28)}${num(s.size)}`);
const sum = m => [...m.values()].reduce((a, b) => a + b, 0);
const table = (title, m) => {
  console.log(`\n${title}:`);
  for (const [k, v] of [...m].sort((a, b) => b[1] - a[1])) console.log(`  ${pad(k, 48)}${num(v)}`);
  console.log(`  ${pad('total', 48)}${num(sum(m))}`);
};
table('code by origin (function bodies)', codeByOrigin);
table('data by origin (the linker\'s segments)', dataByOrigin);
if (byFile) {
  table('code by object file', codeByFile);
  table('data by object file', dataByFile);
}
console.log(`\nlargest ${top} functions:`);
for (const f of functions.sort((a, b) => b.size - a.size).slice(0, top))
  console.log(`  ${num(f.size)}  ${pad(f.origin, 20)}${f.name.slice(0, 110)}`);
