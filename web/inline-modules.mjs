// The page's modules (web/page/) made into one script for the page itself, so that the
// page stays one document with nothing more to ask for before its title. Each module
// becomes a function's scope holding its own names, giving back what it exports; an
// import takes those names from the module it names. Only what the page's modules use is
// understood, and anything else refused: `import { a, b } from './m.mjs';` lines and
// `export` before a function, an async function, a const, a let or a class; and no
// line of a string may begin with // (whole-line comments are dropped).
import { readFileSync } from 'node:fs';
import { join, dirname, basename } from 'node:path';

const kImport = /^import \{([^}]*)\} from '\.\/([\w-]+\.mjs)';\s*$/;
const kExport = /^export (?:async function\*?|function\*?|const|let|class) ([A-Za-z_$][\w$]*)/;

const scopeName = file => '$' + basename(file, '.mjs').replace(/-/g, '_');

// One module's text as a scope: its imports, its names, what it gives back.
export function scopeOf(file, text) {
  const imports = [], exported = [];
  // Whole-line comments are the developer's, not the page's: left out of what is served.
  const lines = text.split('\n').map((line, i) => {
    if (/^\s*\/\//.test(line)) return null;
    if (/^import\b/.test(line)) {
      const m = kImport.exec(line);
      if (!m) throw new Error(`${file}:${i + 1}: an import of another form than "import { a } from './m.mjs';"`);
      imports.push(m[2]);
      return `const {${m[1]}} = ${scopeName(m[2])};`;
    }
    if (/^export\b/.test(line)) {
      const m = kExport.exec(line);
      if (!m) throw new Error(`${file}:${i + 1}: an export of another form than before a declaration`);
      exported.push(m[1]);
      return line.slice('export '.length);
    }
    return line;
  }).filter(line => line !== null);
  const body = `const ${scopeName(file)} = (() => {\n${lines.join('\n')}\nreturn { ${exported.join(', ')} };\n})();`;
  return { imports, exported, body };
}

// The entry module and every module it needs, each after those it imports, then the
// entry's names.
// `read(name)`: a module's text by its file name.
export function inlineModules(entry, read) {
  const done = new Map(), order = [], path = [];
  const visit = name => {
    if (done.has(name)) return;
    if (path.includes(name)) throw new Error(`modules import each other: ${[...path, name].join(' -> ')}`);
    path.push(name);
    const scope = scopeOf(name, read(name));
    for (const imported of scope.imports) visit(imported);
    path.pop();
    done.set(name, scope);
    order.push(scope.body);
  };
  visit(entry);
  // The entry's names, for the page's own script to call.
  const exported = done.get(entry).exported;
  order.push(`const { ${exported.join(', ')} } = ${scopeName(entry)};`);
  return { script: order.join('\n'), exported };
}

// The page's modules from the folder they live in.
export function inlinePage(entryPath) {
  const folder = dirname(entryPath);
  return inlineModules(basename(entryPath), name => readFileSync(join(folder, name), 'utf8'));
}
