#!/bin/bash
# tools/check_layers.sh on a copy of the source folders: the copy as it is passes; with a widget
# header included in each model folder (shared, board, game, files) and one link up the layers, it
# names each offence by its place and fails.
#   check_layers_test.sh SOURCE_DIR
set -uo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

mkdir "$work/tools" "$work/platform"
cp "$source/tools/check_layers.sh" "$work/tools/"
# The folders the script reads.
for folder in platform/sys platform/ini native shared board game files dialogs view control host; do
  [ -d "$source/$folder" ] && cp -r "$source/$folder" "$work/$folder"
done

bash "$work/tools/check_layers.sh" >"$work/out" 2>&1 || { cat "$work/out"; fail "the tree as it is fails"; }
grep -qxF "layers: every include and link goes down the layers" "$work/out" || { cat "$work/out"; fail "no verdict"; }

# One include of a widget header in each model folder, in the spellings an include may take.
printf '// planted\n#include <QWidget>\n' >"$work/shared/planted.h"
printf '#include "board/cboard.h"\n  #  include "platform/forms/controls.h"\n' >"$work/board/planted.cpp"
printf '#include <QtWidgets/QLabel>\n' >"$work/game/planted.cpp"
printf '\n\n#include "view/ctbl.h"  // the table\n' >"$work/files/planted.h"
# One link against the direction: the board linking the game.
printf 'target_link_libraries(tavrel_board PRIVATE tavrel_game)\n' >>"$work/board/CMakeLists.txt"

bash "$work/tools/check_layers.sh" >"$work/out" 2>&1 && { cat "$work/out"; fail "the planted offences pass"; }
cat "$work/out"
for offence in "shared/planted.h:2: includes <QWidget>" \
               "board/planted.cpp:2: includes platform/forms/controls.h" \
               "game/planted.cpp:1: includes <QtWidgets/QLabel>" \
               "files/planted.h:3: includes view/ctbl.h" \
               "board/CMakeLists.txt: tavrel_board links tavrel_game"; do
  grep -qF "layers: $offence (" "$work/out" || fail "not reported: $offence"
done
grep -qxF "layers: 5 offence(s) against the direction of the source folders" "$work/out" ||
  fail "not five offences"
echo "check_layers: the tree passes and every planted offence is reported"
