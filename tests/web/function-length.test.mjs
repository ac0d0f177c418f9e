// No function of the page's product files (web/: the page, its modules, the worker, the
// site's tools) runs over 80 lines: a longer one holds more than one idea. Parsed with
// Debian's acorn (node-acorn, which emscripten's optimiser needs too).
import { test, expect } from '@playwright/test';
import { createRequire } from 'node:module';
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join, relative } from 'node:path';

const kMaxLines = 80;
const web = new URL('../../web/', import.meta.url).pathname;
const acorn = createRequire(import.meta.url)('/usr/share/nodejs/acorn/dist/acorn.js');

function sources(dir) {
  const found = [];
  for (const name of readdirSync(dir).sort()) {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) found.push(...sources(path));
    else if (/\.(mjs|js|html)$/.test(name)) found.push(path);
  }
  return found;
}

// A file's scripts with their first lines: an HTML page's inline scripts, or the file
// itself; the placeholders the site's layout fills in made into values.
function scripts(path) {
  const text = readFileSync(path, 'utf8');
  const filled = code => code.replace(/@[A-Z_]+@/g, '0');
  if (!path.endsWith('.html')) return [{ code: filled(text), line: 1 }];
  const found = [];
  for (const m of text.matchAll(/<script>([\s\S]*?)<\/script>/g)) {
    found.push({ code: filled(m[1]), line: text.slice(0, m.index).split('\n').length });
  }
  return found;
}

// Every function's [first line, line count], by walking every node of the tree.
export function functionLengths(code) {
  const lengths = [];
  const visit = node => {
    if (!node || typeof node.type !== 'string') return;
    if (/Function/.test(node.type)) lengths.push([node.loc.start.line, node.loc.end.line - node.loc.start.line + 1]);
    for (const value of Object.values(node)) {
      if (Array.isArray(value)) value.forEach(visit);
      else if (value && typeof value === 'object') visit(value);
    }
  };
  visit(acorn.parse(code, { ecmaVersion: 2022, sourceType: 'module', locations: true }));
  return lengths;
}

test.beforeEach(({}, info) => test.skip(info.project.name !== 'desktop', 'no page needed'));

test('the line counter sees every function, nested ones too', () => {
  const code = 'function a() {\n  const b = () => {\n    return 1;\n  };\n}\nclass C { m() {\n} }\n';
  expect(functionLengths(code)).toEqual([[1, 5], [2, 3], [6, 2]]);
});

test(`no function of web/ is over ${kMaxLines} lines`, () => {
  const files = sources(web).filter(path => !path.includes('node_modules'));
  expect(files.length).toBeGreaterThan(10);
  const long = [];
  for (const path of files) {
    for (const { code, line } of scripts(path)) {
      for (const [start, lines] of functionLengths(code)) {
        if (lines > kMaxLines) long.push(`${relative(web, path)}:${start + line - 1}: ${lines} lines`);
      }
    }
  }
  expect(long).toEqual([]);
});
