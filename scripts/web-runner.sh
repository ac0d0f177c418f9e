#!/usr/bin/env bash
# The headless runner built to WebAssembly, under Node: takes the same options as
# `build/veltrane --headless` and prints the same lines (docs/runner.md). The asset
# pack defaults to the one built natively, as for the native runner (build/assets, or
# that of the preset VELTRANE_PRESET names).
#   scripts/web-runner.sh --script FILE [--size WxH] [--settings FILE] [--assets DIR] [--seed N] [--scene NAME]
# Build it first with scripts/web.sh --build-only.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runner="$root/build-web/cmake/veltrane_runner.js"
if [ ! -f "$runner" ]; then
  echo "web-runner.sh: $runner is not built; run scripts/web.sh --build-only" >&2
  exit 2
fi
args=("$@")
has_assets=0
for a in "${args[@]}"; do [ "$a" = "--assets" ] && has_assets=1; done
[ "$has_assets" -eq 1 ] || args+=(--assets "$root/$("$root/scripts/preset-dir.sh" "${VELTRANE_PRESET:-default}")/assets")
exec node "$runner" "${args[@]}"
