#!/bin/bash
# tavrelreg as a user runs it: a library named bare is the one in the current folder (never one on
# the library search path); a missing file, a file that is no library and a library that is no
# component library each get a message and status 1, a wrong command line status 2, and none of
# them touches the registration file.
#   tavrelreg_test.sh TAVRELREG LIBTAVREL LIBPLXREC
set -uo pipefail
tavrelreg=$1 control=$2 native=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }
export XDG_CONFIG_HOME="$work/config"
file="$XDG_CONFIG_HOME/brevalt/components"
folder=$(dirname "$control")
real=$(readlink -f "$control")

# run EXPECTED_STATUS FOLDER ARGS...: runs tavrelreg in FOLDER, its output in $work/out and $work/err.
run() {
  local expected=$1 in=$2 status
  shift 2
  (cd "$in" && "$tavrelreg" "$@") >"$work/out" 2>"$work/err"
  status=$?
  [ "$status" = "$expected" ] || { cat "$work/out" "$work/err"; fail "tavrelreg $* in $in: status $status, not $expected"; }
}

# Bare, in the library's own folder: the library there, registered by its real path.
run 0 "$folder" "$(basename "$control")"
grep -qxF "Registered ./$(basename "$control")" "$work/out" || fail "not registered as ./$(basename "$control")"
grep -qP "^class\t\{[0-9A-F-]+\}\tPTavrel\.tavrel\t\Q$real\E$" "$file" || fail "no class entry for $real"
grep -qP "^typelib\t\{[0-9A-F-]+\}\t[0-9]+\.[0-9]+\t\Q$real\E$" "$file" || fail "no type library entry for $real"
run 0 "$folder" -u "$(basename "$control")"
grep -qxF "Unregistered ./$(basename "$control")" "$work/out" || fail "not unregistered"
! grep -q "$real" "$file" || fail "the entries stayed"
cp "$file" "$work/kept"

# Bare, in a folder without it: not looked for on the search path, though it lies there.
mkdir "$work/empty"
LD_LIBRARY_PATH="$folder${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" run 1 "$work/empty" "$(basename "$control")"
grep -qF "tavrelreg: cannot load ./$(basename "$control")" "$work/err" || fail "no message for a missing library"

# A missing file, a text file, a library without the entry point (bare and by path).
printf 'Notes for the next game.\n' >"$work/notes.so"
cp "$native" "$work/libnative.so"
run 1 "$work" "$work/missing.so"
grep -qF "tavrelreg: cannot load $work/missing.so" "$work/err" || fail "no message for a missing file"
run 1 "$work" notes.so
grep -qF "tavrelreg: cannot load ./notes.so" "$work/err" || fail "no message for a text file"
run 1 "$work" libnative.so
grep -qxF "tavrelreg: ./libnative.so is no component library (it has no DllRegisterServer)" "$work/err" ||
  fail "no message for a library without DllRegisterServer"
run 1 "$work" -u "$work/libnative.so"
grep -qxF "tavrelreg: $work/libnative.so is no component library (it has no DllUnregisterServer)" "$work/err" ||
  fail "no message for a library without DllUnregisterServer"

# An entry point that fails: the registration file cannot be written where a file stands in the way.
printf 'in the way\n' >"$work/blocked"
XDG_CONFIG_HOME="$work/blocked" run 1 "$folder" "$(basename "$control")"
grep -qxF "tavrelreg: DllRegisterServer of ./$(basename "$control") failed: 0x80040201" "$work/err" ||
  fail "no message for a failed registration"

# Wrong command lines.
for line in "-x" "-u -u" "a.so b.so" "-u a.so b.so"; do
  # shellcheck disable=SC2086
  run 2 "$work" $line
  grep -qxF "usage: tavrelreg [-u] [library]" "$work/err" || fail "no usage for: $line"
done
cmp -s "$file" "$work/kept" || fail "a failed run changed the registration file"
echo "tavrelreg: every case passed"
