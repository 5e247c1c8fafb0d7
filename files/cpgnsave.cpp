#include "files/cpgnsave.h"

#include <utility>

#include "board/colors.h"
#include "files/cpgnfile.h"
#include "files/cpgnload.h"
#include "game/cpgntags.h"
#include "files/kel.h"
#include "game/CGame.h"
#include "game/cfen.h"
#include "game/cgameline.h"
#include "game/cmovelist.h"
#include "platform/sys/sysfiles.h"
#include "shared/error.h"
#include "shared/frame.h"
#include "shared/text.h"

namespace tav {

namespace {
constexpr const char* kClass = "cpgnsave";
constexpr const char* kCrLf = "\r\n";
constexpr size_t kLineLength = 80;

void blank_refused_bytes(std::string& text) {
  if (cpgnload::is_text_file(text)) return;
  for (char& c : text)
    if (!cpgnload::is_allowed_byte(c)) c = ' ';
}
}  // namespace

int32_t cpgnsave::SavePGNFile(std::string& file_name, cpgnfile* file, int32_t format) {
  return Frame(false, kClass, "SavePGNFile", {}, int32_t{1}, [&](int32_t& result) {
    if (format < kelsfImport || format > kelsfKEL) return;
    CGame& game = Need(Game);
    auto current = game.Get_CurrentGameLine();
    if (!current || !game.Get_GameLine(1)) return;
    // A comment still open in the comment box belongs to the game before it is written.
    Need(current->Get_MoveList()).FlushComments();
    File = &Need(file);
    format_ = format;
    bool complete = true;
    std::string text = make_pgn_buffer(complete);
    if (!complete) return;
    // What the loader refuses in a file (control characters but TAB, CR and LF) is written as a
    // blank, so that the file reloads; the game keeps what was entered.
    blank_refused_bytes(text);
    if (format == kelsfKEL) {
      text = pgn_to_kel(text);
      if (text.empty()) return;
    } else if (format == kelsfImport) {
      text += kCrLf;
    }
    // A game file the user may write in a folder that refuses replacing it (another user's file
    // under the sticky bit) is written over in place.
    if (!plat::sys::WriteWholeFile(file_name, text, nullptr,
                                   plat::sys::RenameRefused::WriteInPlace))
      return;
    File->Let_FileType(format);
    result = 0;
  });
}

std::string cpgnsave::make_pgn_buffer(bool& complete) {
  std::string text;
  complete = false;
  Frame(false, kClass, "make_pgn_buffer", {}, [&] {
    const cpgntags& tags = Need(Need(File).Get_PGNTags());
    text = tags.Get_TagsBuffer(format_);
    cgameline& main = Need(Need(Game).Get_GameLine(1));
    const std::string kept_fen = main.Get_FENString();
    const bool set_up = main.Get_BoardSetup() == 1;
    const std::string separator = format_ == kelsfImport ? kCrLf : "";
    // A line that starts from the initial position at another move number than 1 (or with Black)
    // states its start in a FEN tag: the export layout carries no move numbers.
    std::string start_fen;
    if (kept_fen.empty() && !set_up &&
        (main.Get_FirstMoveNumber() != 1 || main.Get_FirstMoveColor() != kColorWhite)) {
      cfen fen;
      fen.SetStartingPosition();
      fen.Let_ColorToMove(main.Get_FirstMoveColor());
      fen.Let_FullMoves(main.Get_FirstMoveNumber());
      start_fen = fen.Get_FENString();
    }
    // Readers look for the start position only where SetUp says there is one.
    if ((!kept_fen.empty() || set_up || !start_fen.empty()) && tags.Get_TagIndex("SetUp") < 0)
      text += "[SetUp \"1\"]" + separator;
    if (!kept_fen.empty()) text += kept_fen + separator;
    if (!start_fen.empty()) text += start_fen + separator;
    bool line_complete = true;
    text += gameline_buffer(main, line_complete);
    complete = line_complete;
  });
  return text;
}

std::string cpgnsave::gameline_buffer(cgameline& line, bool& complete) {
  std::string mark;
  if (line.Get_Index() != 1)
    mark = std::string(kCrLf) + "[Gameline: " + four_digit_key(line.Get_Index()) + "]" + kCrLf;
  return mark + line.Get_SaveBuffer(0, 0, format_, &complete);
}

std::string cpgnsave::add_crlfs(const std::string& text) {
  std::string out;
  const std::string rest = Trim(text);
  size_t begin = 0;
  const size_t end = rest.size();
  do {
    size_t line_end = end;
    size_t next = end;
    if (end - begin > kLineLength) {
      // The last blank among the first 80 characters; without one the line is cut at 80.
      size_t blank = rest.rfind(' ', begin + kLineLength - 1);
      if (blank == std::string::npos || blank < begin) {
        line_end = next = begin + kLineLength;
      } else {
        line_end = next = blank;
      }
    }
    while (line_end > begin && rest[line_end - 1] == ' ') --line_end;
    out.append(rest, begin, line_end - begin);
    out += kCrLf;
    begin = next;
    while (begin < end && rest[begin] == ' ') ++begin;
  } while (begin < end);
  return out;
}

void cpgnsave::set_copyright_text() {
  Frame(false, kClass, "set_copyright_text", {}, [&] {
    std::string text = Need(Game).Get_Copyright();
    if (text.compare(0, 2, kCrLf) != 0) text = kCrLf + text;
    if (text.compare(text.size() - 2, 2, kCrLf) != 0) text += kCrLf;
    copyright_text_ = text;
  });
}

int32_t cpgnsave::random_integer(int32_t lowest, int32_t highest) {
  if (highest < lowest) std::swap(lowest, highest);
  return std::uniform_int_distribution<int32_t>(lowest, highest)(random_);
}

std::string cpgnsave::kel_header() {
  return Frame(false, kClass, "kel_header", {}, std::string(), [&](std::string& result) {
    result = kel::make_kel_header(
        [this](int32_t lowest, int32_t highest) { return random_integer(lowest, highest); });
  });
}

std::string cpgnsave::pgn_to_kel(const std::string& text) {
  return Frame(false, kClass, "pgn_to_kel", {}, std::string(), [&](std::string& result) {
    set_copyright_text();
    result = kel::kel_record(copyright_text_, kel_header() + text);
  });
}

}  // namespace tav
