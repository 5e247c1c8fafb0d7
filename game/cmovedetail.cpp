/*
 * Stores one move compactly and rebuilds its texts on request. Short texts sit in five-byte slots
 * and 64-letter boards in 32 packed bytes; whatever does not fit goes to an optional rare part,
 * and a mark in the slot or image tells readers to look there. So a mark and its rare text have to
 * change together. Setters with an index come traced (through Frame) and untraced, ending in the
 * same storage. For a played move, begin_played packs the board before it and end_played derives
 * the board after it from those codes, leaving it in a per-thread cache for the next record.
 */
#include "game/cmovedetail.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "shared/error.h"
#include "shared/frame.h"
#include "shared/modstate.h"

namespace tav {

namespace {
constexpr const char* kClass = "cmovedetail";

void check_index(int32_t index) {
  // The cast turns a negative index into a huge one (-1 becomes 4294967295), so a single
  // comparison refuses both ends.
  if (static_cast<uint32_t>(index) >= 2u) throw Error(errSubscript, "Subscript out of range");
}

// The letters of a packed image by code; code 0 is the blank of an empty square.
constexpr char kImageLetters[16] = {' ', 'K', 'Q', 'R', 'B', 'N', 'P',
                                    'k', 'q', 'r', 'b', 'n', 'p'};

// The code of each character, kNoCode for one that is no man letter nor the blank.
constexpr uint8_t kNoCode = 0x80;
// Codes run from 0 to 12 and fit in four bits, so bit 7 of kNoCode can't come from a real letter:
// OR-ing the codes together and testing that bit once tells whether any letter was unknown.
constexpr std::array<uint8_t, 256> kImageCodes = [] {
  std::array<uint8_t, 256> r{};
  for (auto& code : r) code = kNoCode;
  // Stops at 13 because the last three entries of kImageLetters are zero characters; going on
  // would give the zero character a code and let it pass as a man letter.
  for (uint8_t code = 0; code < 13; ++code)
    r[static_cast<unsigned char>(kImageLetters[code])] = code;
  return r;
}();
}  // namespace

// A move's position after it is the next move's position before it: the thread's last image
// packed is kept with its letters.
struct cmovedetail::last_image_cache {
  // Letters and codes describe the same board and must be written together, since let_image reuses
  // the codes wherever the letters match.
  std::array<char, 64> letters{};
  packed_image codes{};
  bool valid = false;
};
// One cache per thread, shared by all its records, so packing needs no lock.
thread_local cmovedetail::last_image_cache cmovedetail::last_image;

// Creates the rare part on demand. Code that reads rare_ directly instead relies on a far mark,
// which is set only after this call.
cmovedetail::rare_part& cmovedetail::rare() {
  if (!rare_) rare_ = std::make_unique<rare_part>();
  return *rare_;
}

// Without a rare part the text reads as empty, and nothing is allocated for the read.
std::string cmovedetail::get_rare(ShortText rare_part::*text) const {
  return rare_ ? (rare_.get()->*text).Str() : std::string();
}

void cmovedetail::let_rare_text(ShortText rare_part::*text, std::string_view value) {
  rare().*text = value;
}

std::string cmovedetail::get_small(size_t slot) const {
  const small_text& small = small_[slot];
  // A far mark guarantees that rare_ exists, so it is followed without a test.
  if (small.size == small_text::kFar) return rare_->far[slot].Str();
  return std::string(small.chars.data(), small.size);
}

// A move sets six small texts: inline where they are set.
inline void cmovedetail::let_small(size_t slot, std::string_view value) {
  small_text& small = small_[slot];
  // A short value also takes the far path when the slot is far now, because the old long text has
  // to be cleared from the rare part.
  if (value.size() > small_text::kInside || small.size == small_text::kFar) {
    let_small_far(slot, value);
    return;
  }
  // Up to four letters, in moves of fixed size: a call to copy so few costs more than the copy.
  char* to = small.chars.data();
  switch (value.size()) {
    case 4: std::memcpy(to, value.data(), 4); break;
    case 3:
      std::memcpy(to, value.data(), 2);
      to[2] = value[2];
      break;
    case 2: std::memcpy(to, value.data(), 2); break;
    case 1: to[0] = value[0]; break;
    default: break;
  }
  // Characters past the size may be left from an earlier value; readers go by the size, so they do
  // no harm.
  small.size = static_cast<uint8_t>(value.size());
}

void cmovedetail::let_small_far(size_t slot, std::string_view value) {
  small_text& small = small_[slot];
  if (value.size() > small_text::kInside) {
    // The text is stored before the mark is set: if the allocation throws, the slot does not point
    // to a rare part that isn't there.
    rare().far[slot] = value;
    small.size = small_text::kFar;
    return;
  }
  // A short value gets here only from a far slot, so rare_ exists. The long text is dropped and
  // the slot becomes an inside one again.
  rare_->far[slot] = std::string_view();
  std::copy(value.begin(), value.end(), small.chars.begin());
  small.size = static_cast<uint8_t>(value.size());
}

std::string cmovedetail::get_image(size_t index) const {
  const packed_image& packed = before_image_[index];
  if (packed[0] == kNoImage) return std::string();
  if (packed[0] == kFarImage) return rare_->image[index].Str();
  std::string r(64, ' ');
  for (size_t i = 0; i < 32; ++i) {
    // The low four bits hold the even square and the high four the odd one: byte 0x71 gives 'K'
    // (1) on square 0 and 'k' (7) on square 1.
    r[2 * i] = kImageLetters[packed[i] & 15];
    r[2 * i + 1] = kImageLetters[packed[i] >> 4];
  }
  return r;
}

// Tries the cached codes first, then packs the words that differ, and keeps the value as plain
// text when it is not 64 known letters. An empty value gets only a mark.
void cmovedetail::let_image(size_t index, std::string_view value) {
  packed_image& packed = before_image_[index];
  // Whatever form the new image takes, the old far text is released first, while the mark still
  // tells that there is one.
  if (packed[0] == kFarImage) rare_->image[index] = std::string_view();
  if (value.size() == 64) {
    last_image_cache& last = last_image;
    // Eight letters a word: the words equal to the last image's keep its codes, so a ply packs
    // only the words its move wrote.
    uint32_t changed = 0xFF;
    // Mostly the image is the last one packed (a move's position before it is the position after
    // the move before).
    if (last.valid && std::memcmp(value.data(), last.letters.data(), 64) == 0) {
      packed = last.codes;
      return;
    }
    if (last.valid) {
      changed = 0;
      for (uint32_t w = 0; w < 8; ++w) {
        uint64_t now = 0, kept = 0;
        std::memcpy(&now, value.data() + 8 * w, 8);
        std::memcpy(&kept, last.letters.data() + 8 * w, 8);
        // Bit w stands for letters 8w to 8w+7. With no valid cache the mask stays 0xFF and all
        // eight words are packed.
        changed |= static_cast<uint32_t>(now != kept) << w;
      }
      if (changed == 0) {
        packed = last.codes;
        return;
      }
    }
    // Work goes on in a copy, so an unknown letter found midway leaves both the cache and this
    // record's codes as they were.
    packed_image codes = last.codes;
    uint32_t bad = 0;
    // Each turn clears the lowest set bit. Word 2, for example, starts at code byte 8 and covers
    // bytes 8 to 11, which are letters 16 to 23.
    for (; changed != 0; changed &= changed - 1) {
      const size_t first = 4 * static_cast<size_t>(std::countr_zero(changed));
      for (size_t k = 0; k < 4; ++k) {
        const size_t i = first + k;
        const uint32_t low = kImageCodes[static_cast<unsigned char>(value[2 * i])];
        const uint32_t high = kImageCodes[static_cast<unsigned char>(value[2 * i + 1])];
        bad |= low | high;
        codes[i] = static_cast<uint8_t>(low | (high << 4));
      }
    }
    // Must be tested before the codes are used: shifting kNoCode left by four loses its bit in the
    // byte, so an unknown letter on an odd square would otherwise look like a blank.
    if ((bad & kNoCode) == 0) {
      std::memcpy(last.letters.data(), value.data(), 64);
      last.codes = codes;
      last.valid = true;
      packed = codes;
      return;
    }
  }
  if (value.empty()) {
    // Only the first byte is written; the other 31 keep old values, so an empty image must be
    // recognised by its mark and not compared byte by byte.
    packed[0] = kNoImage;
  } else {
    rare().image[index] = value;
    packed[0] = kFarImage;
  }
}

static_assert(sizeof(cmovedetail) <= 128, "a record a ply: keep it small");

cmovedetail::cmovedetail() {
  // Comes before the Frame, which would otherwise see trace_ still at its initial false.
  SetTrace();
  Frame(trace_, kClass, "Class_Initialize", {}, [] {});
}

cmovedetail::~cmovedetail() {
  Frame(trace_, kClass, "Class_Terminate", {}, [] {});
}

void cmovedetail::SetTrace() { trace_ = trace_flag(); }

// Adds the index to the pair's first slot: kEnPassant with index 1 is slot 5. The index check is
// what keeps pairs apart, as index 2 of kSquare would land on the first castling text.
std::string cmovedetail::get_pair(pair_slot first, const char* proc, int32_t index) const {
  return Frame(trace_, kClass, proc, {index}, std::string(), [&](std::string& result) {
    check_index(index);
    result = get_small(first + static_cast<size_t>(index));
  });
}

void cmovedetail::let_pair(pair_slot first, const char* proc, int32_t index,
                           const std::string& value) {
  Frame(trace_, kClass, proc, {index, value}, [&] {
    check_index(index);
    let_small(first + static_cast<size_t>(index), value);
  });
}

int32_t cmovedetail::Get_KingStatus() const { return king_status_; }
void cmovedetail::Let_KingStatus(int32_t value) { king_status_ = value; }
std::string cmovedetail::Get_Opinion() const { return get_rare(&rare_part::opinion); }
void cmovedetail::Let_Opinion(const std::string& value) { let_rare(&rare_part::opinion, value); }
std::string cmovedetail::Get_PromoteTo() const { return get_rare(&rare_part::promote_to); }
void cmovedetail::Let_PromoteTo(const std::string& value) {
  let_rare(&rare_part::promote_to, value);
}

std::string cmovedetail::Get_CastlingFlags(int32_t index) const {
  return get_pair(kCastling, "Get_CastlingFlags", index);
}
void cmovedetail::Let_CastlingFlags(int32_t index, const std::string& value) {
  let_pair(kCastling, "Let_CastlingFlags", index, value);
}
std::string cmovedetail::Get_EPSquare(int32_t index) const {
  return get_pair(kEnPassant, "Get_EPSquare", index);
}
void cmovedetail::Let_EPSquare(int32_t index, const std::string& value) {
  // The dash is put in before let_pair, so the traced values show "-" as well, not the empty text.
  let_pair(kEnPassant, "Let_EPSquare", index, value.empty() ? std::string("-") : value);
}
std::string cmovedetail::Get_VaryLineKey() const { return get_rare(&rare_part::vary_line_key); }
void cmovedetail::Let_VaryLineKey(const std::string& value) {
  let_rare(&rare_part::vary_line_key, value);
}

// A null source changes nothing. The source is read through its getters, some of which run in
// Frames of their own, while squares and images are stored here by the untraced helpers.
void cmovedetail::CopyFrom(const cmovedetail* source) {
  Frame(trace_, kClass, "CopyFrom", {}, [&] {
    if (!source) return;
    let_image(0, source->Get_BeforeImage(0));
    let_small(kSquare, source->Get_MoveSquare(0));
    pgn_move_ = source->Get_PGNMove();
    let_small(kSquare + 1, source->Get_MoveSquare(1));
    let_image(1, source->Get_BeforeImage(1));
    move_color_ = source->Get_MoveColor();
    Let_Comment(source->Get_Comment());
    Let_Opinion(source->Get_Opinion());
    // Only a weak reference is copied, so neither record keeps the line alive. A source without a
    // rare part has no line, and this record then loses its own without a rare part being made for
    // it.
    if (source->rare_)
      rare().vary_line = source->rare_->vary_line;
    else if (rare_)
      rare_->vary_line.reset();
    Let_VaryLineKey(source->Get_VaryLineKey());
  });
}

int32_t cmovedetail::Get_MoveColor() const { return move_color_; }
void cmovedetail::Let_MoveColor(int32_t value) { move_color_ = value; }
// The returned pointer keeps the line alive for as long as the caller holds it; the record itself
// does not.
std::shared_ptr<cgameline> cmovedetail::Get_VaryLine() const {
  return rare_ ? rare_->vary_line.lock() : nullptr;
}
void cmovedetail::Let_VaryLine(const std::shared_ptr<cgameline>& line) {
  // Clearing the line of a record without a rare part has nothing to do, so none is allocated.
  if (rare_ || line) rare().vary_line = line;
}

std::string cmovedetail::Get_MoveSquare(int32_t index) const {
  return get_pair(kSquare, "Get_MoveSquare", index);
}
void cmovedetail::Let_MoveSquare(int32_t index, const std::string& value) {
  let_pair(kSquare, "Let_MoveSquare", index, value);
}
std::string cmovedetail::Get_BeforeImage(int32_t index) const {
  return Frame(trace_, kClass, "Get_BeforeImage", {index}, std::string(), [&](std::string& result) {
    check_index(index);
    result = get_image(static_cast<size_t>(index));
  });
}
void cmovedetail::Let_BeforeImage(int32_t index, const std::string& value) {
  Frame(trace_, kClass, "Let_BeforeImage", {index, value}, [&] {
    check_index(index);
    let_image(static_cast<size_t>(index), value);
  });
}

// Skips the Frame but keeps the index check, so a bad index raises the same error as on the traced
// road.
void cmovedetail::let_move_square(int32_t index, std::string_view value) {
  check_index(index);
  let_small(kSquare + static_cast<size_t>(index), value);
}
void cmovedetail::let_castling_flags(int32_t index, std::string_view value) {
  check_index(index);
  let_small(kCastling + static_cast<size_t>(index), value);
}
void cmovedetail::let_ep_square(int32_t index, std::string_view value) {
  check_index(index);
  let_small(kEnPassant + static_cast<size_t>(index), value.empty() ? std::string_view("-") : value);
}

void cmovedetail::set_squares(trace_road road, const std::string& from, const std::string& to) {
  if (road.untraced()) {
    let_move_square(0, from);
    let_move_square(1, to);
  } else {
    Let_MoveSquare(0, from);
    Let_MoveSquare(1, to);
  }
}

void cmovedetail::set_rights(trace_road road, int32_t index, const std::string& castling,
                             const std::string& ep) {
  // On both roads an empty en passant square becomes "-", while an empty castling text stays
  // empty.
  if (road.untraced()) {
    let_castling_flags(index, castling);
    let_ep_square(index, ep);
  } else {
    Let_CastlingFlags(index, castling);
    Let_EPSquare(index, ep);
  }
}

// Must run before end_played, which builds the image after the move from image 0 set here. It
// leaves the variation line and key alone, so a reused record keeps its old ones unless renew was
// called first.
void cmovedetail::begin_played(std::string_view from, std::string_view to, std::string_view letters,
                               std::string_view castling, std::string_view ep,
                               std::string_view promote, std::string_view comment,
                               std::string_view opinion) {
  let_small(kSquare, from);
  let_small(kSquare + 1, to);
  let_rare(&rare_part::promote_to, promote);
  let_image(0, letters);
  let_small(kCastling, castling);
  let_small(kEnPassant, ep.empty() ? std::string_view("-") : ep);
  let_rare(&rare_part::opinion, opinion);
  let_rare(&rare_part::comment, comment);
}

void cmovedetail::end_played(int32_t color, std::string_view text, int32_t king_status,
                             std::string_view letters, uint64_t changed, std::string_view castling,
                             std::string_view ep) {
  move_color_ = color;
  pgn_move_ = text;
  king_status_ = king_status;
  // Reads before image 0 of this record, so that image has to be the position this move was played
  // from.
  let_after_image(letters, changed);
  let_small(kCastling + 1, castling);
  let_small(kEnPassant + 1, ep.empty() ? std::string_view("-") : ep);
}

std::string_view cmovedetail::castling_view(int32_t index) const {
  check_index(index);
  const size_t slot = kCastling + static_cast<size_t>(index);
  const small_text& small = small_[slot];
  // The view points into the rare part or into the slot itself, so setting this text again or
  // renewing the record spoils it.
  if (small.size == small_text::kFar) return rare_->far[slot].View();
  return std::string_view(small.chars.data(), small.size);
}

// Small texts and images are reset along with the rare part, since a far mark left behind would
// lead to a null rare_. The en passant squares become empty, not "-", as in a new record, and the
// trace flag is kept.
void cmovedetail::renew() {
  move_color_ = 0;
  king_status_ = 0;
  pgn_move_ = std::string_view();
  small_ = {};
  before_image_ = {packed_image{kNoImage}, packed_image{kNoImage}};
  rare_.reset();
}

void cmovedetail::let_before_image(int32_t index, std::string_view value) {
  check_index(index);
  let_image(static_cast<size_t>(index), value);
}

// Copies the codes of image 0 and replaces those of the changed squares. A changed square missing
// from the mask would leave wrong codes here and, through the cache, in later records of the
// thread.
void cmovedetail::let_after_image(std::string_view letters, uint64_t changed) {
  const packed_image& before = before_image_[0];
  // Without packed codes to start from, the whole image is stored the ordinary way.
  if (letters.size() != 64 || before[0] == kNoImage || before[0] == kFarImage) {
    let_image(1, letters);
    return;
  }
  packed_image codes = before;
  uint32_t bad = 0;
  for (; changed != 0; changed &= changed - 1) {
    const size_t i = static_cast<size_t>(std::countr_zero(changed));
    const uint32_t code = kImageCodes[static_cast<unsigned char>(letters[i])];
    bad |= code;
    uint8_t& pair = codes[i / 2];
    // Replaces one half of the byte and keeps the other. If square 12 loses its 'P' while 13 keeps
    // one, byte 6 goes from 0x66 to 0x60.
    pair = (i & 1) != 0 ? static_cast<uint8_t>((pair & 0x0F) | (code << 4))
                        : static_cast<uint8_t>((pair & 0xF0) | code);
  }
  // An unknown letter can't be packed; let_image then keeps the full text. Nothing has been
  // written to this record yet.
  if ((bad & kNoCode) != 0) {
    let_image(1, letters);
    return;
  }
  packed_image& packed = before_image_[1];
  if (packed[0] == kFarImage) rare_->image[1] = std::string_view();
  packed = codes;
  // Primes the cache, so that when the next record stores this same position as its before image,
  // let_image finds it equal and just copies the codes.
  std::memcpy(last_image.letters.data(), letters.data(), 64);
  last_image.codes = codes;
  last_image.valid = true;
}

bool cmovedetail::same_image(int32_t index, const cmovedetail& other, int32_t other_index) const {
  check_index(index);
  check_index(other_index);
  const packed_image& a = before_image_[static_cast<size_t>(index)];
  const packed_image& b = other.before_image_[static_cast<size_t>(other_index)];
  // A far image has no codes to compare, so both sides are rebuilt as text.
  if (a[0] == kFarImage || b[0] == kFarImage)
    return get_image(static_cast<size_t>(index)) ==
           other.get_image(static_cast<size_t>(other_index));
  // An empty image keeps only its mark; a packed one never starts with it.
  if (a[0] == kNoImage || b[0] == kNoImage) return a[0] == b[0];
  return a == b;
}

void cmovedetail::copy_image(int32_t index, const cmovedetail& other, int32_t other_index) {
  check_index(index);
  check_index(other_index);
  const packed_image& from = other.before_image_[static_cast<size_t>(other_index)];
  // The far text belongs to the other record's rare part, so it has to be copied as text; copying
  // the mark alone would point to a text this record doesn't have.
  if (from[0] == kFarImage) {
    let_image(static_cast<size_t>(index), other.get_image(static_cast<size_t>(other_index)));
    return;
  }
  packed_image& to = before_image_[static_cast<size_t>(index)];
  // This record's own far text is released before its mark is overwritten, after which nothing
  // would show that it was there.
  if (to[0] == kFarImage) rare_->image[static_cast<size_t>(index)] = std::string_view();
  to = from;
}

std::string cmovedetail::Get_PGNMove() const { return pgn_move_.Str(); }
void cmovedetail::Let_PGNMove(std::string_view value) { pgn_move_ = value; }
std::string cmovedetail::Get_Comment() const { return get_rare(&rare_part::comment); }
void cmovedetail::Let_Comment(const std::string& value) { let_rare(&rare_part::comment, value); }

}  // namespace tav
