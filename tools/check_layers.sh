#!/usr/bin/env bash
# Checks that the source folders depend on each other in one direction only:
#   platform/sys, platform/ini, native < shared < board < game < files < dialogs, view < control
# A folder may include headers of, and link, only the folders below it (dialogs and view not each
# other). The Qt parts of platform/ (forms, services, com, testing) stand beside this chain, above
# platform/sys: dialogs, view, control and the host use them, shared and the model never do.
# shared, board, game and files include no Qt header and nothing of platform/forms,
# platform/services, platform/com or platform/testing, and link none of them nor Qt; platform/sys,
# platform/ini and native include and link only each other. The host program reaches the control
# only through the component layer: it includes and links only the platform layer.
# Prints one line per offence and fails when there is any.
#   bash tools/check_layers.sh
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

folders=()
for folder in platform/sys platform/ini native shared board game files dialogs view control host; do
  [ -d "$folder" ] && folders+=("$folder")
done

# Every include line: "I<TAB>folder<TAB>file:line<TAB>included path" ("<QWidget>" for an angle
# include of Qt; other angle includes are not ranked).
includes() {
  local folder
  for folder in "${folders[@]}"; do
    grep -rnE --include='*.h' --include='*.cpp' --include='*.c' \
      '^[[:space:]]*#[[:space:]]*include[[:space:]]*("|<Q)' "$folder" |
      LC_ALL=C sort -t: -k1,1 -k2,2n |
      sed -E 's|^([^:]*):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*$|\1:\2\t\3|;
              s|^([^:]*):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*<([^>]*)>.*$|\1:\2\t<\3>|' |
      sed "s|^|I\t$folder\t|" || true
  done
}

# Every library a target links: "L<TAB>folder<TAB>CMake list<TAB>target<TAB>library", from the
# LIBS of brevalt_library() and from target_link_libraries(), comments left out. Variables and
# generator expressions are not ranked.
links() {
  local folder list
  for folder in "${folders[@]}"; do
    while IFS= read -r -d '' list; do
      sed -e 's/#.*$//' "$list" | tr '\n' ' ' | awk -v folder="$folder" -v list="$list" '
        {
          text = $0
          while (match(text, /(brevalt_library|target_link_libraries)[ \t]*\([^)]*\)/)) {
            call = substr(text, RSTART, RLENGTH)
            text = substr(text, RSTART + RLENGTH)
            library = (call ~ /^brevalt_library/)
            sub(/^[a-z_]*[ \t]*\(/, "", call)
            sub(/\)$/, "", call)
            n = split(call, word, /[ \t]+/)
            target = ""
            taking = !library
            for (i = 1; i <= n; i++) {
              w = word[i]
              if (w == "") continue
              if (target == "") { target = w; continue }
              if (library && w == "LIBS") { taking = 1; continue }
              if (library && w == "SOURCES") { taking = 0; continue }
              if (!taking || w == "PUBLIC" || w == "PRIVATE" || w == "INTERFACE") continue
              if (w ~ /^"?\$/) continue
              print "L\t" folder "\t" list "\t" target "\t" w
            }
          }
        }'
    done < <(find "$folder" -name CMakeLists.txt -print0 | sort -z)
  done
}

{ includes; links; } | awk -F'\t' '
  # The rank of a folder: 0 the Qt-free bottom, 1 shared to 6 control; "qt" the platform parts on
  # Qt Widgets (and Qt itself), "host" the host program; "" what the rules do not rank.
  function folder_rank(f) {
    if (f == "platform/sys" || f == "platform/ini" || f == "native") return "0"
    if (f == "shared") return "1"
    if (f == "board") return "2"
    if (f == "game") return "3"
    if (f == "files") return "4"
    if (f == "dialogs" || f == "view") return "5"
    if (f == "control") return "6"
    if (f ~ /^platform\/(forms|services|com|testing)$/) return "qt"
    if (f == "host") return "host"
    return ""
  }
  function target_folder(t) {
    if (t == "plat_sys") return "platform/sys"
    if (t == "plat_ini") return "platform/ini"
    if (t ~ /^(native_common|plxrec|plxrec_core|vesklib)$/) return "native"
    if (t ~ /^tavrel_(shared|board|game|files|dialogs|view|control)$/) return substr(t, 8)
    if (t == "tavrel") return "control"
    if (t ~ /^plat_(forms|services|com|testing)$/) return "platform/" substr(t, 6)
    if (t ~ /^Qt[0-9]*::/) return "platform/forms"
    if (t == "brevalt_host") return "host"
    return ""
  }
  function path_folder(p) {
    if (p ~ /^<Q/) return "platform/forms"
    if (p ~ /^(platform|native)\//) {
      split(p, part, "/")
      return p ~ /^native\// ? "native" : part[1] "/" part[2]
    }
    if (p ~ /\//) { split(p, part, "/"); return part[1] }
    return ""
  }
  function allowed(me, it,    mine, other) {
    if (it == "" || it == me) return 1
    mine = folder_rank(me); other = folder_rank(it)
    if (other == "") return 1
    if (mine == "0") return other == "0"
    if (mine == "host") return other == "0" || other == "qt"
    if (other == "qt") return mine == "5" || mine == "6"
    if (other == "host") return 0
    return other + 0 < mine + 0
  }
  function may(me,    mine) {
    mine = folder_rank(me)
    if (mine == "0") return "only platform/sys, platform/ini and native"
    if (mine == "1") return "only platform/sys, platform/ini and native"
    if (mine == "2") return "only shared, platform/sys, platform/ini and native"
    if (mine == "3") return "only board, shared, platform/sys, platform/ini and native"
    if (mine == "4") return "only game, board, shared, platform/sys, platform/ini and native"
    if (mine == "5") return "only the model (files, game, board), shared and the platform layer"
    if (mine == "6") return "only the model, dialogs, view, shared and the platform layer"
    if (mine == "host") return "only the platform layer"
    return "anything"
  }
  $1 == "I" && !allowed($2, path_folder($4)) {
    print "layers: " $3 ": includes " $4 " (" $2 " may include " may($2) ")"
    ++offences
  }
  $1 == "L" && !allowed($2, target_folder($5)) {
    print "layers: " $3 ": " $4 " links " $5 " (" $2 " may link " may($2) ")"
    ++offences
  }
  END {
    if (offences > 0) {
      print "layers: " offences " offence(s) against the direction of the source folders"
      exit 1
    }
    print "layers: every include and link goes down the layers"
  }'
