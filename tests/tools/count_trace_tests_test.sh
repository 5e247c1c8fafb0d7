#!/bin/bash
# tools/count_trace_tests.sh on a copy of the folders it reads: every call of road_of in them is
# listed as a place; with calls planted in a model folder, each call is listed and counted, and a
# call in a comment, a longer name ending in road_of, a frame's flag, a flag's declaration and the
# setting of a flag are not.
#   count_trace_tests_test.sh SOURCE_DIR
set -uo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

mkdir "$work/tools"
cp "$source/tools/count_trace_tests.sh" "$work/tools/"
# The folders the script reads.
for folder in board game files view control; do
  cp -r "$source/$folder" "$work/$folder"
done

bash "$work/tools/count_trace_tests.sh" -v >"$work/before" 2>&1 || { cat "$work/before"; fail "the script fails"; }
before=$(tail -n 1 "$work/before")

# Every line of the tree that calls road_of before any comment on it is a place of the listing.
calls=$(cd "$work" && grep -rnE --include='*.cpp' --include='*.h' '^[^/]*\broad_of\(' board game files view control)
[ -n "$calls" ] || fail "the tree has no call of road_of to list"
while IFS= read -r call; do
  grep -qxF "$call" "$work/before" || { cat "$work/before"; fail "not listed: $call"; }
done <<<"$calls"

cat >"$work/game/planted.cpp" <<'CODE'
// road_of({}) named in a comment
  const trace_road planted_road = road_of({});
  return tav::road_of({line_is_traced});
  const int other = my_road_of(3);
  return Frame(trace_, kCls, "Planted", [&] {});
  bool trace_ = false;
    squares_traced_ = true;
    cells_traced_ = true;
  trace_ = trace_flag();
CODE

bash "$work/tools/count_trace_tests.sh" -v >"$work/after" 2>&1 || { cat "$work/after"; fail "the script fails on the planted calls"; }
cat "$work/after"
for place in "game/planted.cpp:2:  const trace_road planted_road = road_of({});" \
             "game/planted.cpp:3:  return tav::road_of({line_is_traced});"; do
  grep -qxF "$place" "$work/after" || fail "not listed: $place"
done
for line in 1 4 5 6 7 8 9; do
  grep -q "^game/planted.cpp:$line:" "$work/after" && fail "listed, though no place: game/planted.cpp:$line"
done
[ "$(tail -n 1 "$work/after")" -eq $((before + 2)) ] || fail "the count did not grow by the two planted calls"
echo "count_trace_tests: every call of road_of is listed and counted, and nothing that is no call"
