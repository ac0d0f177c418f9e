#!/usr/bin/env bash
# Prints the build folder of a configure preset (CMakePresets.json): build/ for the
# default one, build-NAME/ for the others.
set -euo pipefail
case "${1:?usage: scripts/preset-dir.sh PRESET}" in
  default) echo build ;;
  ci | asan | fuzz) echo "build-$1" ;;
  *) echo "scripts/preset-dir.sh: no preset $1 (CMakePresets.json)" >&2; exit 2 ;;
esac
