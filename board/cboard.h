// The board of one game line (or a scratch board): 64 squares with their men, the board image, the
// captured men, the link to the table's square labels (through its owner, board/iboardview.h), and
// the rule services built on them.
// The board and its squares are one object in two types, friends both ways: the board holds the 64
// squares in one block and the man objects standing on them, and each square writes its man letter
// into the board's letters, so that the image and the rules on letters read 64 bytes without a
// visit to any square. The position checker (cposition) is the board's own, made with it; traced,
// it tries moves through the board's, the squares' and the men's own procedures, so that the trace
// shows each step. An interface between them would carry that whole surface, so none is put there.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "board/colors.h"
#include "board/iboardview.h"
#include "shared/bstatic.h"
#include "shared/road.h"

namespace tav {

class csquare;
class cposition;
class ichessman;
struct letter_writes;

// The start position as a board image.
inline constexpr const char* kStartImage =
    "RNBQKBNRPPPPPPPP                                pppppppprnbqkbnr";

class cboard final : public icapturedmen {
 public:
  cboard();
  ~cboard();
  cboard(const cboard&) = delete;
  cboard& operator=(const cboard&) = delete;

  // The owner the board was bound to (its game line); none before Setup and on a scratch board.
  iboardowner* Get_Gameline();
  // The text of a position-state code.
  std::string WhyInvalid(int32_t code);
  // The position-state code of this board, judged for its game line's first-move colour, on the
  // road its caller chose (its line's: the board and its checker take their flag with the line).
  int32_t Get_PositionState(trace_road road);
  void FreeObjects();
  void Setup(iboardowner* line);
  bool Get_HighlightMoves();
  void Let_HighlightMoves(bool value);
  // Every square back to its normal colour, on the road its caller chose (its line's).
  void ResetHighlight(trace_road road);
  bool Get_Locked();
  void Let_Locked(bool value);
  // King status (0 none, 1 check, 2 mate, 3 stalemate) of the king of king_color, mover_color
  // having just moved. ep_square is the line's en passant square ("" or "-" for none): an en
  // passant capture onto it counts as a reply. Worked out on a scratch copy; this board stays
  // untouched.
  int32_t Get_KingStatus(int32_t king_color, int32_t mover_color,
                         const std::string& ep_square = "");
  std::string MoveQualifier(const std::string& from_square, const std::string& to_square,
                            const std::string& other_squares);
  void PushBoard();
  void PopBoard();
  int32_t Get_AbstractionType();
  void Let_AbstractionType(int32_t value);
  std::string Get_CapturedManString(int32_t color) override;
  std::string captured_on_letters(int32_t color) override;
  // Links each square to its label on the road its caller chose, one for the board and its
  // squares (its line's: a line's board and squares take their flag with the line).
  void InitControls(trace_road road);
  std::string Get_Piece(const square_arg& square);
  std::string Get_Man(const square_arg& square);
  void Let_Man(const square_arg& square, const std::string& man);
  int32_t Get_ManColor(const square_arg& square);
  void ChessFontChanged();
  void SetTrace();
  std::string Get_BoardImage();
  void Let_BoardImage(const std::string& image);
  void ClearBoard();
  void SetStartingPosition();
  std::string Get_Module();
  // The square named by a name ("e4", "E4") or an index 0 to 63; nullptr for anything else.
  csquare* Get_Square(const square_arg& square);
  // Get_Square for a name as it ends untraced, for a caller on the untraced road: no frame, no
  // copy of the name.
  csquare* square_named(std::string_view name);
  // Get_Square for an index as it ends untraced: the square of index 0 to 63 while the board has
  // it; nullptr for any other index and once the squares are freed.
  csquare* square_by_index(int32_t index) {
    return index >= 0 && index <= 63 ? square_at(index) : nullptr;
  }

  // The letters a judged move writes (board/letterrules.h), each as Let_Man of it on the untraced
  // road `road` ends, for a board whose game is being built from a file: no square paints, holds
  // a man object or has traced. The board is told once that its men changed. `from` and `to`, the
  // move's squares, stand for the writes on their indexes, and must be this board's. False, with
  // nothing done, on any other road or board, when each square takes its letter itself.
  bool write_while_building(const letter_writes& writes, const csquare& from, const csquare& to,
                            trace_road road);

  // Get_KingStatus(color, color) != 0 without a scratch board or the mate search, through the
  // position checker's procedures: whether the king of the colour (any colour but White is Black)
  // stands in check on this board; False without that king. The traced SAN reader asks it (the
  // untraced road asks king_in_check_on_letters, board/letterrules.h).
  bool king_in_check(int32_t color);
  // The road of a call on the board or on any of its squares, chosen here for all of them:
  // untraced when neither the module, nor the board, nor any of its squares since it was made
  // traces. The board's making, an image put on a board (Let_BoardImage: a line's, a scratch
  // board, the SAN reader's) and a man set on a square by name alone (csquare::Let_Man) take it.
  // Untraced, an image is taken on the letters, squares whose letter stays left alone, and the
  // squares are opened without their frames.
  trace_road road() const override;
  // Whether this board traces (its own flag), and the letter (' ' for none) and colour of the man
  // on a square given by index 0 to 63, without a frame or a text.
  bool traced() const { return trace_; }
  char letter_at(int32_t index) const { return letters_[static_cast<size_t>(index)]; }
  // The 64 man letters by index (board/letterrules.h reads them).
  const std::array<char, 64>& letters() const { return letters_; }
  // The 64 man letters (' ' for an empty square) as Get_BoardImage gives them untraced; empty
  // once the squares are freed.
  std::string_view letters_view() const {
    return squares_open_ ? std::string_view(letters_.data(), letters_.size()) : std::string_view();
  }
  int32_t color_at(int32_t index) const { return color_of_letter(letter_at(index)); }
  uint64_t men_version() const override { return owner_ ? men_version_ : 0; }
  bool fill_men_counts(men_counts& counts) const override;
  // Told by a square whose man letter changes.
  void men_changed();
  // Told by its squares as they take a trace flag: all 64 take the same one, together (as the
  // board is made, and by SetTrace). The board's road notes that they traced.
  void squares_take_trace(bool on) {
    if (!on) return;
    squares_traced_ = true;
  }

 private:
  // InitControls for a table that tells how it shows all squares at once (kSquaresShownNone or
  // kSquaresShownAll), on its untraced road (no square has traced); false, with nothing done,
  // when the squares are not all open.
  bool link_all_squares(iboardview& view, int32_t shown, bool loading);
  // The square of index 0 to 63 while the board has it; nullptr once freed.
  csquare* square_at(int32_t index);
  csquare& need_square(int32_t index);
  // The block of the 64 squares while all of them are open (from the board's making until
  // FreeObjects); nullptr otherwise, when need_square finds each one.
  csquare* open_squares();
  // The man object in a place of men_ (0 or more).
  ichessman* man_at(int8_t place) const { return men_[static_cast<size_t>(place)].get(); }
  // Puts the man object in a square's place (a free one when the square has none, -1) in place
  // of the one there; answers the square's place from then on, -1 once it holds none.
  int8_t keep_man(int8_t place, std::unique_ptr<ichessman> man);
  bool take_image_untraced(const std::string& image);
  bool take_image_on_letters(const std::string& image, bool building);
  void labels_show_men(iboardview* view);
  // Whether the labels still show the board's men as they did when labels_show_men last ran.
  bool labels_show_men_still(iboardview* view) const;

  int32_t abstraction_type_ = 0;
  iboardowner* owner_ = nullptr;  // the game line; it also answers for the line's game
  // The man objects of the squares, each square knowing its place; a place given up is taken again,
  // so there are never more than 64. Untraced, most boards make none or a few (the men that
  // move). Declared before the squares, so that it is still there while they end.
  std::vector<std::unique_ptr<ichessman>> men_;
  int32_t men_kept_ = 0;  // the places that hold a man
  // The 64 squares in one block: each is opened in turn as the board is made (as traced, one after
  // the other) and closed in turn by FreeObjects, after which the board has none.
  std::unique_ptr<std::array<csquare, 64>> squares_;
  bool squares_open_ = false;
  // Whether a square of the board has traced since the board was made.
  bool squares_traced_ = false;
  int32_t highlighted_ = 0;  // the squares highlighted
  bool locked_ = false;
  std::unique_ptr<cposition> position_;
  bool controls_ready_ = false;
  // Whether a square may have a label: false from the making until one is given one, and again
  // once all are linked to none.
  bool labels_linked_ = false;
  std::unique_ptr<cboard> scratch_;
  std::vector<std::string> stack_;  // back() is the top
  // The man letters of the squares (' ' for none), kept by each square as it takes a man: the
  // image and the letters are read without a visit to every square.
  std::array<char, 64> letters_;
  friend class csquare;
  bool trace_ = false;
  uint64_t men_version_;
  // When every labelled square last showed its man: the table, its labels stamp (0 for never) and
  // the board's men version then.
  iboardview* shown_view_ = nullptr;
  uint64_t shown_stamp_ = 0;
  uint64_t shown_men_ = 0;
};

// The board's letters, read in place (all ' ' once its squares are freed), for the rules on
// letters (board/letterrules.h).
inline const std::array<char, 64>& letters_of(const cboard& board) { return board.letters(); }

}  // namespace tav
