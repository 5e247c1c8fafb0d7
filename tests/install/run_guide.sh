#!/bin/bash
# Runs the guide's container (docs/embedding.md, "The example") on a game of four moves, on a file
# whose reading stops and on a file the loader refuses, and checks what each run leaves and its
# status.
#   run_guide.sh CONTAINER
set -euo pipefail
container=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; cat "$work/output" "$work/errors" 2>/dev/null; exit 1; }

printf '[Event "Four"]\n[White "A"]\n[Black "B"]\n[Result "*"]\n\n1. e4 e5 2. Nf3 Nc6 *\n' >"$work/in.pgn"
status=0
"$container" "$work/in.pgn" "$work/out.pgn" "$work/board.png" >"$work/output" 2>"$work/errors" ||
  status=$?
[ "$status" = 0 ] || fail "the container ended with $status"
grep -qxF "loaded $work/in.pgn, saved $work/out.pgn, drew $work/board.png" "$work/output" ||
  fail "the container did not say what it did"
# Saved in the PGN standard's text: a tag pair a line, numbered moves, the result at the end.
grep -q '^\[Event "Four"\]' "$work/out.pgn" || fail "the saved game lacks its tags"
tr -d '\r\n' <"$work/out.pgn" | grep -q '1\. *e4 *e5 *2\. *Nf3 *Nc6 *\*' ||
  fail "the saved game lacks its numbered moves"
[ "$(head -c 8 "$work/board.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  fail "the board picture is no PNG file"

# A file whose reading stops at an illegal move: its box is answered, and the moves read before it
# are loaded, saved and drawn.
printf '[Event "Bad"]\n\n1. e4 Nf3 *\n' >"$work/bad.pgn"
status=0
timeout 120 "$container" "$work/bad.pgn" "$work/out2.pgn" "$work/board2.png" >"$work/output" \
  2>"$work/errors" || status=$?
[ "$status" = 0 ] || fail "a stopped file ended the container with $status"
grep -qxF "PGN File Error: Black's move 'Nf3' is illegal." "$work/errors" ||
  fail "the loader's message was not answered"
tr -d '\r\n' <"$work/out2.pgn" | grep -q '1\. *e4 *\*' || fail "the moves before the stop were not saved"
[ -e "$work/board2.png" ] || fail "the board was not drawn after a stopped load"
# A file the loader refuses, with its box (a start position without kings): the container names
# the file and ends with 1, and nothing is saved.
printf '[Event "Bad"]\n[FEN "8/8/8/8/8/8/8/8 w - - 0 1"]\n\n1. e4 *\n' >"$work/refused.pgn"
status=0
timeout 120 "$container" "$work/refused.pgn" "$work/out4.pgn" "$work/board4.png" >"$work/output" \
  2>"$work/errors" || status=$?
[ "$status" = 1 ] || fail "a refused file ended the container with $status"
grep -q "^PGN File Error: " "$work/errors" || fail "the loader's message was not answered"
grep -qxF "$work/refused.pgn was not loaded" "$work/errors" || fail "the refused file was not named"
[ ! -e "$work/out4.pgn" ] && [ ! -e "$work/board4.png" ] || fail "a file was written after a failed load"
# A save or a picture that cannot be written: named, status 1.
for target in "$work/no/such/folder/out.pgn $work/board3.png was not saved" \
              "$work/out3.pgn $work/no/such/folder/board.png the board picture was not saved as"; do
  set -- $target
  status=0
  "$container" "$work/in.pgn" "$1" "$2" >"$work/output" 2>"$work/errors" || status=$?
  [ "$status" = 1 ] || fail "a file that cannot be written ended the container with $status"
  shift 2
  grep -q "$*" "$work/errors" || fail "the container did not say: $*"
done
echo "the guide's container: every step passed"
