#!/usr/bin/env bash
# Set-up, build and run on a fresh Debian 12 machine (as root, or with sudo available).
#   bash tools/build.sh run    builds everything and starts Brevalt
#   bash tools/build.sh test   checks the format and the layers (tools/check_layers.sh), builds the
#                              fuzz targets with clang, then builds with AddressSanitizer +
#                              UndefinedBehaviorSanitizer and runs every test
set -euo pipefail

mode=${1:-}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)

packages=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libgtest-dev libgmock-dev
          libbenchmark-dev fonts-dejavu-core fonts-liberation2 fonts-symbola xvfb xauth clang-format
          clang libclang-rt-14-dev)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure_build() {
  local dir=$1; shift
  cmake -S "$root" -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$jobs"
}

# The fuzz targets, built with clang as the README documents, so that their build cannot
# break unnoticed: only the fuzz targets and what they link, unoptimised.
build_fuzzers() {
  local dir="$root/build/fuzz-check"
  CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DBREVALT_FUZZ=ON -DBREVALT_TESTS=OFF
  cmake --build "$dir" -j "$jobs" --target fuzzers
}

# The roads fuzz target run for a while on the sample games, the tests' game file and files whose
# reading stops (fuzz/roads/seeds): each input, and each it derives, loaded on both roads and
# compared (a difference aborts it). The seed is fixed,
# so a run derives the same inputs; they are kept in a folder of the build.
run_roads_fuzzer() {
  local work="$root/build/fuzz-check/roads-inputs"
  rm -rf "$work"
  mkdir -p "$work"
  cp "$root/tests/host/game.pgn" "$root"/fuzz/roads/seeds/*.pgn "$work/"
  if [ -d "$BREVALT_CORPUS_DIR" ]; then
    find "$BREVALT_CORPUS_DIR" -maxdepth 1 -type f \( -iname '*.pgn' -o -iname '*.kel' \) \
      -exec cp {} "$work/" \;
  fi
  "$root/build/fuzz-check/bin/fuzz_pgn_roads" -seed=1 -max_total_time=60 -timeout=60 \
    -rss_limit_mb=4096 -print_final_stats=1 "$work"
}

case "$mode" in
  run)
    install_missing
    configure_build "$root/build/release" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBREVALT_TESTS=OFF
    exe="$root/build/release/bin/brevalt"
    if [ -x "$exe" ]; then
      if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
        # A screen of a usual size: the default one is too small for the window and its board.
        # The first free display number, so that the terminal can say where Brevalt is.
        screen=99
        while [ -e "/tmp/.X${screen}-lock" ] || [ -e "/tmp/.X11-unix/X${screen}" ]; do
          screen=$((screen + 1))
        done
        echo "No display: Brevalt runs on the virtual screen :${screen} (1280x1024, not shown); end it with Ctrl+C."
        exec xvfb-run -n "$screen" -s "-screen 0 1280x1024x24" "$exe"
      fi
      exec "$exe"
    fi
    echo "Brevalt was not built: $exe is missing." >&2
    exit 1
    ;;
  test)
    install_missing
    bash "$root/tools/format.sh" check
    bash "$root/tools/check_layers.sh"
    build_fuzzers
    # The sample game files for the corpus test and the roads fuzz run: BREVALT_CORPUS_DIR, else
    # shared/corpus beside the clone. Without them that test is skipped, and this says so.
    export BREVALT_CORPUS_DIR=${BREVALT_CORPUS_DIR:-$(dirname "$root")/shared/corpus}
    if [ ! -f "$BREVALT_CORPUS_DIR/worldchamp1886.pgn" ]; then
      echo "Skipping the sample-corpus test: no sample game files in $BREVALT_CORPUS_DIR (set BREVALT_CORPUS_DIR to their folder)."
    fi
    run_roads_fuzzer
    configure_build "$root/build/test" -DCMAKE_BUILD_TYPE=Debug -DBREVALT_SANITIZE=ON
    cd "$root/build/test"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs" --timeout 600
    ;;
  *)
    echo "usage: bash tools/build.sh run|test" >&2
    exit 2
    ;;
esac
