#include "game/cfen.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "board/colors.h"
#include "game/fennumber.h"
#include "shared/frame.h"
#include "shared/text.h"

namespace tav {

namespace {

constexpr const char* kEmptyFenBoard = "8/8/8/8/8/8/8/8";

// Takes the next blank-separated field off the front of `rest`: several blanks count as one, and
// any other character (a tab too) belongs to its field.
std::string take_field(std::string& rest) {
  const size_t blank = rest.find(' ');
  if (blank == std::string::npos) {
    std::string field = Trim(rest);
    rest.clear();
    return field;
  }
  std::string field = Trim(std::string_view(rest).substr(0, blank));
  rest = Trim(std::string_view(rest).substr(blank));
  return field;
}

}  // namespace

cfen::cfen() { clear_mvars(); }

cfen::~cfen() = default;

void cfen::clear_mvars() {
  Frame(trace_, "cfen", "clear_mvars", {}, [&] {
    Let_FENBoard(kEmptyFenBoard);
    mvarColorToMove = kColorNone;
    mvarCastlingFlags.clear();
    mvarEPSquare.clear();
    mvarFiftyMoveClock = 0;
    mvarFullMoves = 0;
  });
}

void cfen::SetStartingPosition() {
  Frame(trace_, "cfen", "SetStartingPosition", {}, [&] {
    Let_FENBoard("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR");
    mvarColorToMove = kColorWhite;
    mvarCastlingFlags = "KQkq";
    mvarEPSquare.clear();
    mvarFiftyMoveClock = 0;
    mvarFullMoves = 1;
  });
}

void cfen::ClearBoard() {
  Frame(trace_, "cfen", "ClearBoard", {}, [&] { clear_mvars(); });
}

void cfen::Let_EPSquare(const std::string& value) { mvarEPSquare = lower_case(value); }

std::string cfen::Get_FENString() {
  return Frame(trace_, "cfen", "Get_FENString", {}, std::string(), [&](std::string& result) {
    fen_string_build();
    result = mvarFENString;
  });
}

void cfen::Let_FENString(const std::string& value) {
  Frame(trace_, "cfen", "Let_FENString", {value}, [&] {
    mvarFENString = value;
    fen_string_parse();
  });
}

void cfen::fen_string_build() {
  Frame(trace_, "cfen", "fen_string_build", {}, [&] {
    std::string record = mvarFENBoard;
    record += mvarColorToMove == kColorWhite ? " w" : " b";
    record += ' ';
    record += mvarCastlingFlags.empty() ? std::string("-") : mvarCastlingFlags;
    record += ' ';
    record += mvarEPSquare.empty() ? std::string("-") : mvarEPSquare;
    record += ' ';
    record += std::to_string(mvarFiftyMoveClock);
    record += ' ';
    record += std::to_string(mvarFullMoves);
    mvarFENString = "[FEN \"" + record + "\"]";
  });
}

// Reads the tag as the loader passes it. Each field is stored as soon as it is read, so a field
// that fails (a number out of range) ends the parse with the earlier fields already taken; fields
// missing at the end keep their values.
void cfen::fen_string_parse() {
  Frame(trace_, "cfen", "fen_string_parse", {}, [&] {
    std::string rest = mvarFENString;
    if (!rest.empty() && rest.front() == '[') rest.erase(0, 1);
    if (!rest.empty() && rest.back() == ']') rest.pop_back();
    rest.erase(0, std::min<size_t>(4, rest.size()));  // "FEN" and its blank
    if (!rest.empty() && rest.front() == '"') rest.erase(0, 1);
    if (!rest.empty() && rest.back() == '"') rest.pop_back();

    if (rest.empty()) return;
    Let_FENBoard(take_field(rest));

    if (rest.empty()) return;
    mvarColorToMove = wb_to_wbc(rest);
    take_field(rest);

    if (rest.empty()) return;
    mvarCastlingFlags = take_field(rest);
    if (mvarCastlingFlags == "-") mvarCastlingFlags.clear();

    if (rest.empty()) return;
    mvarEPSquare = lower_case(take_field(rest));
    if (mvarEPSquare == "-") mvarEPSquare.clear();

    if (rest.empty()) return;
    std::string clock = take_field(rest);
    if (clock == "-") clock = "0";
    mvarFiftyMoveClock = fen_number(clock);

    if (rest.empty()) return;
    if (rest == "-") rest = "1";
    mvarFullMoves = fen_number(rest);
  });
}

std::string cfen::wbc_to_wb(int32_t color) {
  if (color == kColorWhite) return "w";
  if (color == kColorBlack) return "b";
  return std::string();
}

int32_t cfen::wb_to_wbc(const std::string& text) {
  const std::string t = lower_case(Trim(text));
  if (t.empty()) return 0;
  if (t[0] == 'w') return 1;
  if (t[0] == 'b') return 2;
  return 0;
}

void cfen::Let_B64Board(const std::string& value) {
  Frame(trace_, "cfen", "Let_B64Board", {value}, [&] {
    mvarB64Board = value.empty() ? std::string(64, ' ') : value;
    mvarFENBoard = b64board_to_fenboard(mvarB64Board);
  });
}

void cfen::Let_FENBoard(const std::string& value) {
  Frame(trace_, "cfen", "Let_FENBoard", {value}, [&] {
    mvarFENBoard = value.empty() ? std::string(kEmptyFenBoard) : value;
    mvarB64Board = fenboard_to_b64board(mvarFENBoard);
  });
}

// The FEN board lists rank 8 first; the image starts with rank 1, so each finished rank goes in
// front. No test: a malformed board gives an image of another length.
std::string cfen::fenboard_to_b64board(const std::string& fen_board) {
  // Ranks are collected first and joined last to first, so a long text costs linear time.
  std::vector<std::string> ranks(1);
  for (const char c : fen_board) {
    if (c >= '1' && c <= '9')
      ranks.back().append(static_cast<size_t>(c - '0'), ' ');
    else if (c == '/')
      ranks.emplace_back();
    else
      ranks.back() += c;
  }
  std::string image;
  for (auto it = ranks.rbegin(); it != ranks.rend(); ++it) image += *it;
  return image;
}

// Ranks 1 to 8 of the image, written from rank 8 down. A short image reads as empty characters past
// its end, which end a run of blanks and add nothing.
std::string cfen::b64board_to_fenboard(const std::string& image) {
  std::string result;
  for (int r = 7; r >= 0; --r) {
    std::string rank;
    int empty = 0;
    for (size_t i = static_cast<size_t>(r) * 8; i < static_cast<size_t>(r) * 8 + 8; ++i) {
      if (i < image.size() && image[i] == ' ') {
        ++empty;
        continue;
      }
      if (empty != 0) rank += std::to_string(empty);
      empty = 0;
      if (i < image.size()) rank += image[i];
    }
    if (empty != 0) rank += std::to_string(empty);
    if (r != 7) result += '/';
    result += rank;
  }
  return result;
}

}  // namespace tav
