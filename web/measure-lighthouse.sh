#!/usr/bin/env bash
# Lighthouse's mobile audit of the built site (its own simulated phone and network), in
# Debian's Chromium, cold cache: prints the performance score, total blocking time and the
# paints it saw for each run, then the medians. Lighthouse is installed from npm into
# build-web/lighthouse the first time; the site is served by web/serve.mjs.
#   web/measure-lighthouse.sh [RUNS]      after scripts/web.sh --build-only; default 3 runs
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
site=build-web/site
[ -f "$site/index.html" ] || { echo "measure-lighthouse: build the site first (scripts/web.sh --build-only)" >&2; exit 2; }
chrome=${CHROME_PATH:-$(command -v chromium || true)}
[ -x "$chrome" ] || { echo "measure-lighthouse: no chromium on PATH (or set CHROME_PATH)" >&2; exit 2; }
tool=build-web/lighthouse
if [ ! -x "$tool/node_modules/.bin/lighthouse" ]; then
  mkdir -p "$tool"
  npm install --prefix "$tool" --no-audit --no-fund --loglevel=error lighthouse@12.8.2 >&2
fi

port=${VELTRANE_LIGHTHOUSE_PORT:-8397}
node web/serve.mjs --root "$site" --port "$port" >/dev/null &
server=$!
work=$(mktemp -d)
trap 'kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
sleep 1

flags="--headless=new --disable-gpu --no-first-run --disable-background-networking --disable-component-update --disable-sync"
# Chromium will not start as root without it; a user's run keeps the sandbox.
[ "$(id -u)" -eq 0 ] && flags="$flags --no-sandbox"
for i in $(seq 1 "$runs"); do
  CHROME_PATH="$chrome" "$tool/node_modules/.bin/lighthouse" "http://127.0.0.1:$port/" \
    --only-categories=performance --form-factor=mobile --throttling-method=simulate \
    --chrome-flags="$flags" --output=json --output-path="$work/run$i.json" --quiet
done
node - "$work" "$runs" <<'JS'
const fs = require('fs');
const [dir, runs] = process.argv.slice(2);
const rows = [];
for (let i = 1; i <= Number(runs); i++) {
  const r = JSON.parse(fs.readFileSync(`${dir}/run${i}.json`, 'utf8'));
  const a = id => r.audits[id] ? r.audits[id].numericValue : NaN;
  rows.push({ score: Math.round(r.categories.performance.score * 100), tbt: a('total-blocking-time'),
              fcp: a('first-contentful-paint'), lcp: a('largest-contentful-paint'), si: a('speed-index'),
              maxFid: a('max-potential-fid') });
}
const median = xs => { const s = [...xs].sort((x, y) => x - y); return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2; };
for (const [i, r] of rows.entries()) {
  console.log(`run ${i + 1}: performance ${r.score}, total blocking time ${r.tbt.toFixed(0)} ms, first contentful paint ${r.fcp.toFixed(0)} ms, largest ${r.lcp.toFixed(0)} ms, speed index ${r.si.toFixed(0)} ms, max potential input delay ${r.maxFid.toFixed(0)} ms`);
}
console.log(`median: performance ${median(rows.map(r => r.score))}, total blocking time ${median(rows.map(r => r.tbt)).toFixed(0)} ms`);
JS
