#!/usr/bin/env bash
# Formats the tracked C++ sources with the root .clang-format.
#   bash tools/format.sh check   lists the files that would change and fails if there are any
#   bash tools/format.sh apply   formats every tracked .cpp and .h in place
set -euo pipefail

mode=${1:-}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

clang_format=${CLANG_FORMAT:-clang-format}
if ! command -v "$clang_format" >/dev/null 2>&1; then
  echo "format.sh: $clang_format is not installed (apt-get install clang-format)." >&2
  exit 2
fi

# Every tracked C++ source; nothing in the tree is generated.
mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
if [ ${#files[@]} -eq 0 ]; then
  echo "format.sh: no C++ sources found." >&2
  exit 2
fi

case "$mode" in
  check)
    changed=()
    for f in "${files[@]}"; do
      if ! "$clang_format" --style=file "$f" | cmp -s - "$f"; then
        changed+=("$f")
      fi
    done
    if [ ${#changed[@]} -ne 0 ]; then
      echo "These files are not formatted (run: bash tools/format.sh apply):" >&2
      printf '  %s\n' "${changed[@]}" >&2
      exit 1
    fi
    echo "format.sh: ${#files[@]} files formatted."
    ;;
  apply)
    printf '%s\0' "${files[@]}" | xargs -0 -n 50 "$clang_format" --style=file -i
    ;;
  *)
    echo "usage: bash tools/format.sh check|apply" >&2
    exit 2
    ;;
esac
