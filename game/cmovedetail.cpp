#include "game/cmovedetail.h"

#include "shared/error.h"
#include "shared/frame.h"
#include "shared/modstate.h"

namespace tav {

namespace {
constexpr const char* kClass = "cmovedetail";

void check_index(int32_t index) {
  if (static_cast<uint32_t>(index) >= 2u) throw Error(errSubscript, "Subscript out of range");
}

// The letters of a packed image by code; code 0 is the blank of an empty square.
constexpr char kImageLetters[16] = {' ', 'K', 'Q', 'R', 'B', 'N', 'P',
                                    'k', 'q', 'r', 'b', 'n', 'p'};

// The code of each character, -1 for one that is no man letter nor the blank.
constexpr std::array<int8_t, 256> kImageCodes = [] {
  std::array<int8_t, 256> r{};
  for (auto& code : r) code = -1;
  for (int8_t code = 0; code < 13; ++code)
    r[static_cast<unsigned char>(kImageLetters[code])] = code;
  return r;
}();
}  // namespace

cmovedetail::Image& cmovedetail::Image::operator=(const Image& other) {
  if (this == &other) return *this;
  packed_ = other.packed_;
  other_ = other.other_ ? std::make_unique<std::string>(*other.other_) : nullptr;
  return *this;
}

std::string cmovedetail::Image::text() const {
  if (other_) return *other_;
  if (packed_[0] == kEmpty) return std::string();
  std::string r(64, ' ');
  for (size_t i = 0; i < 32; ++i) {
    r[2 * i] = kImageLetters[packed_[i] & 15];
    r[2 * i + 1] = kImageLetters[packed_[i] >> 4];
  }
  return r;
}

void cmovedetail::Image::assign(const std::string& value) {
  if (value.size() == 64) {
    std::array<uint8_t, 32> packed;
    int32_t bad = 0;
    for (size_t i = 0; i < 32; ++i) {
      const int32_t low = kImageCodes[static_cast<unsigned char>(value[2 * i])];
      const int32_t high = kImageCodes[static_cast<unsigned char>(value[2 * i + 1])];
      bad |= low | high;
      packed[i] = static_cast<uint8_t>((low & 15) | ((high & 15) << 4));
    }
    if (bad >= 0) {
      packed_ = packed;
      other_.reset();
      return;
    }
  }
  packed_[0] = kEmpty;
  if (value.empty())
    other_.reset();
  else
    other_ = std::make_unique<std::string>(value);
}

cmovedetail::cmovedetail() {
  SetTrace();
  Frame(trace_, kClass, "Class_Initialize", {}, [] {});
}

cmovedetail::~cmovedetail() {
  Frame(trace_, kClass, "Class_Terminate", {}, [] {});
}

void cmovedetail::SetTrace() { trace_ = TraceFlag(); }

std::string cmovedetail::get_pair(const Pair& pair, const char* proc, int32_t index) const {
  return Frame(trace_, kClass, proc, {index}, std::string(), [&](std::string& result) {
    check_index(index);
    result = pair[static_cast<size_t>(index)].str();
  });
}

void cmovedetail::let_pair(Pair& pair, const char* proc, int32_t index, const std::string& value) {
  Frame(trace_, kClass, proc, {index, value}, [&] {
    check_index(index);
    pair[static_cast<size_t>(index)] = value;
  });
}

int32_t cmovedetail::Get_KingStatus() const { return king_status_; }
void cmovedetail::Let_KingStatus(int32_t value) { king_status_ = value; }
std::string cmovedetail::Get_Opinion() const { return opinion_.str(); }
void cmovedetail::Let_Opinion(const std::string& value) { opinion_ = value; }
std::string cmovedetail::Get_PromoteTo() const { return promote_to_.str(); }
void cmovedetail::Let_PromoteTo(const std::string& value) { promote_to_ = value; }

std::string cmovedetail::Get_CastlingFlags(int32_t index) const {
  return get_pair(castling_flags_, "Get_CastlingFlags", index);
}
void cmovedetail::Let_CastlingFlags(int32_t index, const std::string& value) {
  let_pair(castling_flags_, "Let_CastlingFlags", index, value);
}
std::string cmovedetail::Get_EPSquare(int32_t index) const {
  return get_pair(ep_square_, "Get_EPSquare", index);
}
void cmovedetail::Let_EPSquare(int32_t index, const std::string& value) {
  let_pair(ep_square_, "Let_EPSquare", index, value.empty() ? std::string("-") : value);
}
std::string cmovedetail::Get_VaryLineKey() const { return vary_line_key_.str(); }
void cmovedetail::Let_VaryLineKey(const std::string& value) { vary_line_key_ = value; }

void cmovedetail::CopyFrom(const cmovedetail* source) {
  Frame(trace_, kClass, "CopyFrom", {}, [&] {
    if (!source) return;
    before_image_[0].assign(source->Get_BeforeImage(0));
    move_square_[0] = source->Get_MoveSquare(0);
    pgn_move_ = source->Get_PGNMove();
    move_square_[1] = source->Get_MoveSquare(1);
    before_image_[1].assign(source->Get_BeforeImage(1));
    move_color_ = source->Get_MoveColor();
    comment_ = source->Get_Comment();
    opinion_ = source->Get_Opinion();
    vary_line_ = source->vary_line_;
    vary_line_key_ = source->Get_VaryLineKey();
  });
}

int32_t cmovedetail::Get_MoveColor() const { return move_color_; }
void cmovedetail::Let_MoveColor(int32_t value) { move_color_ = value; }
std::shared_ptr<cgameline> cmovedetail::Get_VaryLine() const { return vary_line_.lock(); }
void cmovedetail::Let_VaryLine(const std::shared_ptr<cgameline>& line) { vary_line_ = line; }

std::string cmovedetail::Get_MoveSquare(int32_t index) const {
  return get_pair(move_square_, "Get_MoveSquare", index);
}
void cmovedetail::Let_MoveSquare(int32_t index, const std::string& value) {
  let_pair(move_square_, "Let_MoveSquare", index, value);
}
std::string cmovedetail::Get_BeforeImage(int32_t index) const {
  return Frame(trace_, kClass, "Get_BeforeImage", {index}, std::string(), [&](std::string& result) {
    check_index(index);
    result = before_image_[static_cast<size_t>(index)].text();
  });
}
void cmovedetail::Let_BeforeImage(int32_t index, const std::string& value) {
  Frame(trace_, kClass, "Let_BeforeImage", {index, value}, [&] {
    check_index(index);
    before_image_[static_cast<size_t>(index)].assign(value);
  });
}
std::string cmovedetail::Get_PGNMove() const { return pgn_move_.str(); }
void cmovedetail::Let_PGNMove(const std::string& value) { pgn_move_ = value; }
std::string cmovedetail::Get_Comment() const { return comment_.str(); }
void cmovedetail::Let_Comment(const std::string& value) { comment_ = value; }

}  // namespace tav
