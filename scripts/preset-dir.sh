#!/usr/bin/env bash
# Prints the build folder of a configure preset as CMakePresets.json gives it: build/ for
# the default one, build-NAME/ for the others (relative to the repository's root).
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
me=scripts/preset-dir.sh
{ [ $# -eq 1 ] && [ -n "$1" ]; } || usage "scripts/preset-dir.sh PRESET"
preset_dir "$1"
