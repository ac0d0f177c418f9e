#!/usr/bin/env bash
# The scripts' library: the preset folders against the ones cmake itself configures, on
# this repository's presets and on a fixture with inheritance and macros; the messages
# and statuses of the helpers; the root check; the removal at exit. Exits 1 on a failed check.
set -euo pipefail
# shellcheck source=checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
# Runs the library's CODE in a script of a fixture tree; prints its stdout, then its
# stderr and exit status on a line of their own.
in_lib() {  # in_lib ROOT CODE
  local status=0 out
  out=$(bash -c 'set -euo pipefail; . "$1/scripts/lib.sh"; eval "$2"' fixture "$1" "$2" 2>"$work/stderr") || status=$?
  printf '%s|%s|%s' "$out" "$(cat "$work/stderr")" "$status"
}

# A tree of its own: the library beside a presets file whose folders only cmake can tell.
fixture=$work/tree
mkdir -p "$fixture/scripts"
cp "$here/lib.sh" "$fixture/scripts/"
printf 'cmake_minimum_required(VERSION 3.25)\nproject(fixture NONE)\n' >"$fixture/CMakeLists.txt"
cat >"$fixture/CMakePresets.json" <<'EOF'
{
  "version": 6,
  "configurePresets": [
    { "name": "base", "hidden": true, "binaryDir": "${sourceDir}/out/${presetName}" },
    { "name": "child", "inherits": "base" },
    { "name": "bare", "hidden": true },
    { "name": "second-parent", "inherits": ["bare", "base"] },
    { "name": "own", "inherits": "base", "binaryDir": "${sourceDir}/own-build" },
    { "name": "relative", "binaryDir": "rel/${presetName}" },
    { "name": "outside", "binaryDir": "${sourceParentDir}/beside-${sourceDirName}" },
    { "name": "from-env", "binaryDir": "$env{FIXTURE_BUILD_ROOT}/env-build" },
    { "name": "generator", "binaryDir": "${sourceDir}/${generator}" },
    { "name": "no-folder", "inherits": "bare" }
  ]
}
EOF
cat >"$fixture/CMakeUserPresets.json" <<'EOF'
{ "version": 6, "configurePresets": [ { "name": "mine", "binaryDir": "${sourceDir}/mine" } ] }
EOF

# Every folder named is where cmake configures that preset, and is named relative to the
# root when it lies inside it.
export FIXTURE_BUILD_ROOT=$work/elsewhere
for case in "child|out/child" "second-parent|out/second-parent" "own|own-build" \
            "relative|rel/relative" "outside|$work/beside-tree" "from-env|$work/elsewhere/env-build" \
            "mine|mine"; do
  name=${case%%|*} want=${case#*|}
  expect "preset_dir $name" "$(in_lib "$fixture" "preset_dir $name")" "$want||0"
  (cd "$fixture" && cmake --preset "$name" >/dev/null 2>&1) || expect "cmake --preset $name" failed ok
  dir=$want
  [[ "$dir" = /* ]] || dir=$fixture/$dir
  [ -f "$dir/CMakeCache.txt" ] || expect "cmake configures $name in $want" "no CMakeCache.txt there" "one"
done
for case in "nosuch|no preset nosuch (CMakePresets.json)" "base|no preset base (CMakePresets.json)" \
            "no-folder|preset no-folder names no binaryDir (CMakePresets.json)" \
            "generator|preset generator: cannot expand \${generator} in its binaryDir"; do
  name=${case%%|*} want=${case#*|}
  expect "preset_dir $name refused" "$(in_lib "$fixture" "me=probe; preset_dir $name")" "|probe: $want|2"
done

# This repository's presets, each where cmake puts it (configured without building, in
# a copy so that no real build folder is touched).
mkdir -p "$work/repo/scripts"
cp "$here/lib.sh" "$work/repo/scripts/"
cp "$here/../CMakePresets.json" "$fixture/CMakeLists.txt" "$work/repo/"
names=$(python3 -c 'import json, sys; print(*(p["name"] for p in json.load(open(sys.argv[1]))["configurePresets"] if not p.get("hidden")))' "$work/repo/CMakePresets.json")
for name in $names; do
  got=$(in_lib "$work/repo" "preset_dir $name")
  dir=${got%%|*}
  expect "preset_dir $name succeeds" "${got#"$dir"}" "||0"
  # The fuzz preset names clang; configuring a project of no language never runs it.
  (cd "$work/repo" && cmake --preset "$name" >/dev/null 2>&1) || expect "cmake --preset $name" failed ok
  [ -f "$work/repo/$dir/CMakeCache.txt" ] || expect "cmake configures $name in $dir" "no CMakeCache.txt there" "one"
done
expect "scripts/preset-dir.sh ci" "$("$here/preset-dir.sh" ci)" "$(in_lib "$here/.." "preset_dir ci" | sed 's/||0$//')"
status=0; "$here/preset-dir.sh" 2>"$work/stderr" || status=$?
expect "scripts/preset-dir.sh without a preset" "$(cat "$work/stderr")|$status" "usage: scripts/preset-dir.sh PRESET|2"

# The messages: the script's name or its own prefix, the statuses the scripts document.
for case in "die went wrong => |x: went wrong|1" "refuse not built => |x: not built|2" \
            "usage 'tool [N]' => |usage: tool [N]|2" "need sh 'no sh'; echo found => found||0" \
            "need no-such-tool-here 'install it' => |x: install it|2"; do
  code=${case%% => *}
  expect "$code" "$(in_lib "$fixture" "me=x; $code")" "${case#* => }"
done
expect "me defaults to the script's name" "$(in_lib "$fixture" 'refuse x')" "|fixture: x|2"

# The root check, with id and sudo played by stand-ins: root needs no sudo, anyone else
# gets sudo, and --no-prompt fails unless sudo would run without asking.
mkdir -p "$work/bin"
printf '#!/bin/sh\necho "$FAKE_UID"\n' >"$work/bin/id"
printf '#!/bin/sh\nexit "$FAKE_SUDO"\n' >"$work/bin/sudo"
chmod +x "$work/bin/id" "$work/bin/sudo"
for case in "0 1 as_root|[]|0" "0 1 as_root --no-prompt|[]|0" "1000 1 as_root|[sudo]|0" \
            "1000 0 as_root --no-prompt|[sudo]|0" "1000 1 as_root --no-prompt|[]|1"; do
  read -r uid sudo_status code <<<"${case%%|*}"
  got=$(PATH="$work/bin:$PATH" FAKE_UID=$uid FAKE_SUDO=$sudo_status in_lib "$fixture" \
        "status=0; $code || status=\$?; echo \"[\$sudo]|\$status\"")
  expect "uid $uid, sudo -n exits $sudo_status: $code" "${got%%||0}" "${case#*|}"
done

# Paths registered in two calls are all removed, on a refusal too.
mkdir -p "$work/gone/a" "$work/gone/b"
in_lib "$fixture" "remove_at_exit '$work/gone/a'; remove_at_exit '$work/gone/b'; refuse stop" >/dev/null
expect "removed at exit" "$(ls "$work/gone")" ""

report lib.test.sh
