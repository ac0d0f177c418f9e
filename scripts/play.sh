#!/usr/bin/env bash
# Installs what playing needs, builds the game (the default preset, build/) and starts it.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
cd "$repo"
scripts/setup.sh play
cmake --preset default >/dev/null
cmake --build --preset default --target veltrane
exec build/veltrane "$@"
