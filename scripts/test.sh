#!/usr/bin/env bash
# Builds and runs every test, in stages (the CI's .ci/run is this script):
#   scripts/test.sh                   every stage, in the order below
#   scripts/test.sh STAGE...          those stages, in the order given
#   scripts/test.sh --from STAGE      that stage and every one after it
#   scripts/test.sh --skip STAGE      every stage but that one (repeatable; combines with --from)
#   scripts/test.sh --list            the stages and what each runs
# Each stage builds what it needs, so any one runs alone on a clean clone. Each prints
# its name and time as it ends; the first that fails stops the run with its status.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
cd "$repo"

# The stages of a whole run, in order: the name, then what it runs. stage_NAME runs it.
stages=(
  "ci          the warning-free build (build-ci/), its tests and the scripts' own"
  "package     the .deb: validators, lintian, its unpacked tree, an install and a clean removal"
  "visibility  every hidden object on screen and visible, a minute of play whose mix never clips"
  "asan        the sanitizer build (build-asan/) and its tests"
  "valgrind    every case played through under valgrind's memcheck"
  "fuzz        a short run of every fuzz target (clang, libFuzzer)"
  "web         the browser build: its pack, the wasm runner against the native one, the page in Chromium, Firefox and WebKit"
)

stage_ci() {
  cmake --preset ci
  cmake --build --preset ci
  ctest --preset ci -j "$(nproc)"
  scripts/lib.test.sh
  scripts/stages.test.sh
}

# The installed package is checked too where the run may use sudo (docs/packaging.md).
stage_package() {
  scripts/package-check.sh
}

# What a player sees and hears (tools/visibility/README.md), on the ci tree: built here
# when the ci stage has not run.
stage_visibility() {
  [ -f build-ci/CMakeCache.txt ] || cmake --preset ci >/dev/null
  cmake --build --preset ci --target veltrane veltrane_assets veltrane_visibility veltrane_mixreplay
  build-ci/tools/visibility/veltrane_visibility --game build-ci/veltrane --assets build-ci/assets --out build-ci/visibility
  tools/visibility/mix.sh build-ci
}

stage_asan() {
  cmake --preset asan
  cmake --build --preset asan
  ctest --preset asan -j "$(nproc)"
}

# About 15 s of play under memcheck, on the ci tree (the script builds what it plays).
stage_valgrind() {
  scripts/valgrind.sh
}

# The long runs are in docs/fuzzing.md.
stage_fuzz() {
  scripts/fuzz.sh 10
}

# The native side is the ci tree, which scripts/web.sh builds when it is not there.
stage_web() {
  export VELTRANE_PRESET=ci
  tests/web/pack.sh
  scripts/web.sh --build-only
  tests/web/runner-parity.sh
  # The script's numbers (subnormals, signed zeros, each field's ends, inf and nan, hex) read alike by both.
  tests/web/script-numbers.sh
  tests/web/font-coverage.sh
  tests/web/run.sh
  tests/web/engines.sh
}

names=()
for line in "${stages[@]}"; do names+=("${line%% *}"); done
synopsis="scripts/test.sh [--list | STAGE... | [--from STAGE] [--skip STAGE]...]"
known() {
  local name
  for name in "${names[@]}"; do [ "$name" = "$1" ] && return 0; done
  refuse "no stage $1 (scripts/test.sh --list names them)"
}

chosen=() from="" skipped=()
while [ $# -gt 0 ]; do
  case "$1" in
    --list) printf '%s\n' "${stages[@]}"; exit 0 ;;
    --from) [ $# -ge 2 ] || usage "$synopsis"; known "$2"; from=$2; shift ;;
    --skip) [ $# -ge 2 ] || usage "$synopsis"; known "$2"; skipped+=("$2"); shift ;;
    -*) usage "$synopsis" ;;
    *) known "$1"; chosen+=("$1") ;;
  esac
  shift
done
if [ ${#chosen[@]} -gt 0 ]; then
  { [ -z "$from" ] && [ ${#skipped[@]} -eq 0 ]; } || usage "$synopsis"
  run=("${chosen[@]}")
else
  run=() reached=$([ -z "$from" ] && echo 1 || echo 0)
  for name in "${names[@]}"; do
    [ "$name" = "$from" ] && reached=1
    [ "$reached" = 1 ] || continue
    case " ${skipped[*]} " in *" $name "*) continue ;; esac
    run+=("$name")
  done
  [ ${#run[@]} -gt 0 ] || refuse "every stage is skipped"
fi

scripts/setup.sh
start=$SECONDS
times=()
for i in "${!run[@]}"; do
  name=${run[$i]}
  echo "== stage $name"
  t0=$SECONDS
  # A subshell of its own, so that set -e holds inside the stage and its failure is ours to report.
  set +e
  (set -e; "stage_$name")
  status=$?
  set -e
  if [ "$status" -ne 0 ]; then
    echo "== stage $name FAILED (exit $status) after $((SECONDS - t0)) s"
    rest=("${run[@]:i+1}")
    [ ${#rest[@]} -eq 0 ] || echo "== not run: ${rest[*]}"
    exit "$status"
  fi
  echo "== stage $name passed in $((SECONDS - t0)) s"
  times+=("$name $((SECONDS - t0)) s")
done
[ ${#run[@]} -eq 1 ] || echo "== ${#run[@]} stages passed in $((SECONDS - start)) s: $(printf '%s, ' "${times[@]}" | sed 's/, $//')"
