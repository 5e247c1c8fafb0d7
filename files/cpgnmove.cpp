#include "files/cpgnmove.h"

#include <bit>
#include <cstring>
#include <string_view>

#include "board/cboard.h"
#include "board/cman.h"
#include "board/colors.h"
#include "board/csquare.h"
#include "board/letterrules.h"
#include "shared/error.h"
#include "shared/frame.h"

namespace tav {

namespace {

constexpr const char* kClass = "cpgnmove";

bool is_file(char c) { return c >= 'a' && c <= 'h'; }
bool is_rank(char c) { return c >= '1' && c <= '8'; }
bool is_officer(char c) { return c == 'K' || c == 'Q' || c == 'R' || c == 'B' || c == 'N'; }

// The name of the square of index 0 to 63 ("a1" to "h8").
std::string square_name(int32_t index) { return std::string(square_name_of(index)); }

// The square of the pawn taken en passant: the target's file on the capturing pawn's rank.
int32_t captured_square(int32_t origin, int32_t target) { return origin / 8 * 8 + target % 8; }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The square a move ends on: its last two characters.
std::string_view last_square(std::string_view move) {
  return move.size() >= 2 ? move.substr(move.size() - 2) : move;
}

// The man letter a square takes from a text, as a square takes it: one of the twelve man letters
// exactly, else none (' ').
char letter_of_text(std::string_view man) {
  return man.size() == 1 && is_man_letter(man[0]) ? man[0] : ' ';
}

// The characters that may stand in a move written plainly: the files, the ranks, the men's
// letters and the capture mark x.
struct plain_chars {
  bool plain[256] = {};
  constexpr plain_chars() {
    for (const char c : std::string_view("abcdefgh12345678KQRBNx"))
      plain[static_cast<unsigned char>(c)] = true;
  }
};
constexpr plain_chars kPlainChars;

bool plain_move_char(char c) { return kPlainChars.plain[static_cast<unsigned char>(c)]; }

// The squares whose name holds the test, one bit a square: every square for an empty test, those
// of a file or a rank for its letter, the square of a whole name; none for a longer test. A file
// or a rank alone is no square name, so its letter is read here.
uint64_t squares_named(std::string_view test) {
  constexpr uint64_t kFileA = 0x0101010101010101, kRank1 = 0xff;
  auto file_of = [&](char c) { return is_file(c) ? kFileA << (c - 'a') : 0; };
  auto rank_of = [&](char c) { return is_rank(c) ? kRank1 << (8 * (c - '1')) : 0; };
  switch (test.size()) {
    case 0: return ~uint64_t{0};
    case 1: return file_of(test[0]) | rank_of(test[0]);
    case 2: {
      const int32_t square = square_index_of(test);
      return square < 0 ? 0 : uint64_t{1} << square;
    }
    default: return 0;
  }
}

}  // namespace

bool cpgnmove::set_image(std::string_view image) {
  if (image.size() != own_letters_.size()) return false;
  if (std::memcmp(image.data(), own_letters_.data(), own_letters_.size()) != 0) {
    for (const char c : image)
      if (c != ' ' && !is_man_letter(c)) return false;
    std::memcpy(own_letters_.data(), image.data(), own_letters_.size());
    forget_kings();
  }
  Board = nullptr;
  letters_ = &own_letters_;
  traced_road_ = false;
  return true;
}

move_terms cpgnmove::terms() const {
  // On its own letters the reader mostly knows where each side's king stands out of check.
  if (letters_ != &own_letters_) return {rights_, ep_terms_, may_ask_promotion_};
  const bool white = color_ == kColorWhite;
  return {rights_, ep_terms_, may_ask_promotion_, safe_king_[white ? kColorWhite : kColorBlack],
          safe_king_[white ? kColorBlack : kColorWhite]};
}

void cpgnmove::Let_PGNMove(const std::string& text) {
  PGNMove = text;
  read_move();
}

void cpgnmove::Let_PGNMove(int32_t color, std::string_view move) {
  PGNMove.assign(1, color == kColorWhite ? 'W' : 'B');
  PGNMove.append(move);
  read_move();
}

void cpgnmove::read_move() {
  const std::string& text = PGNMove;
  FromSquare.clear();
  // No judgement until one is found: the state of a new ruled_move.
  judged_.type = mtRefused;
  judged_.text.clear();
  judged_.writes = letter_writes();
  judged_.after.fill('\0');
  judged_.king_safe = false;
  Frame(false, kClass, "Let_PGNMove", {}, [&] {
    take_apart(text);
    set_move_qualifier();
    switch (move_kind_) {
      case mtCastling: do_castle(); break;
      case mtEnPassant: do_ep_capture(); break;
      case mtPromotion: do_promotion(); break;
      default: do_standard_move(); break;
    }
  });
}

bool cpgnmove::take_apart_plain(const std::string& text) {
  // Mostly a move is written plainly ("Nf3", "exd5", "Qh4e1+"): the colour's letter, the move of
  // files, ranks, men's letters and one capture mark at most, ending on a rank, and a check or
  // mate sign. Its steps below then have only the capture mark and the sign to take off.
  const size_t size = text.size();
  if (size < 3 || size > 10 || text[0] == ' ') return false;
  size_t e = size;
  while (e > 1 && (text[e - 1] == '+' || text[e - 1] == '#')) --e;
  if (e < 3 || !is_rank(text[e - 1])) return false;
  size_t x = 0;
  for (size_t i = 1; i < e; ++i) {
    if (!plain_move_char(text[i])) return false;
    if (text[i] == 'x') {
      if (x != 0) return false;
      x = i;
    }
  }
  color_ = text[0] == 'W' ? kColorWhite : kColorBlack;
  std::string& m = bare_move_;
  if (x == 0) {
    m.assign(text, 1, e - 1);
  } else {
    m.assign(text, 1, x - 1);
    m.append(text, x + 1, e - x - 1);
  }
  Opinion.clear();
  PromoteTo.clear();
  move_kind_ = m.size() == 3 && is_file(m[0]) && m.compare(1, 2, EPSquare) == 0 &&
                       (m[0] - m[1] == 1 || m[1] - m[0] == 1)
                   ? mtEnPassant
                   : mtNormal;
  return true;
}

void cpgnmove::take_apart(const std::string& text) {
  if (take_apart_plain(text)) return;
  // The move is taken apart in its own string, which keeps its room from move to move: each step
  // narrows a window [b, e) over it, the blanks at both ends of the window trimmed before it.
  std::string& m = bare_move_;
  m.assign(text);
  size_t b = 0, e = m.size();
  const auto trim = [&] {
    while (b < e && m[b] == ' ') ++b;
    while (e > b && m[e - 1] == ' ') --e;
  };
  trim();
  color_ = (b < e && m[b] == 'W') ? kColorWhite : kColorBlack;
  move_kind_ = mtRefused;
  if (b < e) ++b;
  // The capture mark: the first small x, else the first capital X.
  trim();
  size_t x = std::string::npos;
  for (size_t i = b; i < e; ++i) {
    if (m[i] == 'x') {
      x = i;
      break;
    }
    if (m[i] == 'X' && x == std::string::npos) x = i;
  }
  if (x != std::string::npos) {
    m.erase(x, 1);
    --e;
  }
  // The opinion: the run of marks "!", "?" and "=" (blanks among them) at the move's end,
  // without its blanks.
  size_t run = e;
  while (run > b &&
         (m[run - 1] == ' ' || m[run - 1] == '!' || m[run - 1] == '?' || m[run - 1] == '='))
    --run;
  Opinion.clear();
  for (size_t i = run; i < e; ++i)
    if (m[i] != ' ') Opinion += m[i];
  e = run;
  trim();
  // The check and mate signs.
  while (e > b && (m[e - 1] == '+' || m[e - 1] == '#' || m[e - 1] == ' ')) --e;
  trim();
  // A promotion's man, after "=" or, written without it, after a pawn's move onto a last rank.
  PromoteTo.clear();
  const size_t n = e - b;
  if (n >= 2 && m[e - 2] == '=') {
    move_kind_ = mtPromotion;
    PromoteTo.assign(1, m[e - 1]);
    e -= 2;
  } else if (n >= 3 && is_file(m[b]) && (m[e - 2] == '8' || m[e - 2] == '1')) {
    const char c = upper(m[e - 1]);
    if (c == 'Q' || c == 'R' || c == 'B' || c == 'N') {
      move_kind_ = mtPromotion;
      PromoteTo.assign(1, m[e - 1]);
      e -= 1;
    }
  }
  // Castling, with the letter O as the standard writes it or the digit zero as many programs do.
  // Castling that names a man ("O-O=Q") is no move: read as a promotion, it finds no pawn.
  trim();
  const std::string_view w(m.data() + b, e - b);
  if (PromoteTo.empty() && (w == "O-O" || w == "O-O-O" || w == "0-0" || w == "0-0-0"))
    move_kind_ = mtCastling;
  // A pawn's capture onto the en passant square.
  if (w.size() == 3 && w.substr(1) == EPSquare && is_file(w[0]) &&
      (w[0] - w[1] == 1 || w[1] - w[0] == 1))
    move_kind_ = mtEnPassant;
  if (move_kind_ == mtRefused) move_kind_ = mtNormal;
  m.erase(e);
  m.erase(0, b);
}

void cpgnmove::set_move_qualifier() {
  qualifier_ = {};
  if (bare_move_.empty() || !is_officer(bare_move_[0])) return;
  if (bare_move_.size() == 4) {
    qualifier_ = std::string_view(bare_move_).substr(1, 1);
  } else if (bare_move_.size() == 5) {
    // The whole origin square, as in "Qh4e1".
    qualifier_ = std::string_view(bare_move_).substr(1, 2);
  }
}

std::string cpgnmove::man_on(int32_t index) {
  if (!letters_) return Need(Board).Get_Man(index);
  const char letter = (*letters_)[static_cast<size_t>(index)];
  return letter == ' ' ? std::string() : std::string(1, letter);
}

void cpgnmove::put_man(int32_t index, const std::string& man) {
  if (letters_)
    (*letters_)[static_cast<size_t>(index)] = letter_of_text(man);
  else
    Need(Board).Let_Man(index, man);
}

void cpgnmove::set_men(const std::vector<man_change>& changes) {
  for (const man_change& c : changes) put_man(c.first, c.second);
}

bool cpgnmove::king_safe_after(const std::vector<man_change>& changes) {
  cboard& board = Need(Board);
  std::vector<man_change> undo;
  undo.reserve(changes.size());
  for (const man_change& c : changes) undo.emplace_back(c.first, board.Get_Man(c.first));
  auto restore = [&] {
    for (auto it = undo.rbegin(); it != undo.rend(); ++it) board.Let_Man(it->first, it->second);
  };
  set_men(changes);
  bool safe = true;
  try {
    // A board without the mover's king has no check to look for.
    safe = !board.king_in_check(color_);
  } catch (...) {
    restore();
    throw;
  }
  restore();
  return safe;
}

int32_t cpgnmove::find_origin(std::string_view man, int32_t target, std::string_view test,
                              std::string_view target_man, bool en_passant) {
  if (target < 0) return -1;
  if (!traced_road_) return find_origin_on_letters(man, target, test, target_man, en_passant);
  cboard& board = Need(Board);
  // Traced, every man of the letter is asked for its squares, and the move is taken back after the
  // test and made again.
  const std::string target_name = square_name(target);
  for (int32_t i = 0; i < 64; ++i) {
    if (board.Get_Man(i) != man) continue;
    csquare& square = Need(board.Get_Square(i));
    if (!list_has_square(square.Get_EligibleSquares(), target_name)) continue;
    if (!test.empty() && square.Get_ANSquare().find(test) == std::string::npos) continue;
    std::vector<man_change> changes{{i, ""}, {target, std::string(target_man)}};
    if (en_passant) changes.emplace_back(captured_square(i, target), "");
    if (!king_safe_after(changes)) continue;
    set_men(changes);
    return i;
  }
  return -1;
}

int32_t cpgnmove::find_origin_on_letters(std::string_view man, int32_t target,
                                         std::string_view test, std::string_view target_man,
                                         bool en_passant) {
  // Only the men that could reach the target by their kind of move are judged, by the rules on
  // the letters before the move (board/letterrules.h); the move found is then made on the letters
  // bound or the board.
  const board_letters& letters = letters_ ? *letters_ : letters_of(Need(Board));
  if (man.size() != 1) return -1;
  // An en passant scan stands a pawn on the target: the rules see the man it covers, on a copy.
  if (en_passant) {
    before_ = letters;
    before_[static_cast<size_t>(target)] = ep_covered_;
  }
  const board_letters& before = en_passant ? before_ : letters;
  const char letter = man[0];
  const char put = letter_of_text(target_man);
  const bool own_letters = letters_ == &own_letters_;
  const move_terms terms = this->terms();
  // The men of the letter that could make the move by their kind and path, in index order, those
  // whose square's name holds the test (its file or rank letter, or its whole name) only.
  const uint64_t reaching = men_reaching(letters, letter, target);
  for (uint64_t men = reaching & squares_named(test); men != 0; men &= men - 1) {
    const int32_t i = std::countr_zero(men);
    const int32_t taken = en_passant ? captured_square(i, target) : -1;
    // The reader's own move: the man leaves, the target takes its man, a pawn taken en passant
    // goes.
    letter_writes mine;
    mine.add(i, ' ');
    mine.add(target, put);
    if (taken >= 0) mine.add(taken, ' ');
    // The rules judge on `before`: for an en passant scan, whose target differs from the letters,
    // the men reaching it are theirs to find.
    rule_move_into(judged_, before, i, target, PromoteTo, terms,
                   en_passant ? kReachUnknown : reaching);
    // Where the rules write what the reader writes, their test of the mover's king is the
    // reader's; otherwise (a move the man cannot make, or a capture the reader takes en passant
    // onto a square that holds a man) the king is tested after the reader's own writes.
    const bool same_writes =
        !judged_.text.empty() && (!en_passant || before[static_cast<size_t>(target)] == ' ');
    const bool safe =
        same_writes ? judged_.king_safe : king_safe_after_writes(letters, mine, color_);
    if (!safe) continue;
    // The letters bound take the reader's letters as they are (each a man letter or ' ').
    for (int32_t w = 0; w < mine.count; ++w) {
      if (letters_)
        (*letters_)[static_cast<size_t>(mine.at[w].square)] = mine.at[w].letter;
      else
        put_man(mine.at[w].square,
                mine.at[w].letter == ' ' ? std::string() : std::string(1, mine.at[w].letter));
    }
    if (own_letters) learn_kings(same_writes);
    return i;
  }
  judged_ = ruled_move();
  return -1;
}

void cpgnmove::do_standard_move() {
  Frame(false, kClass, "do_standard_move", {}, [&] {
    const std::string_view m = bare_move_;
    const bool officer = !m.empty() && is_officer(m[0]);
    char letter = officer ? m[0] : 'P';
    if (color_ != kColorWhite) letter = lower(letter);
    const std::string_view man(&letter, 1);
    ToSquare.assign(last_square(m));
    const int32_t target = square_index_of(ToSquare);
    const std::string_view test = officer ? qualifier_ : m.substr(0, 1);
    const int32_t origin = find_origin(man, target, test, man, false);
    if (origin < 0) return;
    FromSquare.assign(square_name_of(origin));
  });
}

void cpgnmove::do_ep_capture() {
  Frame(false, kClass, "do_ep_capture", {}, [&] {
    const std::string& m = bare_move_;
    const std::string pawn = (color_ == kColorWhite) ? "P" : "p";
    ToSquare = last_square(m);
    const int32_t target = square_index_of(ToSquare);
    if (target < 0) return;
    // A pawn lists a diagonal square only when an enemy man stands there: one is put there for the
    // scan, and the target gets back what it held when no pawn can make the capture.
    const std::string held = man_on(target);
    ep_covered_ = letter_of_text(held);
    put_man(target, (color_ == kColorWhite) ? "p" : "P");
    const int32_t origin = find_origin(pawn, target, m.substr(0, 1), pawn, true);
    if (origin < 0) {
      put_man(target, held);
      return;
    }
    FromSquare = square_name(origin);
  });
}

void cpgnmove::do_promotion() {
  Frame(false, kClass, "do_promotion", {}, [&] {
    const std::string& m = bare_move_;
    const std::string pawn = (color_ == kColorWhite) ? "P" : "p";
    ToSquare = last_square(m);
    // A pawn becomes a queen, rook, bishop or knight of its own colour, whatever case was written.
    char c = PromoteTo.size() == 1 ? upper(PromoteTo[0]) : '\0';
    if (c != 'Q' && c != 'R' && c != 'B' && c != 'N') {
      PromoteTo.clear();
      return;
    }
    PromoteTo.assign(1, color_ == kColorWhite ? c : lower(c));
    const int32_t target = square_index_of(ToSquare);
    // A man is named only for a pawn that reaches its last rank: onto any other square the move
    // is not found.
    if (target < 0 || !pawn_promotes_on(pawn[0], target)) return;
    const int32_t origin = find_origin(pawn, target, m.substr(0, 1), PromoteTo, false);
    if (origin < 0) return;
    FromSquare = square_name(origin);
  });
}

void cpgnmove::do_castle() {
  Frame(false, kClass, "do_castle", {}, [&] {
    const bool king_side = bare_move_ == "O-O" || bare_move_ == "0-0";
    const bool white = color_ == kColorWhite;
    const int32_t base = white ? 0 : 56;
    const std::string king = white ? "K" : "k";
    const std::string rook = white ? "R" : "r";
    const int32_t e = base + 4;
    // Untraced, the rules judge the castling from the letters before it.
    if (!traced_road_) {
      before_ = letters_ ? *letters_ : letters_of(Need(Board));
      judged_ = rule_move(before_, e, base + (king_side ? 6 : 2), PromoteTo, terms());
    }
    if (king_side) {
      ToSquare = square_name(base + 6);
      set_men({{e, ""}, {base + 7, ""}, {base + 6, king}, {base + 5, rook}});
    } else {
      ToSquare = square_name(base + 2);
      set_men({{e, ""}, {base, ""}, {base + 2, king}, {base + 3, rook}});
    }
    FromSquare = square_name(e);
    // The letters took the writes the rules judged, when they judged it legal.
    if (letters_ == &own_letters_) learn_kings(true);
  });
}

}  // namespace tav
