// The site's layout refuses a list of packs naming a scene the game does not have: that
// scene would never wait for its pack. The game's screens come from the runner (here a
// stand-in that prints them as `veltrane --screens` does).
import { test, expect } from '@playwright/test';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, writeFileSync, chmodSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { readPacks, unknownScenes } from '../../web/pack-list.mjs';

const makeSite = new URL('../../web/make-site.mjs', import.meta.url).pathname;
const screens = ['MainScreen', 'Level_Screen', 'Phase_1'];

test.beforeEach(({}, info) => test.skip(info.project.name !== 'desktop', 'no page needed'));

test('the scenes a pack names are checked against the game\'s screens', () => {
  const packs = readPacks('title\tMainScreen\ta.png\nlevel\tLevel_screen,Phase_1\tb.png\nmusic\t-\tm.mp3\ncase-6\tPhase_6\tc.png\n');
  expect(unknownScenes(packs, screens)).toEqual([['level', 'Level_screen'], ['case-6', 'Phase_6']]);
  expect(unknownScenes(readPacks('title\tMainScreen,Phase_1\ta.png\n'), screens)).toEqual([]);
});

test('a pack name that a link would read otherwise is refused', () => {
  for (const name of ['case?5#x', 'case/5', 'case 5', 'case%205', '-case', '']) {
    expect(() => readPacks(`${name}\tMainScreen\ta.png\n`), JSON.stringify(name)).toThrow(name ? /packs.tsv:1: the pack name/ : /packs.tsv:1: want/);
  }
  expect(readPacks('case-5_b\tPhase_5\ta.png\n').map(p => p.name)).toEqual(['case-5_b']);
});

test('make-site stops at a misspelt scene with one line and a failing status', () => {
  const dir = mkdtempSync(join(tmpdir(), 'make-site-'));
  try {
    const runner = join(dir, 'veltrane');
    writeFileSync(runner, `#!/usr/bin/env node\nif (process.argv[2] === '--screens') console.log(${JSON.stringify(screens.join('\n'))});\nelse process.exit(9);\n`);
    chmodSync(runner, 0o755);
    const packs = join(dir, 'packs.tsv');
    writeFileSync(packs, '# the title\ntitle\tMainScreen\ta.png\nlevel\tLevel_screen\tb.png\n');
    const run = spawnSync('node', [makeSite, join(dir, 'pack'), join(dir, 'build'), join(dir, 'out'), runner, join(dir, 'assets'), packs],
      { encoding: 'utf8' });
    expect(run.status).toBe(1);
    expect(run.stderr.trim().split('\n')).toEqual([
      'make-site: the pack level names the scene Level_screen, which the game does not have (its screens: MainScreen, Level_Screen, Phase_1)']);
    // A runner that cannot say its screens stops the layout too, with what it said.
    writeFileSync(runner, '#!/bin/sh\necho "veltrane: no such option" >&2\nexit 2\n');
    const broken = spawnSync('node', [makeSite, 'p', 'b', join(dir, 'out'), runner, 'a', packs], { encoding: 'utf8' });
    expect(broken.status).toBe(1);
    expect(broken.stderr.trim().split('\n')).toEqual([`make-site: ${runner} --screens: veltrane: no such option`]);
    // A pack name that cannot be a link's: one line, before anything is laid out.
    for (const name of ['case?5#x', 'case/5']) {
      writeFileSync(packs, `title\tMainScreen\ta.png\n${name}\tPhase_1\tb.png\n`);
      const run = spawnSync('node', [makeSite, 'p', 'b', join(dir, 'out'), runner, 'a', packs], { encoding: 'utf8' });
      expect(run.status, name).toBe(1);
      expect(run.stderr.trim().split('\n'), name).toEqual([`make-site: packs.tsv:2: the pack name "${name}" cannot be a file's name in a link (letters, digits, - and _)`]);
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
