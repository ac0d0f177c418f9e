#!/usr/bin/env bash
# Plays every case through under valgrind's memcheck on the release build of the ci
# preset: the five case scripts and the all-cases script that tools/randomplayer writes,
# each run of build-ci/veltrane --headless must end with no memory error and no leak. One more run
# stops before the exit confirmation, so the game tears itself down, and checks that
# nothing allocated by the game or the engine is still held at the end.
# CI runs it after the tests (scripts/test.sh); see docs/reliability.md.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
cd "$repo"

need valgrind "valgrind is not installed (apt-get install valgrind)"
cmake --preset ci >/dev/null
cmake --build --preset ci --target veltrane veltrane_randomplayer >/dev/null

work=$(mktemp -d)
remove_at_exit "$work"
build-ci/tools/randomplayer/veltrane_randomplayer --write-scripts "$work/scripts" >/dev/null

memcheck=(valgrind --tool=memcheck --error-exitcode=1 --leak-check=full --num-callers=40)
failed=0
start=$SECONDS

# Runs one script on a fresh copy of its settings file; $3 = extra valgrind options.
play() {
  local name=$1 script=$2 extra=${3:-}
  local settings="$work/$name.settings.txt" log="$work/$name.valgrind.txt"
  rm -f "$settings"
  [ -f "$work/scripts/$name.settings.txt" ] && cp "$work/scripts/$name.settings.txt" "$settings"
  local t0=$SECONDS
  # shellcheck disable=SC2086
  if "${memcheck[@]}" $extra build-ci/veltrane --headless --script "$script" --settings "$settings" \
       >"$work/$name.out" 2>"$log"; then
    status=ok
  else
    status=FAILED
    failed=1
  fi
  if ! grep -q '"kind":"log","text":"level_Complite...."' "$work/$name.out"; then
    status="FAILED (no case completed)"
    failed=1
  fi
  printf '%-16s %-6s %3ds  %s; %s\n' "$name" "$status" $((SECONDS - t0)) \
    "$(grep -o 'ERROR SUMMARY: [0-9]* errors' "$log")" \
    "$(grep -o 'definitely lost: [0-9,]* bytes' "$log")"
  [ "$status" = ok ] || sed -n '/ERROR SUMMARY/,$p;/Invalid\|uninitialised\|definitely lost in/,+12p' "$log" | head -60
}

for name in case-1 case-2 case-3 case-4 case-5 all-cases; do
  play "$name" "$work/scripts/$name.txt"
done

# The same play-through of case 5 without the final tap on the exit confirmation's
# yes: the runner returns and destroys the game, so whatever is still reachable then
# belongs to the system libraries, never to the game's own code.
head -n -1 "$work/scripts/case-5.txt" >"$work/teardown.txt"
cp "$work/scripts/case-5.settings.txt" "$work/scripts/teardown.settings.txt"
play teardown "$work/teardown.txt" "--show-leak-kinds=all"
if grep -E '(eng|game|level|screens|platform)::' "$work/teardown.valgrind.txt" | grep -q 'by 0x\|at 0x'; then
  echo "teardown: blocks allocated by the game are still held at the end:" >&2
  grep -B2 -A20 -E 'still reachable in loss record' "$work/teardown.valgrind.txt" |
    grep -B10 -A10 -E '(eng|game|level|screens|platform)::' | head -60 >&2
  failed=1
fi

echo "valgrind memcheck: $([ $failed -eq 0 ] && echo clean || echo FAILED), $((SECONDS - start)) s in total"
exit $failed
