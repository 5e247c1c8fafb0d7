// A game as text read from its move lists, not from the writer: the start ("12b:" for Black to
// make move 12), then every cell of the main line in grid order: moves with their annotations,
// comments in braces, variations in parentheses (read from their own lines, recursively) and the
// result. Two games with the same text hold the same moves, variations in the same order,
// annotations, comments and result.
#pragma once

#include <string>
#include <vector>

#include "files/cpgnfile.h"
#include "game/cpgntags.h"
#include "game/CGame.h"
#include "game/cgameline.h"
#include "game/cmovecell.h"
#include "game/cmovedetail.h"
#include "game/cmovelist.h"

namespace loadtest {

inline std::string LineText(tav::cgameline& line, int depth = 0) {
  std::string text;
  auto add = [&](const std::string& piece) {
    if (!text.empty()) text += ' ';
    text += piece;
  };
  if (!line.Get_Comment().empty()) add("{" + line.Get_Comment() + "}");
  if (depth > 300) return text + " <too deep>";
  tav::cmovelist& list = *line.Get_MoveList();
  for (int r = 1; r < list.Get_GridRows(); ++r) {
    for (int c = 1; c <= 2; ++c) {
      const tav::cmovecell* cell = list.Get_MoveCell(r, c);
      if (!cell) continue;
      auto record = cell->Get_MoveDetail();
      switch (cell->Get_CellType()) {
        case tav::kCellMove:
          add(record->Get_PGNMove() + record->Get_Opinion());
          if (!record->Get_Comment().empty()) add("{" + record->Get_Comment() + "}");
          break;
        case tav::kCellVariation:
          if (record && record->Get_VaryLine())
            add("(" + LineText(*record->Get_VaryLine(), depth + 1) + ")");
          else
            add("(<no line>)");
          break;
        case tav::kCellResult: add(cell->Get_Text()); break;
        default: break;
      }
    }
  }
  return text;
}

inline std::string GameText(tav::CGame& game) {
  tav::cgameline& main = *game.Get_GameLine(1);
  return std::to_string(main.Get_FirstMoveNumber()) + (main.Get_FirstMoveColor() == 2 ? "b" : "w") +
         ": " + LineText(main);
}

// The tags as "Name=value", in order; SetUp, which every save adds where it writes a FEN tag, left
// out.
inline std::vector<std::string> TagList(tav::CGame& game) {
  tav::cpgntags& tags = *game.Get_PGNFile()->Get_PGNTags();
  std::vector<std::string> list;
  for (int i = 0; i < tags.Get_Tags(); ++i)
    if (tags.Get_TagName(i) != "SetUp")
      list.push_back(tags.Get_TagName(i) + "=" + tags.Get_TagValue(i));
  return list;
}

}  // namespace loadtest
