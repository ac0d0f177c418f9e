#!/usr/bin/env bash
# Builds and runs every test: the warning-free build (the ci preset, build-ci/), then the
# sanitizer build (build-asan/).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset ci
cmake --build --preset ci
ctest --preset ci -j "$(nproc)"
# The .deb: validators, lintian, its unpacked tree, an install and a clean removal.
scripts/package-check.sh
# What a player sees and hears: every hidden object on screen, uncovered and apart from its
# scene, and a scripted minute of play whose mix never clips (tools/visibility/README.md).
build-ci/tools/visibility/veltrane_visibility --game build-ci/veltrane --assets build-ci/assets --out build-ci/visibility
tools/visibility/mix.sh build-ci
cmake --preset asan
cmake --build --preset asan
ctest --preset asan -j "$(nproc)"
# Every case played through under valgrind's memcheck (about 15 s).
scripts/valgrind.sh
# A short run of every fuzz target (clang, libFuzzer); the long runs are in docs/fuzzing.md.
scripts/fuzz.sh 10
# The web build: the wasm runner under Node against the native runner, byte for byte,
# then the page in headless Chromium (Playwright). The native side is the ci tree.
export VELTRANE_PRESET=ci
tests/web/pack.sh
scripts/web.sh --build-only
tests/web/runner-parity.sh
# The script's numbers (subnormals, signed zeros, each field's ends, inf and nan, hex) read alike by both.
tests/web/script-numbers.sh
tests/web/font-coverage.sh
tests/web/run.sh
tests/web/engines.sh
