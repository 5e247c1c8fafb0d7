// The game line's movetext writer: the line's moves, comments and variations as PGN text, in the
// import and export formats, for the saver.
#include "game/cgameline.h"

#include <cstdlib>

#include "game/CGame.h"
#include "game/cfen.h"
#include "game/cmovedetail.h"
#include "game/cmovelist.h"
#include "game/grid_walk.h"
#include "game/igamefile.h"
#include "platform/sys/onexit.h"
#include "shared/error.h"
#include "shared/frame.h"
#include "shared/text.h"

namespace tav {

namespace {
constexpr const char* kClass = "cgameline";
constexpr const char* kCrLf = "\r\n";

bool begins_with_crlf(const std::string& s) {
  return s.size() >= 2 && s[0] == '\r' && s[1] == '\n';
}
bool ends_with_crlf(const std::string& s) {
  return s.size() >= 2 && s[s.size() - 2] == '\r' && s[s.size() - 1] == '\n';
}

// crlf_right on the buffer itself: blanks trimmed at both ends and CR LF added, unless the text
// already ends with a line break. Only the first call can find leading blanks to drop, so writing
// a line stays linear in its length.
void crlf_right_in_place(std::string& text) {
  if (text.size() > 2 && ends_with_crlf(text)) return;
  const size_t last = text.find_last_not_of(' ');
  if (last == std::string::npos) {
    text.clear();
  } else {
    text.resize(last + 1);
    const size_t first = text.find_first_not_of(' ');
    if (first > 0) text.erase(0, first);
  }
  text += "\r\n";
}

// PGN has no escape inside braces: a "}" in a comment is written as ")".
std::string brace_safe(std::string text) {
  for (char& ch : text)
    if (ch == '}') ch = ')';
  return text;
}

// A move cell as the movetext writes it: the move as given, the record's annotation and its
// comment in braces. The " e.p." that the move text of an en passant capture shows is no part of
// a move in a file, and the annotation "=" is written as its numeric glyph, which readers keep.
std::string move_piece(const cmovedetail& record, const std::string& move) {
  std::string text = Trim(move);
  const size_t ep = text.find(" e.p.");
  if (ep != std::string::npos) text.erase(ep, 5);
  const std::string opinion = record.Get_Opinion();
  std::string piece = opinion == "=" ? text + " $10" : text + opinion;
  std::string comment = Trim(record.Get_Comment());
  if (!comment.empty()) piece += " {" + brace_safe(comment) + "}";
  return piece;
}

// The movetext writers' walk over a move list from (row, col) to its last cell: piece_of(cell, row,
// col) gives the text of each cell there is, and append(piece) writes it, trimmed, unless blank.
template <class PieceOf, class Append>
void write_cells(cmovelist& list, int32_t row, int32_t col, PieceOf&& piece_of, Append&& append) {
  walk_grid(row, col, list.Get_LastGridRow(), list.Get_LastGridCol(), [&](int32_t r, int32_t c) {
    const cmovecell* cell = list.Get_MoveCell(r, c);
    if (!cell) return;
    const std::string piece = Trim(piece_of(cell, r, c));
    if (!piece.empty()) append(piece);
  });
}

// The number that a move-number text begins with ("12." gives 12); 0 when there is none.
int32_t leading_number(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && i < 9 && text[i] >= '0' && text[i] <= '9') ++i;
  return i == 0 ? 0 : std::atoi(text.substr(0, i).c_str());
}
}  // namespace

std::string cgameline::crlf_right(const std::string& text) {
  if (text.size() <= 2 || !ends_with_crlf(text)) return Trim(text) + kCrLf;
  return text;
}

std::string cgameline::crlf_left(const std::string& text) {
  if (text.size() <= 2 || !begins_with_crlf(text)) return kCrLf + Trim(text);
  return text;
}

std::string cgameline::strip_check_and_mate(const std::string& move) {
  std::string s = move;
  bool removed = true;
  while (removed && !s.empty()) {
    removed = false;
    if (!s.empty() && s.back() == '#') {
      s.pop_back();
      removed = true;
    }
    if (!s.empty() && s.back() == '+') {
      s.pop_back();
      removed = true;
    }
  }
  return s;
}

std::string cgameline::Get_SaveBuffer(int32_t row, int32_t col, int32_t format, bool* complete) {
  bool ok = true;
  std::string text =
      Frame(trace_, kClass, "Get_SaveBuffer", {row, col, format}, std::string(),
            [&](std::string& result) {
              if (format < kelsfImport || format > kelsfKEL) return;
              std::string prefix;
              if (Index == 1 && BoardSetup == 1)
                prefix = Need(SetupFEN).Get_FENString() + (format == kelsfImport ? kCrLf : " ");
              std::string body = format == kelsfImport ? save_buffer_import(row, col, ok)
                                                       : save_buffer_export(row, col, ok);
              result = prefix + Trim(body);
            });
  if (complete && !ok) *complete = false;
  return text;
}

std::string cgameline::variation_text(const cmovedetail& record, int32_t format, bool& complete) {
  auto vary = record.Get_VaryLine();
  if (!vary) return std::string();
  auto line = Need(Game).Get_GameLine(vary->Get_Index());
  if (!line || line.get() != vary.get()) throw Error(errObjectMissing, "Variation line missing");
  // Variations nest as deep as the game holds lines; a line met again is a cycle, never written.
  static thread_local int32_t depth = 0;
  if (line.get() == this || depth > Game->Get_GameLines())
    throw Error(errInvalidCall, "Variation nesting");
  ++depth;
  plat::sys::OnExit leave([] { --depth; });
  return line->Get_SaveBuffer(0, 0, format, &complete);
}

bool cgameline::cell_variation(const cmovecell& cell, int32_t format, bool& complete,
                               std::string& text) {
  auto record = cell.Get_MoveDetail();
  if (record && !record->Get_VaryLine() && !record->Get_VaryLineKey().empty()) {
    complete = false;  // its line is gone
    return false;
  }
  if (!record || !record->Get_VaryLine()) return false;
  // A variation without moves (one just inserted, still waiting for its move) is not written:
  // "( )" is no variation to a reader.
  const cmovelist* moves = record->Get_VaryLine()->Get_MoveList();
  if (moves && !moves->holds_move()) return false;
  // A variation that cannot be written is left out; the rest of the line still is.
  bool written = false;
  const char* proc = format == kelsfImport ? "save_buffer_import" : "save_buffer_export";
  Frame(trace_, kClass, proc, {}, [&] {
    text = variation_text(*record, format, complete);
    written = true;
  });
  if (!written) complete = false;
  return written;
}

std::string cgameline::save_buffer_import(int32_t row, int32_t col, bool& complete) {
  std::string buffer;
  int32_t previous = 0;
  std::string comment = Trim(Comment);
  if (!comment.empty()) buffer = crlf_left(buffer) + "{" + brace_safe(comment) + "}";
  write_cells(
      Need(MoveList), row, col,
      [&](const cmovecell* cell, int32_t r, int32_t c) {
        std::string piece;
        switch (cell->Get_CellType()) {
          case kCellNumber: {
            std::string t = cell->Get_Text();
            int32_t value = leading_number(t);
            if (t.compare(0, 3, "---") != 0 && value != previous) {
              crlf_right_in_place(buffer);
              previous = value;
              piece = t;
            }
            break;
          }
          case kCellMove: {
            auto record = cell->Get_MoveDetail();
            Need(record);
            piece = move_piece(*record, record->Get_PGNMove());
            break;
          }
          case kCellGap:
            if (r == 1 && c == 1) piece = "...";
            break;
          case kCellVariation: {
            std::string text;
            if (cell_variation(*cell, kelsfImport, complete, text)) {
              crlf_right_in_place(buffer);
              buffer += "(";
              piece = text + kCrLf + ")" + kCrLf;
            }
            break;
          }
          case kCellResult: piece = crlf_left(cell->Get_Text()); break;
          default: break;
        }
        return piece;
      },
      [&](const std::string& piece) { buffer += (ends_with_crlf(buffer) ? "" : " ") + piece; });
  return Trim(buffer);
}

std::string cgameline::save_buffer_export(int32_t row, int32_t col, bool& complete) {
  std::string buffer;
  std::string comment = Trim(Comment);
  if (!comment.empty()) buffer = "{" + brace_safe(comment) + "}";
  write_cells(
      Need(MoveList), row, col,
      [&](const cmovecell* cell, int32_t, int32_t) {
        std::string piece;
        switch (cell->Get_CellType()) {
          case kCellMove: {
            auto record = cell->Get_MoveDetail();
            Need(record);
            piece = move_piece(*record, strip_check_and_mate(record->Get_PGNMove()));
            break;
          }
          case kCellVariation: {
            std::string text;
            if (cell_variation(*cell, kelsfExport, complete, text)) piece = "(" + text + ")";
            break;
          }
          case kCellResult: piece = cell->Get_Text(); break;
          default: break;
        }
        return piece;
      },
      [&](const std::string& piece) { buffer += " " + piece; });
  return Trim(buffer);
}

}  // namespace tav
