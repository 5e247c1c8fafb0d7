// What the board of a game line asks of the world above it, by values: its owner (the game line)
// and the table that shows it. A scratch board has neither and paints nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "shared/road.h"

namespace tav {

class cboard;

// A square that shows on no label of the table.
inline constexpr int32_t kNoSquareLabel = -1;

// What a table tells of its 64 square views at once: it has a view of every square and none has
// its label (the game a file is built on), or every view has its label; otherwise it cannot tell
// without being asked square by square.
inline constexpr int32_t kSquaresShownMixed = -1;
inline constexpr int32_t kSquaresShownNone = 0;
inline constexpr int32_t kSquaresShownAll = 64;

// The men a board misses, as the table draws them. The table asks for each colour while it draws
// that colour, so a table that draws nothing (while a file loads) has none worked out.
class icapturedmen {
 public:
  // The letters of the men of a colour (1 White, 2 Black) that are not on the board: K, Q, R, R,
  // B, B, N, N, then the pawns, each struck once for a man standing on the board; "" for another
  // colour.
  virtual std::string Get_CapturedManString(int32_t color) = 0;
  // The same letters for the untraced road of a drawing, without the board's traced calls.
  virtual std::string captured_on_letters(int32_t color) { return Get_CapturedManString(color); }
  // The road of a call on the board: traced when working them out may write trace lines.
  virtual trace_road road() const = 0;
  // A number that changes whenever a man of the board changes, and that no other board has had:
  // the same number means the same men. 0 when the board cannot tell.
  virtual uint64_t men_version() const { return 0; }
  // The number of men of each letter on the board (K Q R B N P k q r b n p), which alone decide
  // the captured men, for the untraced road of a drawing; false when the board cannot tell.
  using men_counts = std::array<uint8_t, 12>;
  virtual bool fill_men_counts(men_counts& counts) const {
    (void)counts;
    return false;
  }

 protected:
  ~icapturedmen() = default;
};

// The table as the board and its squares paint it. Squares are named by their index 0 to 63; all
// boards of one game paint the same square labels, so a label shows what was written last.
class iboardview {
 public:
  // Whether the table has a view of square `index`; `shown` tells whether that view has its label
  // (a view without a label takes nothing).
  virtual bool square_view(int32_t index, bool& shown) = 0;
  // How the table shows the 64 squares, asked once, untraced, for all of them (see kSquaresShown).
  virtual int32_t squares_shown() { return kSquaresShownMixed; }
  // Gives label i the back colour colors[i] where it shows another, for all 64 labels; asked
  // untraced, by a board whose every square has its label (kSquaresShownAll).
  virtual void set_square_back_colors(const std::array<uint32_t, 64>& colors) {
    for (int32_t i = 0; i < 64; ++i)
      if (square_back_color(i) != colors[static_cast<size_t>(i)])
        set_square_back_color(i, colors[static_cast<size_t>(i)]);
  }
  // The glyph and the back colour (0x00BBGGRR) that the label of square `index` shows.
  virtual std::string square_glyph(int32_t index) = 0;
  virtual void set_square_glyph(int32_t index, const std::string& glyph) = 0;
  // Whether painting the 64 man letters of `letters` (' ' for an empty square), each on its
  // square's label, would leave every label as it is; asked once, untraced, by a board that keeps
  // its men. False when the table cannot tell without being asked square by square.
  virtual bool labels_show(std::string_view letters) {
    (void)letters;
    return false;
  }
  // A number that changes whenever what a square label shows may have changed: any label written,
  // the glyphs changed. 0 when the table cannot tell (and then the board asks every time).
  virtual uint64_t labels_stamp() { return 0; }
  virtual uint32_t square_back_color(int32_t index) = 0;
  virtual void set_square_back_color(int32_t index, uint32_t color) = 0;
  // The chess font's glyph for a man letter ("" for an empty square).
  virtual std::string Get_FontCharacter(const std::string& man) = 0;
  // The back colour of a highlighted square, and whether moves are highlighted.
  virtual uint32_t Get_HighlightColor() = 0;
  virtual bool Get_HighlightMoves() = 0;
  // The lock of the current line's board: the table takes no drops while it is set.
  virtual void Let_LineLocked(bool value) = 0;
  // Writes the captured men of both colours.
  virtual void DrawCapturedMen(icapturedmen* men) = 0;

 protected:
  ~iboardview() = default;
};

// The owner of a board: the game line whose position it holds.
class iboardowner {
 public:
  virtual cboard* Get_Board() = 0;
  // The colour that moves first in the line (1 White, 2 Black) and its en passant square ("-" for
  // none), which the position checker judges the board by.
  virtual int32_t Get_FirstMoveColor() const = 0;
  virtual std::string Get_EPSquare() const = 0;
  // Whether a file is being loaded into the game: the squares leave their labels alone then.
  virtual bool Get_PGNLoading() = 0;
  // The table the board shows on; none for a game without one.
  virtual iboardview* board_view() = 0;

 protected:
  ~iboardowner() = default;
};

}  // namespace tav
