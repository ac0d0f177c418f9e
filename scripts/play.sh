#!/usr/bin/env bash
# Installs what playing needs, builds the game (the default preset, build/) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh play
cmake --preset default >/dev/null
cmake --build --preset default --target veltrane
exec build/veltrane "$@"
