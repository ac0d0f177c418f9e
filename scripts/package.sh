#!/usr/bin/env bash
# Builds the Debian package: a build in build-deb/ with only Debian's optimisation
# and hardening flags (dpkg-buildflags), then cpack. Prints the path of the .deb on
# standard output and everything else on standard error.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
cd "$repo"
scripts/setup.sh >&2
build=build-deb
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=None \
  -DVELTRANE_WERROR=ON -DVELTRANE_TESTS=OFF -DVELTRANE_BENCHMARKS=OFF \
  -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" -j "${VELTRANE_JOBS:-$(nproc)}" --target veltrane veltrane_assets veltrane_packaging >&2
rm -f "$build"/veltrane_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$PWD/$build"/veltrane_*.deb
