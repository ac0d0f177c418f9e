#!/usr/bin/env bash
# The stages of scripts/test.sh, run in a fixture tree where every command a stage runs
# is a stand-in that logs itself (and fails when asked): which stages run and in what
# order, the first failure stopping the run with its status mid-stage, the refusals
# before anything runs. Exits 1 on a failed check.
set -euo pipefail
# shellcheck source=checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

tree=$work/tree
mkdir -p "$tree/scripts"
cp "$here/test.sh" "$here/lib.sh" "$tree/scripts/"
# Every command test.sh runs, from its stage functions; cmake and ctest from the PATH.
commands=$(sed -n 's/^  \(scripts\/[a-z.-]*\.sh\|tools\/[a-z/.-]*\.sh\|tests\/[a-z/.-]*\.sh\|build-ci\/[a-z_/]*\)\( .*\)\{0,1\}$/\1/p' "$here/test.sh" | sort -u)
[ -n "$commands" ] || expect "commands found in test.sh" none some
for command in scripts/setup.sh $commands bin/cmake bin/ctest; do
  mkdir -p "$tree/$(dirname "$command")"
  cat >"$tree/$command" <<'EOF'
#!/bin/sh
echo "${0#"$FIXTURE"/} $*" >>"$FIXTURE/log"
case "${0#"$FIXTURE"/} $*" in $FAIL_ON) exit 7 ;; esac
EOF
  chmod +x "$tree/$command"
done
touch "$tree/build-ci/CMakeCache.txt"
export FIXTURE=$tree PATH="$tree/bin:$PATH"

# Prints test.sh's status; its output goes to $work/out and the commands it ran to
# $tree/log. FAIL_ON is a pattern of the command that fails.
run() {
  local status=0
  : >"$tree/log"
  env FAIL_ON="${FAIL_ON:-none}" "$tree/scripts/test.sh" "$@" >"$work/out" 2>&1 || status=$?
  echo "$status"
}
passed() { sed -n 's/^== stage \([a-z]*\) passed in [0-9]* s$/\1/p' "$work/out" | tr '\n' ' ' | sed 's/ $//'; }

all=$("$tree/scripts/test.sh" --list | cut -d' ' -f1 | tr '\n' ' ' | sed 's/ $//')
# Every stage listed has a function that runs it, and every such function is listed.
functions=$(sed -n 's/^stage_\([a-z]*\)() {$/\1/p' "$here/test.sh" | tr '\n' ' ' | sed 's/ $//')
expect "the stages listed are the stage functions" "$all" "$functions"

expect "a whole run passes" "$(run)" 0
expect "a whole run: every stage in the listed order" "$(passed)" "$all"
expect "a whole run sets up first" "$(head -n 1 "$tree/log")" "scripts/setup.sh "
expect "a whole run ends with the summary" "$(tail -n 1 "$work/out" | sed -E 's/[0-9]+ s(:|,|$)/N s\1/g')" \
  "== 7 stages passed in N s: $(for s in $all; do printf '%s N s, ' "$s"; done | sed 's/, $//')"

for case in "--from asan|asan valgrind fuzz web" "--from asan --skip fuzz|asan valgrind web" \
            "--skip ci --skip web|package visibility asan valgrind fuzz" "web ci|web ci" "fuzz|fuzz"; do
  # shellcheck disable=SC2086
  expect "test.sh ${case%%|*}" "$(run ${case%%|*}):$(passed)" "0:${case#*|}"
done

# A command failing inside a stage stops it there, and the run, with that command's status.
expect "asan's build fails" "$(FAIL_ON="bin/cmake --build --preset asan" run)" 7
expect "the stages before it passed" "$(passed)" "ci package visibility"
expect "nothing of asan after its build ran" "$(grep -c 'bin/ctest --preset asan' "$tree/log")" 0
expect "nothing after asan ran" "$(grep -c 'valgrind\|fuzz\|web' "$tree/log")" 0
expect "the failure is reported with what did not run" "$(tail -n 2 "$work/out" | sed 's/after [0-9]* s/after N s/')" \
  "== stage asan FAILED (exit 7) after N s
== not run: valgrind fuzz web"
expect "web's first step fails" "$(FAIL_ON="tests/web/pack.sh*" run web):$(grep -c scripts/web.sh "$tree/log")" 7:0

# The visibility stage configures the ci tree when no stage before it did.
run visibility >/dev/null
expect "visibility on a configured tree builds what it runs, configuring nothing" \
  "$(grep -c 'bin/cmake --build --preset ci --target .*veltrane_visibility' "$tree/log"):$(grep -c 'bin/cmake --preset ci' "$tree/log")" 1:0
rm "$tree/build-ci/CMakeCache.txt"
expect "visibility on a clean clone" "$(run visibility):$(grep -c '^bin/cmake --preset ci' "$tree/log")" 0:1

# Refusals come before anything runs, setting up included.
for case in "nosuch|test.sh: no stage nosuch (scripts/test.sh --list names them)" \
            "--skip nosuch|test.sh: no stage nosuch (scripts/test.sh --list names them)" \
            "--from|usage: scripts/test.sh [--list | STAGE... | [--from STAGE] [--skip STAGE]...]" \
            "web --skip ci|usage: scripts/test.sh [--list | STAGE... | [--from STAGE] [--skip STAGE]...]" \
            "--from web --skip web|test.sh: every stage is skipped"; do
  # shellcheck disable=SC2086
  expect "test.sh ${case%%|*} refused" "$(run ${case%%|*}):$(cat "$work/out"):$(wc -l <"$tree/log")" "2:${case#*|}:0"
done

report stages.test.sh
