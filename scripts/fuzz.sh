#!/usr/bin/env bash
# Builds the fuzz preset and runs every libFuzzer target for SECONDS_PER_TARGET
# (default 10) from a copy of its seed corpus, so the committed corpus never grows.
# Prints the executions of each target; exits non-zero if any target found a fault,
# leaving the failing inputs in build-fuzz/artifacts/<target>/.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
cd "$repo"

seconds="${1:-10}"
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || usage "scripts/fuzz.sh [SECONDS_PER_TARGET]"

# target:max_len. Text files get room for a few hundred lines; a PNG header is 33 bytes.
targets=(settings:4096 particles:4096 script:4096 png:64 manifest:4096 saveditem:4096)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

# On tmpfs when there is one: the settings target fsyncs on every write.
base=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && base=/dev/shm
work="$(mktemp -d "$base/veltrane-fuzz-run.XXXXXX")"
remove_at_exit "$work"

failed=0
for entry in "${targets[@]}"; do
  name="${entry%%:*}"
  max_len="${entry##*:}"
  corpus="$work/$name/corpus"
  artifacts="build-fuzz/artifacts/$name"
  mkdir -p "$corpus" "$work/$name/tmp" "$artifacts"
  cp fuzz/corpus/"$name"/* "$corpus"/
  log="$work/$name/log"
  status=0
  # The target's own temp files go under $TMPDIR, inside the work directory.
  TMPDIR="$work/$name/tmp" build-fuzz/fuzz/fuzz_"$name" \
    -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "$corpus" >"$log" 2>&1 || status=$?
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  if [ "$status" -eq 0 ]; then
    printf '%-10s %10s executions in %s s, no fault\n' "$name" "${runs:-?}" "$seconds"
  else
    failed=1
    printf '%-10s %10s executions in %s s, FAULT (exit %s), inputs in %s\n' "$name" "${runs:-?}" "$seconds" "$status" "$artifacts"
    grep -E 'fuzz check failed|ERROR: |SUMMARY: |^    #[0-9]+ ' "$log" | head -n 40 >&2 || true
  fi
done
exit "$failed"
