#!/usr/bin/env bash
# The headless runner built to WebAssembly, under Node: takes the same options as
# `build/veltrane --headless` and prints the same lines (docs/runner.md). The asset
# pack defaults to the one built natively, as for the native runner (build/assets, or
# that of the preset VELTRANE_PRESET names).
#   scripts/web-runner.sh --script FILE [--size WxH] [--settings FILE] [--assets DIR] [--seed N] [--scene NAME]
# Build it first with scripts/web.sh --build-only.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
runner="$repo/build-web/cmake/veltrane_runner.js"
[ -f "$runner" ] || refuse "$runner is not built; run scripts/web.sh --build-only"
args=("$@")
has_assets=0
for a in "${args[@]}"; do [ "$a" = "--assets" ] && has_assets=1; done
if [ "$has_assets" -eq 0 ]; then
  native=$(preset_dir "${VELTRANE_PRESET:-default}")
  [[ "$native" = /* ]] || native=$repo/$native
  args+=(--assets "$native/assets")
fi
exec node "$runner" "${args[@]}"
