// Plays the page in one engine: node engines/run.mjs chromium|firefox|webkit [size ...]
// Exits 1 if a play failed.
import { runEngine } from './core.mjs';
import { launcher } from './puppeteer.mjs';
import { launch as launchWebKit } from './webkit.mjs';

// A desktop window with a mouse, and a dense phone held sideways, by touch where the
// engine takes it. The slow level (ten seconds held) is played once per engine.
const sizes = [
  { name: 'desktop', width: 1024, height: 768, scale: 1, touch: false, plays: ['firstVisit', 'slowLevelThenLeave'] },
  { name: 'phone', width: 800, height: 360, scale: 3, touch: true, plays: ['firstVisit'] },
];

const [engine, ...only] = process.argv.slice(2);
const launch = { chromium: launcher('chromium'), firefox: launcher('firefox'), webkit: launchWebKit }[engine];
if (!launch) {
  console.error('usage: node engines/run.mjs chromium|firefox|webkit [desktop|phone ...]');
  process.exit(2);
}
const chosen = sizes.filter(s => !only.length || only.includes(s.name));
const ok = await runEngine({ engine, launch, sizes: chosen });
process.exit(ok ? 0 : 1);
