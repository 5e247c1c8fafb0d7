// The record of one move of a game line: its text, colour, squares, the board image, castling
// text and en passant square before (index 0) and after (index 1) it, king status, promotion,
// annotation, comment and, for the first move of a variation, the variation's line and key. A
// passive holder: every member stores what it is given. Records are shared by their holders.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "game/short_text.h"

namespace tav {

class cgameline;

class cmovedetail {
 public:
  cmovedetail();
  ~cmovedetail();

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
  std::string Get_Module() const { return "cmovedetail"; }
  std::string Get_PGNMove() const;
  void Let_PGNMove(const std::string& value);
  std::string Get_Comment() const;
  void Let_Comment(const std::string& value);

 private:
  using Pair = std::array<short_text, 2>;
  // A board image in 32 bytes when it is 64 man letters and blanks (as every image a game line
  // stores is), else its text as given. No text and no letters: the empty image.
  class Image {
   public:
    Image() = default;
    Image(const Image& other) { *this = other; }
    Image& operator=(const Image& other);
    std::string text() const;
    void assign(const std::string& value);

   private:
    // A first byte that no two letter codes make: the image is empty.
    static constexpr uint8_t kEmpty = 0xFF;
    std::array<uint8_t, 32> packed_{kEmpty};  // two letter codes a byte, square 0 first
    std::unique_ptr<std::string> other_;      // the text when it is not packed; none for ""
  };
  std::string get_pair(const Pair& pair, const char* proc, int32_t index) const;
  void let_pair(Pair& pair, const char* proc, int32_t index, const std::string& value);

  int32_t move_color_ = 0;
  int32_t king_status_ = 0;
  short_text pgn_move_;
  Pair move_square_;
  std::array<Image, 2> before_image_;
  Pair castling_flags_;
  Pair ep_square_;
  short_text promote_to_;
  short_text comment_;
  short_text opinion_;
  short_text vary_line_key_;
  std::weak_ptr<cgameline> vary_line_;
  bool trace_ = false;
};

}  // namespace tav
