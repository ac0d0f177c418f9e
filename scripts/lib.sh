# shellcheck shell=bash
# What the scripts share. Sourced, never run:
#   . "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
#   $repo                 the repository's root, absolute
#   $me                   what messages start with: the script's file name; a script may set
#                         its own after sourcing
#   die MESSAGE...        "$me: MESSAGE" on standard error, exit 1: the check or the input failed
#   refuse MESSAGE...     the same with exit 2: a missing tool, an unbuilt input, a bad argument
#   usage SYNOPSIS        "usage: SYNOPSIS" on standard error, exit 2
#   need COMMAND HINT     refuses unless COMMAND is on the PATH
#   preset_dir PRESET     the configure preset's build folder as CMakePresets.json (and
#                         CMakeUserPresets.json) give it, relative to $repo when inside it
#   as_root [--no-prompt] sets $sudo to what runs a command as root: nothing for root, else
#                         sudo; with --no-prompt fails (and sets nothing) when sudo would ask
#   remove_at_exit PATH...  removes the paths when the script exits, however it exits
# Shell options stay the script's own (every script sets -euo pipefail).

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
me=$(basename "$0")

die() { echo "$me: $*" >&2; exit 1; }
refuse() { echo "$me: $*" >&2; exit 2; }
usage() { echo "usage: $*" >&2; exit 2; }

need() {
  command -v "$1" >/dev/null || refuse "$2"
}

preset_dir() {
  [ $# -eq 1 ] || refuse "preset_dir takes one preset name"
  /usr/bin/python3 - "$repo" "$1" "$me" <<'PY'
import json, os, re, sys
root, name, me = sys.argv[1:]
presets = {}
for file in ('CMakePresets.json', 'CMakeUserPresets.json'):
    path = os.path.join(root, file)
    if os.path.exists(path):
        with open(path, encoding='utf-8') as f:
            for preset in json.load(f).get('configurePresets', []):
                presets[preset['name']] = preset

def fail(message):
    print(f'{me}: {message}', file=sys.stderr)
    sys.exit(2)

# The first binaryDir along the inheritance, parents in the order they are listed.
def binary_dir(preset_name, seen):
    if preset_name in seen or preset_name not in presets:
        return None
    preset = presets[preset_name]
    if 'binaryDir' in preset:
        return preset['binaryDir']
    parents = preset.get('inherits', [])
    for parent in [parents] if isinstance(parents, str) else parents:
        found = binary_dir(parent, seen | {preset_name})
        if found is not None:
            return found
    return None

# A hidden preset cannot be configured, so it has no folder of its own.
if name not in presets or presets[name].get('hidden', False):
    fail(f'no preset {name} (CMakePresets.json)')
folder = binary_dir(name, set())
if folder is None:
    fail(f'preset {name} names no binaryDir (CMakePresets.json)')
macros = {
    'sourceDir': root, 'sourceParentDir': os.path.dirname(root),
    'sourceDirName': os.path.basename(root), 'presetName': name, 'dollar': '$',
}
def expand(match):
    kind, key = match.group(1), match.group(2)
    if kind in ('env', 'penv'):
        return os.environ.get(key, '')
    if kind == '' and key in macros:
        return macros[key]
    fail(f'preset {name}: cannot expand {match.group(0)} in its binaryDir')
folder = re.sub(r'\$(env|penv|)\{([^}]*)\}', expand, folder)
# A relative binaryDir is relative to the source folder, as cmake reads it.
folder = os.path.normpath(os.path.join(root, folder))
inside = os.path.relpath(folder, root)
print(folder if inside == os.pardir or inside.startswith(os.pardir + os.sep) else inside)
PY
}

# shellcheck disable=SC2034 # $sudo is for the caller
as_root() {
  sudo=""
  [ "$(id -u)" -eq 0 ] && return 0
  if [ "${1:-}" = --no-prompt ] && ! sudo -n true 2>/dev/null; then return 1; fi
  sudo=sudo
}

removed_at_exit=()
remove_at_exit() {
  [ ${#removed_at_exit[@]} -gt 0 ] || trap 'rm -rf "${removed_at_exit[@]}"' EXIT
  removed_at_exit+=("$@")
}
