// One square of a board: its index and names, the man letter with the man object standing on it,
// and, on the board of a game line, the square label it paints (glyph and back colour) through the
// table its owner gives (board/iboardview.h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "board/cboard.h"
#include "board/iboardview.h"
#include "board/ichessman.h"
#include "shared/road.h"

namespace tav {

class cboard;

inline constexpr uint32_t kDarkSquareColor = 0x00C0C0C0;   // RGB(192, 192, 192)
inline constexpr uint32_t kLightSquareColor = 0x00FFFFFF;  // RGB(255, 255, 255)

// The glyphs of the man letters painted while a board takes one image, each asked of the table
// once. Only untraced boards keep one.
class glyph_memo {
 public:
  const std::string* find(char letter) const {
    const size_t at = slot(letter);
    return known_[at] ? &glyphs_[at] : nullptr;
  }
  void keep(char letter, const std::string& glyph) {
    const size_t at = slot(letter);
    glyphs_[at] = glyph;
    known_[at] = true;
  }

 private:
  static size_t slot(char letter) {
    static constexpr std::string_view kLetters = "KQRBNPkqrbnp";
    const size_t at = kLetters.find(letter);
    return at == std::string_view::npos ? kLetters.size() : at;
  }
  std::array<std::string, 13> glyphs_;
  std::array<bool, 13> known_{};
};

class csquare {
 public:
  // Made with its board's block of 64 squares, closed; the board opens each one in turn.
  csquare();
  ~csquare();
  csquare(const csquare&) = delete;
  csquare& operator=(const csquare&) = delete;

  void Setup(iboardowner* line);
  bool Get_HighlightSquare();
  void Let_HighlightSquare(bool value);
  int32_t Get_MoveType();
  std::string Get_ShortMove();
  std::string Get_EligibleSquares();
  std::string Get_PathToKing(const std::string& king_square);
  void ExecuteMove(const std::string& to_square);
  int32_t Get_File();
  std::string Get_ANFile();
  int32_t Get_Rank();
  std::string Get_ANRank();
  std::string Get_Piece();
  int32_t Get_ManColor();
  void SetTrace();
  // The index of the table's square label that the square paints; kNoSquareLabel for none.
  int32_t Get_SquareControl();
  void Let_SquareControl(int32_t label);
  std::string Get_Man();
  // The man letter as one character, ' ' on an empty square; no frame, for the board's image.
  char letter() const { return letter_; }
  // Sets a letter equal to the one standing here on an untraced square, as Let_Man does: the man
  // starts afresh and a label shows the man's glyph. False (and nothing done) in any other case.
  // `road` is the road of the board's squares, chosen once by the caller for all of them: the man
  // takes the module's flag it was chosen with. `glyphs`, when given, keeps the glyphs asked of
  // the table for the squares that follow.
  // `building` says the square's game is being built from a file, when no glyph is painted.
  bool renew_same_letter(char letter, trace_road road, glyph_memo* glyphs = nullptr,
                         bool building = false) {
    if (road.objects_traced() || letter_ != letter) return false;
    const bool traced = road.module_traced();
    if (ichessman* standing = man_object()) {
      standing->renew();
      if (man_traced_ != traced) {
        standing->SetTrace();
        man_traced_ = traced;
      }
    } else if (letter_ != ' ' && traced) {
      // A man still waiting to be made is made now, traced, as a standing one would be told.
      if (ichessman* made = make_man()) made->SetTrace();
      man_traced_ = true;
    }
    if (SquareControl != kNoSquareLabel && !building) repaint_caption(glyphs);
    return true;
  }
  // Any text that is not one of the twelve man letters (blanks around it aside) empties the square.
  // A man set on the square from outside takes its board's road (cboard::road).
  void Let_Man(const std::string& man);
  // Let_Man on the road its caller chose for the board's squares: untraced, the man object waits
  // until it is asked for.
  void Let_Man(const std::string& man, trace_road road);
  cboard* Get_Board();
  void Let_Board(cboard* board);
  std::string Get_ANSquare();
  void Let_SquareIndex(int32_t index);
  int32_t Get_SquareIndex() const { return SquareIndex; }
  std::string Get_Module();
  // The square's own back colour: dark or light.
  uint32_t normal_color() const {
    // a1 is dark: a square is dark when its file and rank are both odd or both even.
    if (name_index_ < 0) return kDarkSquareColor;
    return (name_index_ % 8) % 2 == (name_index_ / 8) % 2 ? kDarkSquareColor : kLightSquareColor;
  }

 private:
  friend class cboard;  // opens and closes its squares
  // The square's start and end as an object of its own: the trace lines of its making and its
  // release. A closed square is no square of its board.
  void open();
  void close();
  // open, Let_Board with the board, Let_SquareIndex and Let_Man("") as they end untraced on a new
  // square (empty, without a label), without their frames.
  void open_untraced(cboard* board, int32_t index);
  // Let_SquareControl as it runs on an untraced square while the trace level is 0, given the
  // board's table and whether its game loads a file.
  void link_label_untraced(int32_t label, iboardview& view, bool loading);
  // Let_Man of a man letter or ' ' as it ends untraced on a square without a man object while
  // nothing paints, except that the board is not told: it tells itself once for all squares.
  void store_letter_only(char letter) {
    letter_ = letter;
    if (linked_ && home_ && name_index_ >= 0)
      home_->letters_[static_cast<size_t>(name_index_)] = letter;
    if (letter == ' ') {
      ManColor = kColorNone;
      return;
    }
    man_traced_ = false;
    ManColor = static_cast<int8_t>(color_of_letter(letter));
  }
  std::unique_ptr<ichessman> get_man_object(char piece);
  // The man standing here, made on first use; nullptr on an empty square. Untraced, Let_Man only
  // notes the letter: most men of a board (a variation's first position, a scratch board) are
  // never asked to judge a move.
  ichessman* man();
  ichessman* make_man();
  // The man object standing here, kept by the board; nullptr when none is.
  ichessman* man_object() const { return man_place_ >= 0 ? home_->man_at(man_place_) : nullptr; }
  // Puts the man object in place of the one standing here (nullptr takes that away).
  void keep_man(std::unique_ptr<ichessman> man);
  // The board the square is linked to (Let_Board), and that board's game line.
  cboard* board() const { return linked_ ? home_ : nullptr; }
  iboardowner* owner() const;
  // The square's name ("a1" to "h8"), "" before it has an index.
  const std::string& square_name() const;
  // The man letter as a text: "" on an empty square.
  std::string man_text() const { return letter_ == ' ' ? std::string() : std::string(1, letter_); }
  // True when the label shows the man's glyph afterwards (it was written or showed it already).
  bool paint_caption(glyph_memo* glyphs = nullptr);
  // paint_caption inside the frame Let_Man gives it.
  void repaint_caption(glyph_memo* glyphs);
  void paint_back_color(uint32_t color, bool only_when_different);
  uint32_t highlight_color();

  // A board holds 64 squares for every line of a game, so a square is kept in 16 bytes: what all
  // squares of a board share (the board, its line, the store of man objects) is the board's, the
  // small values are kept in single bytes (indexes 0 to 63, colours 0 to 2), and the back colour
  // is worked out from the index.
  // The board whose block holds the square. It stays while the square lives, linked (Let_Board
  // with it) or not (Let_Board with none): a square is only ever linked to its own board.
  cboard* home_ = nullptr;
  int8_t SquareControl = kNoSquareLabel;
  int8_t SquareIndex = 0;
  int8_t ManColor = 0;
  // The index the square's names, rank and file come from (Let_SquareIndex); -1 before one is
  // given, when the names are empty, rank and file 0 and the back colour dark. The board keeps
  // the square's letter under it.
  int8_t name_index_ = -1;
  char letter_ = ' ';      // the man letter, ' ' when empty; the man's piece is its upper case
  int8_t man_place_ = -1;  // the place of the man object in the home board, -1 for none
  bool man_traced_ : 1 = false;  // the trace flag last given to the man
  bool trace_ : 1 = false;
  bool HighlightSquare : 1 = false;
  bool open_ : 1 = false;    // between open and close
  bool linked_ : 1 = false;  // Let_Board gave the home board (Get_Board answers it)
};

}  // namespace tav
