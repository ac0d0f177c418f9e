#!/usr/bin/env bash
# Checks the Debian package as a player's machine would see it: the validators and
# lintian on what it ships, the unpacked tree moved elsewhere and playing a script
# from its own assets, then an install with dpkg, the menu entry's command started,
# and a purge that must leave none of the package's files behind.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
me="package check"
cd "$repo"
deb=$(scripts/package.sh)
work=$(mktemp -d "${TMPDIR:-/tmp}/veltrane-package-XXXXXX")
installed_here=0
sudo=""
cleanup() {
  if [ "$installed_here" = 1 ]; then $sudo dpkg --purge veltrane >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

version=$(dpkg-deb -f "$deb" Version)
echo "package check: $deb (version $version)"

# What ships, unpacked, then moved: the binary must find its pack from where it lies.
dpkg-deb -x "$deb" "$work/unpacked"
mv "$work/unpacked" "$work/moved"
tree=$work/moved/usr
app_id=org.veltrane.Veltrane
# desktop-file-validate exits 0 on warnings and hints; any message fails here.
messages=$(desktop-file-validate "$tree/share/applications/$app_id.desktop" 2>&1) && [ -z "$messages" ] ||
  die "desktop-file-validate: $messages"
# The whole tree, so that the metadata's menu entry must be there too.
appstreamcli validate-tree --no-net --strict "$work/moved" >/dev/null ||
  appstreamcli validate-tree --no-net --strict "$work/moved" >&2 || die "appstreamcli validate-tree"

# The screenshots are the game's golden pictures, at the size the metadata states.
shots=0
while read -r width height name; do
  png="tests/golden/$name"
  [ -f "$png" ] || die "screenshot $name is not a golden picture in tests/golden"
  size=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$size" = "${width}x$height" ] || die "screenshot $name is $size, the metadata says ${width}x$height"
  shots=$((shots + 1))
done < <(sed -n 's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">.*/\([^/<]*\)</image>.*|\1 \2 \3|p' \
           "$tree/share/metainfo/$app_id.metainfo.xml")
[ "$shots" -gt 0 ] || die "the metadata lists no screenshot"

# Errors and warnings fail; the remaining informational tags are explained in docs/packaging.md.
lintian --fail-on error,warning "$deb"

# --version reports the packaged version, and the moved tree plays case 1 to its end
# with its own assets: a missing file would show as an [assets] diagnostic.
[ "$("$tree/games/veltrane" --version)" = "veltrane $version" ] || die "--version does not print $version"
play() { # binary settings-file: plays the main path, checks the run, prints nothing
  local out
  out=$(cd "$work" && "$1" --headless --script "$repo/tests/scripts/main_path.txt" --settings "$2") ||
    die "$1 --headless exited with $?"
  grep -q '"kind":"scene","op":"replace","scene":"Level_Complite_Screen"' <<<"$out" ||
    die "$1 did not reach the case solved screen"
  if grep '"kind":"diag"' <<<"$out" | grep -q '\[assets\]'; then
    grep '\[assets\]' <<<"$out" | head -n 3 >&2
    die "$1 did not find its own assets"
  fi
}
play "$tree/games/veltrane" "$work/unpacked-settings.txt"

# cmake --install to another prefix: the same tree, and a menu entry naming that prefix.
cmake --install build-deb --prefix "$work/prefix" >/dev/null
[ "$(sed -n 's/^Exec=//p' "$work/prefix/share/applications/$app_id.desktop")" = "$work/prefix/games/veltrane" ] ||
  die "the menu entry installed under $work/prefix does not run $work/prefix/games/veltrane"
play "$work/prefix/games/veltrane" "$work/prefix-settings.txt"
echo "package check: validators, lintian, the unpacked tree and cmake --install passed"

# Installed on this machine and removed again; needs root (CI runs as root).
if ! as_root --no-prompt; then
  echo "package check: not root and no sudo: the dpkg install and removal were NOT checked"
  exit 0
fi
if dpkg-query -W -f='${Status}' veltrane 2>/dev/null | grep -q "install ok installed"; then
  die "veltrane is already installed here; remove it first (dpkg --purge veltrane)"
fi
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\.||; s|/$||' | grep -v '^$' >"$work/paths"
: >"$work/existed"
while read -r path; do [ -e "$path" ] && echo "$path" >>"$work/existed"; done <"$work/paths"
installed_here=1
$sudo dpkg -i "$deb" >/dev/null
while read -r path; do [ -e "$path" ] || die "$path is in the package but not installed"; done <"$work/paths"

# The menu entry's command starts the game in a virtual display, with the settings
# kept in the work folder rather than the caller's home; its window must carry the
# class the menu entry names, by which a desktop matches the two.
entry=/usr/share/applications/$app_id.desktop
exec_line=$(sed -n 's/^Exec=//p' "$entry")
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -x "$exec_line" ] || die "the menu entry runs '$exec_line', which is not an installed program"
XDG_DATA_HOME="$work/data" xvfb-run -a sh -c '
  "$1" --frames 600 & game=$!
  timeout 30 xdotool search --sync --classname "$2" >/dev/null; found=$?
  wait $game || exit 1
  [ $found = 0 ] || { echo "no window of class $2"; exit 1; }' sh "$exec_line" "$wm_class" >"$work/desktop.log" 2>&1 ||
  { cat "$work/desktop.log" >&2; die "the menu entry's command failed"; }
[ -f "$work/data/veltrane/settings.txt" ] || die "the game started from the menu entry saved no settings"
play "/usr/games/veltrane" "$work/installed-settings.txt"

$sudo dpkg --purge veltrane >/dev/null
installed_here=0
left=()
while read -r path; do
  grep -qxF "$path" "$work/existed" || { [ -e "$path" ] && left+=("$path"); }
done <"$work/paths"
[ ${#left[@]} -eq 0 ] || die "removal left behind: ${left[*]}"
echo "package check: installed with dpkg, started from the menu entry, purged leaving no file behind"
