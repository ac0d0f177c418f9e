#!/usr/bin/env bash
# The page played in three browser engines from Debian's packages, side by side:
# Chromium and Firefox ESR through puppeteer-core, WebKitGTK (MiniBrowser) through its
# WebDriver under Xvfb. Each plays tests/web/engines/core.mjs on a desktop window and on
# a dense phone held sideways. Firefox keeps an audio context suspended for ever without
# an audio device, so a PulseAudio null sink of our own runs meanwhile.
#   tests/web/engines.sh [chromium|firefox|webkit ...]
# Screenshots (and a failed play's last picture) go to build-web/engines/.
set -euo pipefail
cd "$(dirname "$0")"
[ -f ../../build-web/site/index.html ] || { echo "tests/web/engines.sh: build the site first (scripts/web.sh --build-only)" >&2; exit 2; }
if [ ! -d node_modules/puppeteer-core ] || ! cmp -s package-lock.json node_modules/.veltrane-lock.json; then
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json node_modules/.veltrane-lock.json
fi
engines=("$@")
[ ${#engines[@]} -gt 0 ] || engines=(chromium firefox webkit)

work=$(mktemp -d)
out=../../build-web/engines
mkdir -p "$out"
export XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" VELTRANE_ENGINES_OUT="$(cd "$out" && pwd)"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
stop() {
  [ -f "$XDG_RUNTIME_DIR/pulse/pid" ] && kill "$(cat "$XDG_RUNTIME_DIR/pulse/pid")" 2>/dev/null || true
  rm -rf "$work"
}
trap stop EXIT
pulseaudio --daemonize=yes --exit-idle-time=-1 -n --load=module-null-sink --load=module-native-protocol-unix \
  --log-target=file:"$work/pulse.log" 2>/dev/null

# Ports: the OS's free ones, or from VELTRANE_WEB_PORT up (its next few) where one is given.
base=${VELTRANE_WEB_PORT:-}
pids=()
for i in "${!engines[@]}"; do
  e=${engines[$i]}
  env=()
  [ -z "$base" ] || env=(VELTRANE_ENGINES_PORT=$((base + 1 + i)) VELTRANE_WEBKIT_DRIVER_PORT=$((base + 5)))
  if [ "$e" = webkit ]; then
    env "${env[@]}" xvfb-run -a -s "-screen 0 2560x1600x24" node engines/run.mjs "$e" > "$work/$e.log" 2>&1 &
  else
    env "${env[@]}" node engines/run.mjs "$e" > "$work/$e.log" 2>&1 &
  fi
  pids+=($!)
done
failed=0
for i in "${!engines[@]}"; do
  wait "${pids[$i]}" || failed=1
  cat "$work/${engines[$i]}.log"
done
[ $failed -eq 0 ] && echo "engines: all passed (${engines[*]})" || echo "engines: FAILED"
exit $failed
