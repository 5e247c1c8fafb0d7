#!/usr/bin/env bash
# Counts the places in the model, the view and the control that test a trace flag (`trace_flag()`,
# `trace_`, a board's `squares_traced_`, a move list's `cells_traced_`) to choose between the
# traced and the untraced road. The road chosen by `road_of` (shared/road.h) counts at each use: a
# line that calls it is one place.
#   bash tools/count_trace_tests.sh        prints the count
#   bash tools/count_trace_tests.sh -v     prints each place (file:line: text), then the count
# Not counted: passing the flag to a procedure frame (`Frame(trace_, ...`), setting it
# (`trace_ = trace_flag();`, `squares_traced_ = true;`, `cells_traced_ = true;`), declaring it or its
# accessor, and comments.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

flags='trace_flag\(\)|\btrace_\b|\bsquares_traced_\b|\bcells_traced_\b|\broad_of\('
places=$(grep -rnE --include='*.cpp' --include='*.h' "$flags" board game files view control |
  # drop the part of a line after a line comment, then the forms that are no test
  sed -E 's#//.*$##' |
  grep -E "$flags" |
  grep -vE 'Frame\(trace_,|^[^:]+:[0-9]+:\s*trace_, kCls' |
  grep -vE '^[^:]+:[0-9]+:\s*([A-Za-z_]+ = trace_flag\(\)|trace_ = (false|on)|(squares|cells)_traced_ = true);\s*$' |
  grep -vE '::SetTrace\(\) \{ trace_ = trace_flag\(\); \}|\(\) \{ trace_ = trace_flag\(\); \}' |
  grep -vE '^[^:]+:[0-9]+:\s*bool (squares_|cells_)?trace(d)?_( : 1)? = false;' |
  grep -vE 'bool traced\(\) const( override)? \{ return trace_; \}|virtual bool traced\(\) const = 0;|bool cells_traced\(\) const \{ return cells_traced_; \}' \
  || true)

if [ "${1:-}" = "-v" ] && [ -n "$places" ]; then
  printf '%s\n' "$places"
fi
if [ -z "$places" ]; then echo 0; else printf '%s\n' "$places" | wc -l; fi
