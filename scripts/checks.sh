# The scripts' own tests share this: a scratch folder removed at exit, `expect` counting
# the checks, and `report` printing the result and giving the exit status. Sourced.
here=$(cd "$(dirname "${BASH_SOURCE[1]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

checks=0 failed=0
expect() {  # expect WHAT ACTUAL EXPECTED
  checks=$((checks + 1))
  [ "$2" = "$3" ] || { failed=1; printf 'FAIL %s:\n  got:  %s\n  want: %s\n' "$1" "$2" "$3"; }
}
report() {  # report NAME
  if [ "$failed" -eq 0 ]; then echo "$1: $checks checks passed"; else echo "$1: FAILED"; fi
  exit "$failed"
}
