#!/bin/bash
# Runs the example container's tour (examples/container/tour.cpp) on a game of four moves and
# checks each step's output.
#   run_example.sh CONTAINER_TOUR [EXPECTED_LIBRARY]
set -euo pipefail
container=$1
expected_library=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '[Event "Four"]\n[White "A"]\n[Black "B"]\n[Result "*"]\n\n1. e4 e5 2. Nf3 Nc6 *\n' >"$work/in.pgn"
"$container" "$work/in.pgn" "$work/out.pgn" "$work/board.png" >"$work/output" 2>"$work/errors" || {
  echo "the container failed:"; cat "$work/output" "$work/errors"; exit 1; }
cat "$work/output"

fail() { echo "FAILED: $*"; exit 1; }
grep -q "^created from " "$work/output" || fail "no control created"
if [ -n "$expected_library" ]; then
  grep -qxF "created from $expected_library" "$work/output" || fail "not created from $expected_library"
fi
grep -qxF "sink connected" "$work/output" || fail "no sink on the control's event"
# A new control is in set-up mode (0) with the comment box off (0) and its game unlocked; a loaded
# game is in play mode (1) and stays unlocked.
grep -qxF "a new control: game mode 0, comment style 0, locked 0" "$work/output" ||
  fail "a new control is not in set-up mode without a comment box"
grep -qxF "loaded $work/in.pgn: 0" "$work/output" || fail "the game did not load"
grep -qxF "game mode 1, locked 0" "$work/output" || fail "the loaded game is not in play mode, unlocked"
grep -qxF "saved $work/out.pgn: 0" "$work/output" || fail "the game was not saved"
tr -d '\r\n' <"$work/out.pgn" | grep -q 'e4 e5 Nf3 Nc6' || fail "the saved game lacks its moves"
[ "$(head -c 8 "$work/board.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  fail "the board picture is no PNG file"
grep -qxF "chess font Chess Cases, glyphs kqrbnplwtvmo" "$work/output" || fail "the chess font was not set"
# After the load the board shows figures: White's men on the dark squares of ranks 1 and 2 are
# white inside, across the rows of both ranks (a board of letters has no such row).
figure_rows=$(sed -n 's/^rows with a White man drawn as a figure on a dark square: //p' "$work/output")
[ "${figure_rows:-0}" -ge 12 ] || fail "the board shows no figures (${figure_rows:-none} rows)"
grep -qxF "properties: BackColor BoardColor ChessFontName ChessFontString HighlightColor LabelColor" \
  "$work/output" || fail "the property bag was not written"
grep -qxF "released" "$work/output" || fail "the control was not released"
# A file whose reading stops at an illegal move: its "PGN File Error" box, which waits for a user,
# is answered by the container's timer, and the moves read before it are loaded and saved.
printf '[Event "Bad"]\n\n1. e4 Nf3 *\n' >"$work/bad.pgn"
status=0
timeout 120 "$container" "$work/bad.pgn" "$work/out2.pgn" "$work/board2.png" >"$work/output" 2>"$work/errors" ||
  status=$?
[ "$status" = 0 ] || { cat "$work/output" "$work/errors"; fail "a stopped file ended the container with $status"; }
grep -qxF "answered PGN File Error: Black's move 'Nf3' is illegal." "$work/output" ||
  fail "the loader's message was not shown"
grep -qxF "loaded $work/bad.pgn: 0" "$work/output" || fail "the stopped file was not loaded"
tr -d '\r\n' <"$work/out2.pgn" | grep -q '"Bad".*e4' || fail "the moves before the stop were not saved"
! grep -q 'Nf3' "$work/out2.pgn" || fail "the illegal move was saved"
# A file the loader refuses, with its box (a start position without kings): the load reports the
# failure in its result, and nothing is saved.
printf '[Event "Bad"]\n[FEN "8/8/8/8/8/8/8/8 w - - 0 1"]\n\n1. e4 *\n' >"$work/refused.pgn"
status=0
timeout 120 "$container" "$work/refused.pgn" "$work/out3.pgn" "$work/board3.png" >"$work/output" \
  2>"$work/errors" || status=$?
[ "$status" = 1 ] || { cat "$work/output" "$work/errors"; fail "a refused file ended the container with $status"; }
grep -q "^answered PGN File Error: " "$work/output" || fail "the loader's message was not shown"
grep -qxF "loaded $work/refused.pgn: 1" "$work/output" || fail "the refused file was not reported in the result"
[ ! -e "$work/out3.pgn" ] || fail "a game was saved after a failed load"
grep -qxF "released" "$work/output" || fail "the control was not released after a failed load"
echo "example container: every step passed"
