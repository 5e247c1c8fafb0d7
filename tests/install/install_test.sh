#!/bin/bash
# Installs the build into a folder of its own, builds the container of docs/embedding.md from the
# guide's CMakeLists.txt and program, and the example's tour, against the installed package,
# registers the installed control with tavrelreg, runs both on it, unregisters it and runs the
# guide's container again.
#   install_test.sh BUILD_DIR SOURCE_DIR CXX_COMPILER GENERATOR
set -euo pipefail
build=$1 source=$2 cxx=$3 generator=$4
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$prefix/install.log" || { cat "$prefix/install.log"; exit 1; }
runtime="$prefix/lib/brevalt"
for file in brevalt brevalt.hlp tavrelreg libtavrel.so libplxrec.so libvesklib.so; do
  [ -f "$runtime/$file" ] || fail "$file is not installed"
done
for program in brevalt tavrelreg; do
  [ "$(readlink -f "$prefix/bin/$program")" = "$(readlink -f "$runtime/$program")" ] ||
    fail "bin/$program does not lead to the installed program"
done
for header in control/ptavrel.h platform/com/com.h platform/com/variant.h platform/com/dispatch.h \
              platform/com/objects.h platform/com/host.h platform/services/font.h \
              platform/sys/onexit.h; do
  [ -f "$prefix/include/brevalt/$header" ] || fail "$header is not installed"
done
for internal in control/tavrel.h control/tavrel_object.h control/public_objects.h game/CGame.h \
                platform/com/server.h; do
  [ ! -e "$prefix/include/brevalt/$internal" ] || fail "the internal header $internal is installed"
done
[ -f "$prefix/lib/cmake/Brevalt/BrevaltConfig.cmake" ] || fail "no package file"

# A container made from docs/embedding.md alone: its CMakeLists.txt is the guide's block with
# find_package(Brevalt), which sets no C++ standard (the package brings what its headers need), and
# its main.cpp the guide's block with main(), which is examples/container/main.cpp word for word.
# The tour of examples/container is built beside it.
guide="$source/docs/embedding.md"
mkdir "$prefix/container"
guide_block() {  # the first indented block of the guide that contains the text $1
  awk -v wanted="$1" '/^    / || (/^$/ && block != "") { block = block substr($0, 5) "\n"; next }
       index(block, wanted) { printf "%s", block; found = 1; exit }
       { block = "" }
       END { if (!found && index(block, wanted)) printf "%s", block }' "$guide" |
    sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'
}
guide_block "find_package(Brevalt" >"$prefix/container/CMakeLists.txt"
grep -q "find_package(Brevalt" "$prefix/container/CMakeLists.txt" || fail "the guide shows no CMakeLists.txt"
! grep -qiE "CXX_STANDARD|cxx_std" "$prefix/container/CMakeLists.txt" || fail "the guide's container sets a standard"
guide_block "int main(" >"$prefix/container/main.cpp"
grep -q "int main(" "$prefix/container/main.cpp" || fail "the guide shows no program"
diff -u "$source/examples/container/main.cpp" "$prefix/container/main.cpp" ||
  fail "the guide's program is not examples/container/main.cpp"
cp "$source/examples/container/tour.cpp" "$prefix/container/"
printf 'add_executable(container_tour tour.cpp)\ntarget_link_libraries(container_tour PRIVATE Brevalt::host)\n' \
  >>"$prefix/container/CMakeLists.txt"
cmake -S "$prefix/container" -B "$prefix/example" -G "$generator" \
  -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_PREFIX_PATH="$prefix" >"$prefix/configure.log" ||
  { cat "$prefix/configure.log"; exit 1; }
cmake --build "$prefix/example" >"$prefix/build.log" || { cat "$prefix/build.log"; exit 1; }

# The containers stand apart from the control: the registration tells them where the control is.
export XDG_CONFIG_HOME="$prefix/config"
library=$(readlink -f "$runtime/libtavrel.so")
"$prefix/bin/tavrelreg" | grep -qxF "Registered $library" || fail "tavrelreg did not register"
grep -qP "^class\t\{[0-9A-F-]+\}\tPTavrel\.tavrel\t\Q$library\E$" "$XDG_CONFIG_HOME/brevalt/components" ||
  fail "no registration of the control"
bash "$source/tests/install/run_guide.sh" "$prefix/example/container"
bash "$source/tests/install/run_example.sh" "$prefix/example/container_tour" "$library"
"$prefix/bin/tavrelreg" -u | grep -qxF "Unregistered $library" || fail "tavrelreg did not unregister"
! grep -q "PTavrel" "$XDG_CONFIG_HOME/brevalt/components" || fail "the registration stayed"
# Unregistered, the guide's container says that Create failed (the class is not registered) and
# ends with 1.
printf '[Event "Four"]\n\n1. e4 e5 *\n' >"$prefix/in.pgn"
status=0
"$prefix/example/container" "$prefix/in.pgn" "$prefix/out.pgn" "$prefix/board.png" \
  >"$prefix/unregistered.log" 2>&1 || status=$?
[ "$status" = 1 ] || { cat "$prefix/unregistered.log"; fail "unregistered, the container ended with $status"; }
grep -qxF "Create failed: 0x80040154" "$prefix/unregistered.log" ||
  { cat "$prefix/unregistered.log"; fail "unregistered, the container did not say that Create failed"; }
echo "install: every step passed"
