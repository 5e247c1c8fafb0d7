// The record of one move of a game line: its text, colour, squares, the board image, castling
// text and en passant square before (index 0) and after (index 1) it, king status, promotion,
// annotation, comment and, for the first move of a variation, the variation's line and key. A
// passive holder: every member stores what it is given. Records are shared by their holders.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "game/short_text.h"
#include "game/slot_pool.h"
#include "shared/road.h"

namespace tav {

class cgameline;

class cmovedetail {
 public:
  cmovedetail();
  ~cmovedetail();
  // A new shared record; a game holds one a ply, so records come from a pool.
  static std::shared_ptr<cmovedetail> make() {
    return std::allocate_shared<cmovedetail>(pool_allocator<cmovedetail>());
  }

  int32_t Get_KingStatus() const;
  void Let_KingStatus(int32_t value);
  std::string Get_Opinion() const;
  void Let_Opinion(const std::string& value);
  std::string Get_PromoteTo() const;
  void Let_PromoteTo(const std::string& value);
  std::string Get_CastlingFlags(int32_t index) const;
  void Let_CastlingFlags(int32_t index, const std::string& value);
  // An empty value is stored as "-".
  std::string Get_EPSquare(int32_t index) const;
  void Let_EPSquare(int32_t index, const std::string& value);
  std::string Get_VaryLineKey() const;
  void Let_VaryLineKey(const std::string& value);
  // Copies move, squares, images, colour, comment, annotation, variation line and key; keeps this
  // record's castling texts, en passant squares, king status and promotion.
  void CopyFrom(const cmovedetail* source);
  int32_t Get_MoveColor() const;
  void Let_MoveColor(int32_t value);
  // The variation line, while the game still holds it; a deleted line reads back as none.
  std::shared_ptr<cgameline> Get_VaryLine() const;
  void Let_VaryLine(const std::shared_ptr<cgameline>& line);
  void SetTrace();
  std::string Get_MoveSquare(int32_t index) const;
  void Let_MoveSquare(int32_t index, const std::string& value);
  std::string Get_BeforeImage(int32_t index) const;
  void Let_BeforeImage(int32_t index, const std::string& value);
  // Let_BeforeImage as it ends untraced, from a view of the image.
  void let_before_image(int32_t index, std::string_view value);
  // Let_BeforeImage(1, letters) as it ends untraced, for a caller that knows the 64 letters differ
  // from before image 0 only on the squares of the set bits of `changed` (bit i for square i):
  // only those letters are read.
  void let_after_image(std::string_view letters, uint64_t changed);
  // Whether before image `index` is the same as image `other_index` of another record, and the
  // copy of it, as the two reads and the write would end, without a text; untraced records only.
  bool same_image(int32_t index, const cmovedetail& other, int32_t other_index) const;
  void copy_image(int32_t index, const cmovedetail& other, int32_t other_index);
  // Let_MoveSquare, Let_CastlingFlags and Let_EPSquare as they end untraced (index 0 or 1), for a
  // caller on the untraced road: no trace values are built.
  void let_move_square(int32_t index, std::string_view value);
  void let_castling_flags(int32_t index, std::string_view value);
  void let_ep_square(int32_t index, std::string_view value);
  // The move's two squares, and the castling rights and en passant square of side `index`, set on
  // the road given: traced through the setters above that write their lines, untraced without.
  void set_squares(trace_road road, const std::string& from, const std::string& to);
  void set_rights(trace_road road, int32_t index, const std::string& castling,
                  const std::string& ep);
  // The record of a move played on the untraced road, filled in two calls, each as the setters
  // it stands for end untraced. Before the move is played: its squares (as set_squares), the
  // promotion, the board's letters before it (let_before_image(0)), the castling rights and en
  // passant square before it (set_rights(0)), the annotation and the comment.
  void begin_played(std::string_view from, std::string_view to, std::string_view letters,
                    std::string_view castling, std::string_view ep, std::string_view promote,
                    std::string_view comment, std::string_view opinion);
  // Once it is played: its colour, text and the other king's status, the letters after it, which
  // differ from those before only on the squares of the set bits of `changed`
  // (let_after_image), and the rights and square after it (set_rights(1)).
  void end_played(int32_t color, std::string_view text, int32_t king_status,
                  std::string_view letters, uint64_t changed, std::string_view castling,
                  std::string_view ep);
  // The castling text of side `index` (0 or 1), read in place while the record is unchanged.
  std::string_view castling_view(int32_t index) const;
  // The move's text and comment, read in place while the record is unchanged.
  std::string_view pgn_move_view() const { return pgn_move_.View(); }
  std::string_view comment_view() const {
    return rare_ ? rare_->comment.View() : std::string_view();
  }
  // The record as a new one, for a caller on the untraced road that reuses it.
  void renew();
  std::string Get_Module() const { return "cmovedetail"; }
  std::string Get_PGNMove() const;
  void Let_PGNMove(std::string_view value);
  // A view of the annotation, valid while the record holds it.
  std::string_view opinion_view() const {
    return rare_ ? rare_->opinion.View() : std::string_view();
  }
  std::string Get_Comment() const;
  void Let_Comment(const std::string& value);

 private:
  // The small texts: the two move squares, castling texts and en passant squares, by slot.
  enum pair_slot : size_t { kSquare = 0, kCastling = 2, kEnPassant = 4, kSlots = 6 };
  // A small text in 5 bytes: up to 4 characters here (every square, castling text and en passant
  // square a game line writes fits). A longer text is kept in the rare part; its size here is
  // then kFar.
  struct small_text {
    static constexpr uint8_t kInside = 4;
    static constexpr uint8_t kFar = 255;
    std::array<char, kInside> chars{};
    uint8_t size = 0;
  };
  // A board image in 32 bytes, two letter codes a byte, square 0 first, when it is 64 man letters
  // and blanks (as every image a game line stores is). A first byte that no two letter codes make
  // marks the empty image (kNoImage) or an image whose text is kept in the rare part (kFarImage).
  using packed_image = std::array<uint8_t, 32>;
  static constexpr uint8_t kNoImage = 0xFF;
  static constexpr uint8_t kFarImage = 0xFE;
  struct last_image_cache;
  static thread_local last_image_cache last_image;
  // The parts that few records use, made on the first text or line given to one of them.
  struct rare_part {
    ShortText promote_to;
    ShortText comment;
    ShortText opinion;
    ShortText vary_line_key;
    std::weak_ptr<cgameline> vary_line;
    std::array<ShortText, 2> image;     // an image that is not 64 man letters and blanks
    std::array<ShortText, kSlots> far;  // a small text of more than 4 characters
  };

  rare_part& rare();
  std::string get_rare(ShortText rare_part::*text) const;
  // Mostly a record has no rare part and the text is empty: nothing to set, seen without a call.
  void let_rare(ShortText rare_part::*text, std::string_view value) {
    if (rare_ || !value.empty()) let_rare_text(text, value);
  }
  void let_rare_text(ShortText rare_part::*text, std::string_view value);
  std::string get_small(size_t slot) const;
  void let_small(size_t slot, std::string_view value);
  void let_small_far(size_t slot, std::string_view value);
  std::string get_image(size_t index) const;
  void let_image(size_t index, std::string_view value);
  std::string get_pair(pair_slot first, const char* proc, int32_t index) const;
  void let_pair(pair_slot first, const char* proc, int32_t index, const std::string& value);

  // In this order a record takes 128 bytes: a long game holds one a ply.
  int32_t move_color_ = 0;
  int32_t king_status_ = 0;
  ShortText pgn_move_;
  std::array<small_text, kSlots> small_;
  std::array<packed_image, 2> before_image_{packed_image{kNoImage}, packed_image{kNoImage}};
  bool trace_ = false;
  std::unique_ptr<rare_part> rare_;
};

}  // namespace tav
