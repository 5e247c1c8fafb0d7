#include "board/letterrules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "board/colors.h"
#include "board/cposition.h"
#include "board/ichessman.h"
#include "support/fen_image.h"
#include "support/rules_road.h"

namespace tav {
namespace {

constexpr int32_t W = kColorWhite;
constexpr int32_t B = kColorBlack;

// The letters of the placement field of a FEN text ("rnbqkbnr/pppppppp/8/...", rank 8 first).
board_letters Letters(const std::string& placement) {
  const std::string image = testing_support::ImageFromFen(placement);
  board_letters letters;
  std::copy(image.begin(), image.end(), letters.begin());
  return letters;
}

int32_t Sq(const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

// The board image of the placement field of a FEN text.
std::string Image(const std::string& placement) { return testing_support::ImageFromFen(placement); }

// Castling rights in the order "KQkq".
std::string InRightsOrder(const std::string& rights) {
  std::string ordered;
  for (char right : std::string("KQkq"))
    if (rights.find(right) != std::string::npos) ordered += right;
  return ordered;
}

// The squares a man's moves reach, with the en passant square for a pawn and the two castling
// squares for a king at home: the candidates the rules then judge.
square_list Candidates(const board_letters& letters, int32_t from, int32_t color, int32_t ep) {
  const char man = letters[static_cast<size_t>(from)];
  square_list targets = eligible_on_letters(letters, from);
  if ((man == 'P' || man == 'p') && ep >= 0 && !targets.has(ep)) targets.add(ep);
  if ((man == 'K' || man == 'k') && from == (color == W ? 4 : 60)) {
    targets.add(from + 2);
    targets.add(from - 2);
  }
  return targets;
}

// Counts the positions `depth` plies ahead with the rules on letters alone: each man's candidate
// squares, the en passant capture and the two castlings judged as the men judge them, the
// conditions of each special move, the writes of the move, the check test, the castling rights
// and the en passant square the move leaves.
// The leaves of a count by the king status of the side to move there: in check (checkmated
// among them, as the published tables count checks) and checkmated.
struct LeafStatuses {
  uint64_t checks = 0;
  uint64_t mates = 0;
};

uint64_t Perft(const board_letters& letters, int32_t color, const std::string& rights, int32_t ep,
               int32_t depth, LeafStatuses* leaves = nullptr) {
  if (depth == 0) {
    if (leaves) {
      const int32_t status =
          king_status_on_letters(letters, color, 3 - color, ep < 0 ? "-" : square_name_of(ep));
      leaves->checks += status == ksCheck || status == ksCheckmate ? 1 : 0;
      leaves->mates += status == ksCheckmate ? 1 : 0;
    }
    return 1;
  }
  uint64_t count = 0;
  for (int32_t from = 0; from < 64; ++from) {
    if (color_of_letter(letters[static_cast<size_t>(from)]) != color) continue;
    const square_list targets = Candidates(letters, from, color, ep);
    for (int32_t i = 0; i < targets.count; ++i) {
      const int32_t to = targets.at[i];
      const judged_move judged = judge_on_letters(letters, from, to);
      if (judged.type == mtRefused) continue;
      if (judged.type == mtCastling && !castling_allowed(letters, from, to, rights)) continue;
      if (judged.type == mtEnPassant && to != ep) continue;
      board_letters after = letters;
      apply_writes(after, move_writes_on_letters(letters, from, to, judged.type));
      if (king_in_check_on_letters(after, color)) continue;
      std::string left = rights;
      for (char right : castling_rights_taken(letters, from, to))
        if (const size_t at = left.find(right); at != std::string::npos) left.erase(at, 1);
      const int32_t next_ep = en_passant_square_after(after, from, to);
      const int32_t promotions = judged.type == mtPromotion ? 4 : 1;
      for (int32_t p = 0; p < promotions; ++p) {
        if (judged.type == mtPromotion)
          after[static_cast<size_t>(to)] = color == W ? "QRBN"[p] : "qrbn"[p];
        count += Perft(after, 3 - color, left, next_ep, depth - 1, leaves);
      }
    }
  }
  return count;
}

// Perft again, each move judged with what the move before it tells of the kings (ruled_move::king
// and other_king as the next move's terms), its status settled with it: the check tests then
// look only at what each move writes.
uint64_t PerftKnowingKings(const board_letters& letters, int32_t color, const std::string& rights,
                           int32_t ep, int32_t depth, int32_t own_king, int32_t other_king,
                           LeafStatuses& leaves) {
  uint64_t count = 0;
  const std::string ep_name = ep < 0 ? "-" : std::string(square_name_of(ep));
  for (int32_t from = 0; from < 64; ++from) {
    if (color_of_letter(letters[static_cast<size_t>(from)]) != color) continue;
    const square_list targets = Candidates(letters, from, color, ep);
    for (int32_t i = 0; i < targets.count; ++i) {
      const int32_t to = targets.at[i];
      for (const char* promote : {"Q", "R", "B", "N"}) {
        const ruled_move judged =
            rule_move(letters, from, to, promote, {rights, ep_name, false, own_king, other_king});
        if (!judged.legal()) break;
        board_letters after = judged.after;
        if (judged.type == mtPromotion)
          after[static_cast<size_t>(to)] = color == W ? promote[0] : promote[0] - 'A' + 'a';
        const move_outcome outcome = settle_move(letters, after, from, to, judged.other_king);
        std::string left = rights;
        for (char right : outcome.rights_taken)
          if (const size_t at = left.find(right); at != std::string::npos) left.erase(at, 1);
        if (depth == 1) {
          ++count;
          leaves.checks += outcome.king_status == ksCheck || outcome.king_status == ksCheckmate;
          leaves.mates += outcome.king_status == ksCheckmate;
        } else {
          count += PerftKnowingKings(after, 3 - color, left, outcome.ep_square, depth - 1,
                                     judged.other_king, judged.king, leaves);
        }
        if (judged.type != mtPromotion) break;
      }
    }
  }
  return count;
}

struct PerftCase {
  const char* name;
  const char* placement;
  int32_t color;
  const char* rights;
  const char* ep;  // "" for none
  int32_t depth;
  uint64_t nodes;
  int64_t checks = -1;  // the leaves in check, checkmates among them; -1 where none are published
  int64_t mates = -1;
};

class LetterPerft : public ::testing::TestWithParam<PerftCase> {};

// The published perft figures of the standard test positions (the start, "Kiwipete", positions
// 3, 4 and its mirror with Black to move, and 5): castling on both wings for both colours, en
// passant (also discovered checks along a rank), promotions, pins and checks; and where the
// tables give them, the leaves whose side to move stands in check and is checkmated.
TEST_P(LetterPerft, CountsThePublishedFigures) {
  const PerftCase& c = GetParam();
  const int32_t ep = c.ep[0] ? Sq(c.ep) : -1;
  LeafStatuses leaves;
  EXPECT_EQ(Perft(Letters(c.placement), c.color, c.rights, ep, c.depth, &leaves), c.nodes);
  if (c.checks >= 0) {
    EXPECT_EQ(static_cast<int64_t>(leaves.checks), c.checks);
  }
  if (c.mates >= 0) {
    EXPECT_EQ(static_cast<int64_t>(leaves.mates), c.mates);
  }
}

// The same figures where each move is judged and settled with what the move before it told of the
// kings: discovered checks along files, ranks and diagonals for both colours, checks by en passant
// captures (also discovered along the rank), by a castling's rook and by promoted men.
TEST_P(LetterPerft, CountsThePublishedFiguresKnowingTheKings) {
  const PerftCase& c = GetParam();
  const int32_t ep = c.ep[0] ? Sq(c.ep) : -1;
  LeafStatuses leaves;
  EXPECT_EQ(PerftKnowingKings(Letters(c.placement), c.color, c.rights, ep, c.depth, -1, -1, leaves),
            c.nodes);
  if (c.checks >= 0) {
    EXPECT_EQ(static_cast<int64_t>(leaves.checks), c.checks);
  }
  if (c.mates >= 0) {
    EXPECT_EQ(static_cast<int64_t>(leaves.mates), c.mates);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Published, LetterPerft,
    ::testing::Values(
        PerftCase{"Start3", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", W, "KQkq", "", 3, 8902,
                  12, 0},
        PerftCase{"Start4", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", W, "KQkq", "", 4, 197281,
                  469, 8},
        PerftCase{"Kiwipete1", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R", W, "KQkq",
                  "", 1, 48, 0, 0},
        PerftCase{"Kiwipete3", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R", W, "KQkq",
                  "", 3, 97862, 993, 1},
        PerftCase{"Position3_4", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8", W, "", "", 4, 43238, 1680, 17},
        PerftCase{"Position4_3", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1", W, "kq",
                  "", 3, 9467, 38, 22},
        PerftCase{"Position4Mirrored3", "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R", B,
                  "KQ", "", 3, 9467, 38, 22},
        PerftCase{"Position5_2", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R", W, "KQ", "", 2,
                  1486}),
    [](const ::testing::TestParamInfo<PerftCase>& param) { return std::string(param.param.name); });

struct CheckCase {
  const char* placement;
  int32_t color;  // the king asked about
  bool check;
};

// The tables of rules cases run on both roads, each expecting the values it gives: on a line and
// its board made traced the squares, men, position checker and move executor answer through their
// own procedures; on one made untraced the rules on the letters answer.
class RuleTables : public ::testing::TestWithParam<testing_support::RulesRoad> {};
INSTANTIATE_TEST_SUITE_P(Roads, RuleTables, testing_support::kBothRoads,
                         testing_support::RoadParamName);

using testing_support::RulesOnRoad;

// Every kind of man gives check to a king of either colour; a man in between, a pawn straight
// ahead and steps that would run over the board's edge (h-file to a-file, rank to rank) do not.
TEST_P(RuleTables, ChecksByEveryManOfBothColours) {
  const CheckCase cases[] = {
      // White king on e1 against Black's men.
      {"4r2k/8/8/8/8/8/8/4K3", W, true},     // rook along the file
      {"4r2k/8/8/8/4N3/8/8/4K3", W, false},  // blocked by a man of the king's own
      {"7k/8/8/8/1b6/8/8/4K3", W, true},     // bishop along the diagonal
      {"7k/8/8/8/7q/8/8/4K3", W, true},      // queen along the other diagonal
      {"7k/8/8/8/8/3n4/8/4K3", W, true},     // knight
      {"7k/8/8/8/8/4n3/8/4K3", W, false},    // a knight on the file does not
      {"7k/8/8/8/8/8/3p4/4K3", W, true},     // pawn diagonally ahead (downwards for Black)
      {"7k/8/8/8/8/8/4p3/4K3", W, false},    // pawn straight ahead
      {"7k/8/8/8/8/8/8/3pK3", W, false},     // pawn beside the king
      // Black king on e8 against White's men.
      {"4k3/8/8/8/8/8/8/4R2K", B, true},
      {"4k3/8/8/4n3/8/8/8/4R2K", B, false},
      {"4k3/8/8/8/B7/8/8/7K", B, true},  // bishop a4 along a4-e8
      {"4k3/8/8/7Q/8/8/8/7K", B, true},  // queen h5 along h5-e8
      {"4k3/8/5N2/8/8/8/8/7K", B, true},
      {"4k3/3P4/8/8/8/8/8/7K", B, true},  // pawn diagonally ahead (upwards for White)
      {"4k3/4P3/8/8/8/8/8/7K", B, false},
      {"3Pk3/8/8/8/8/8/8/7K", B, false},
      // Steps that would wrap round the board's edge.
      {"7k/8/K7/8/8/7n/8/8", W, false},   // knight h3, king a6 (h3 + 17 squares)
      {"7k/8/8/1K6/8/7n/8/8", W, false},  // knight h3, king b5 (h3 + 10 squares)
      {"7k/8/8/8/8/8/K7/7r", W, false},   // rook h1, king a2 (h1 + 1 square)
      {"7k/8/8/8/K7/8/7b/8", W, false},   // bishop h2, king a4 (h2 + 9 squares)
      {"7K/8/k7/7P/8/8/8/8", B, false},   // pawn h5, king a7 (h5 + 9 squares)
      {"7k/8/8/p7/8/7K/8/8", W, false},   // pawn a5, king h3 (a5 - 9 squares)
      {"8/8/8/8/8/k7/7K/8", W, false},    // kings h2 and a3 (h2 + 1 square)
      {"8/8/8/8/8/k7/7K/8", B, false},
      {"8/8/8/8/8/8/6kK/8", W, true},  // kings side by side
      // A side with two kings (a set-up the position checker refuses): lines and jumps are asked
      // about its first king from a1, pawns and the enemy king about each.
      {"k7/8/8/6p1/7K/8/8/K7", W, true},   // pawn g5 beside the king on h4
      {"k6r/8/8/8/7K/8/8/K7", W, false},   // rook h8 on the file of the king on h4
      {"k7/8/8/8/8/8/8/K6r", W, true},     // rook h1 on the rank of the king on a1
      {"K7/8/8/8/8/2k5/1P6/k7", B, true},  // pawn b2 beside the king on c3
  };
  RulesOnRoad rules(GetParam());
  for (const CheckCase& c : cases) {
    rules.Set(Image(c.placement));
    EXPECT_EQ(rules.InCheck(c.color), c.check) << c.placement << " " << c.color;
    EXPECT_EQ(rules.KingStatus(c.color, c.color) != ksNone, c.check)
        << c.placement << " " << c.color;
  }
  for (const char* cls : {"crook", "cbishop", "cqueen", "cknight", "cpawn", "cking"})
    rules.scope().ExpectTaken(cls, "Get_PathToKing");
}

// Mates, stalemates and their escapes for both colours, the en passant capture counted as a reply.
TEST_P(RuleTables, MatesStalematesAndEnPassantReplies) {
  struct Case {
    const char* placement;
    int32_t king, mover;
    const char* ep;
    int32_t status;
  };
  const Case cases[] = {
      // Fool's mate: 1. f3 e5 2. g4 Qh4#.
      {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR", W, B, "", ksCheckmate},
      // Scholar's mate: 1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7#.
      {"r1bqkb1r/pppp1Qpp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR", B, W, "", ksCheckmate},
      // The same without the bishop on c4: the king takes the queen.
      {"r1bqkb1r/pppp1Qpp/2n2n2/4p3/4P3/8/PPPP1PPP/RNB1K1NR", B, W, "", ksCheck},
      // Black to move, king h8 boxed by the queen on f7 and the king on g6.
      {"7k/5Q2/6K1/8/8/8/8/8", B, W, "", ksStalemate},
      // The same, White's king on h1 and Black's men.
      {"8/8/8/8/8/6k1/5q2/7K", W, B, "", ksStalemate},
      // Stalemated but for the capture en passant: White's pawn e5 takes d6, Black's d4 takes e3.
      {"8/8/4p3/3pP3/8/5n1k/8/7K", W, B, "", ksStalemate},
      {"8/8/4p3/3pP3/8/5n1k/8/7K", W, B, "d6", ksNone},
      {"7k/8/5N1K/8/3Pp3/4P3/8/8", B, W, "", ksStalemate},
      {"7k/8/5N1K/8/3Pp3/4P3/8/8", B, W, "d3", ksNone},
      // The same with the taking pawn on the a-side of the square: c5 takes d6, c4 takes d3.
      {"8/8/2p5/2Pp4/8/5n1k/8/7K", W, B, "", ksStalemate},
      {"8/8/2p5/2Pp4/8/5n1k/8/7K", W, B, "d6", ksNone},
      {"7k/8/5N1K/8/2pP4/2P5/8/8", B, W, "", ksStalemate},
      {"7k/8/5N1K/8/2pP4/2P5/8/8", B, W, "d3", ksNone},
      // A square that is no en passant square helps nothing.
      {"8/8/4p3/3pP3/8/5n1k/8/7K", W, B, "f6", ksStalemate},
      // Back-rank mate, and its escape by a block of the rook's line.
      {"6k1/5ppp/8/8/8/8/8/R5K1", B, W, "", ksNone},
      {"R5k1/5ppp/8/8/8/8/8/6K1", B, W, "", ksCheckmate},
      {"R5k1/5ppp/8/8/1b6/8/8/6K1", B, W, "", ksCheck},  // the bishop blocks on f8
      {"6k1/8/8/8/8/8/5PPP/r5K1", W, B, "", ksCheckmate},
      // Double check: only a king move helps, so taking one checker is no escape.
      {"6rk/5N1p/4q3/8/8/8/1B6/7K", B, W, "", ksCheckmate},
      // The bishop's check alone: the queen blocks on f6.
      {"6rk/7p/4q3/8/8/8/1B6/7K", B, W, "", ksCheck},
  };
  RulesOnRoad rules(GetParam());
  for (const Case& c : cases) {
    rules.Set(Image(c.placement));
    EXPECT_EQ(rules.KingStatus(c.king, c.mover, c.ep), c.status) << c.placement << " ep " << c.ep;
  }
  for (const char* proc : {"can_move_king", "can_capture_checker", "can_block_checker",
                           "is_stalemate", "can_capture_en_passant"})
    rules.scope().ExpectTaken("cposition", proc);
}

// A stalemate with men beside the king for both colours: a pawn blocked off the king's lines
// moves nowhere, a knight pinned on the king's diagonal may not move; once the pawn is free or the
// pin is gone, the side has a move.
TEST_P(RuleTables, StalematesWithMenBesideTheKing) {
  struct Case {
    const char* placement;
    int32_t king, mover;
    int32_t status;
  };
  const Case cases[] = {
      // Black's king h8 boxed by the queen f7 and the king g6; its pawn b5 blocked by b4.
      {"7k/5Q2/6K1/1p6/1P6/8/8/8", B, W, ksStalemate},
      {"7k/5Q2/6K1/1p6/8/8/8/8", B, W, ksNone},
      // White's king h1 boxed by the queen f2 and the king g3; its pawn b4 blocked by b5.
      {"8/8/8/1p6/1P6/6k1/5q2/7K", W, B, ksStalemate},
      {"8/8/8/8/1P6/6k1/5q2/7K", W, B, ksNone},
      // The knight on the king's diagonal, pinned by the bishop in the far corner; the king's
      // squares are the enemy king's and pawn's.
      {"7k/5Kn1/6P1/8/8/8/8/B7", B, W, ksStalemate},
      {"7k/5Kn1/6P1/8/8/8/8/8", B, W, ksNone},
      {"b7/8/8/8/8/6p1/5kN1/7K", W, B, ksStalemate},
      {"8/8/8/8/8/6p1/5kN1/7K", W, B, ksNone},
      // A bishop off the king's lines walled in on its diagonals by its own blocked pawns, its
      // file open: stalemate; without the wall's lower pawn the bishop goes.
      {"7k/1p3Q2/bP4K1/1p6/1P6/8/8/8", B, W, ksStalemate},
      {"7k/1p3Q2/bP4K1/8/1P6/8/8/8", B, W, ksNone},
      {"8/8/8/1p6/1P6/Bp4k1/1P3q2/7K", W, B, ksStalemate},
      {"8/8/8/1p6/8/Bp4k1/1P3q2/7K", W, B, ksNone},
  };
  RulesOnRoad rules(GetParam());
  for (const Case& c : cases) {
    rules.Set(Image(c.placement));
    EXPECT_EQ(rules.KingStatus(c.king, c.mover), c.status) << c.placement;
  }
  rules.scope().ExpectTaken("cposition", "is_stalemate");
}

// The check of either king asked in turn, on letters that differ in one square, each answered as
// the letters and the colour asked say.
TEST(LetterRules, CheckAnswersFollowTheLettersAndTheColourAsked) {
  const board_letters file = Letters("4r2k/8/8/8/8/8/8/4K3");  // Black's rook on the king's file
  board_letters aside = file;
  aside[static_cast<size_t>(Sq("e8"))] = ' ';
  aside[static_cast<size_t>(Sq("d8"))] = 'r';
  EXPECT_TRUE(king_in_check_on_letters(file, W));
  EXPECT_FALSE(king_in_check_on_letters(file, B));
  EXPECT_TRUE(king_in_check_on_letters(file, W));
  EXPECT_FALSE(king_in_check_on_letters(aside, W));
  EXPECT_TRUE(king_in_check_on_letters(file, W));
  EXPECT_FALSE(king_in_check_on_letters(aside, W));
}

// A pinned man's move is judged as its kind allows, and leaves its own king in check.
TEST_P(RuleTables, PinnedMenExposeTheirKing) {
  struct Case {
    const char* placement;
    const char* from;
    const char* to;
    int32_t type;
    bool exposes;
  };
  const Case cases[] = {
      {"4r2k/8/8/8/8/8/4N3/4K3", "e2", "c3", mtNormal, true},  // knight pinned on the file
      {"7k/8/8/8/8/8/4R3/4K3", "e2", "a2", mtNormal, false},   // nothing pins it
      {"4k3/4n3/8/8/8/8/8/4R2K", "e7", "c6", mtNormal, true},  // Black's knight
      {"4k3/8/8/1B6/8/8/8/7K", "e8", "d7", mtNormal, true},    // a king stepping into a line
      {"7k/8/8/8/1b6/8/3P4/4K3", "d2", "d3", mtNormal, true},  // pawn pinned on the diagonal
      {"7k/8/8/8/1b6/8/3P4/4K3", "d2", "d4", mtNormal, true},
      // En passant that uncovers a rook along the rank, for both colours.
      {"8/8/8/K2pP2r/8/8/8/7k", "e5", "d6", mtEnPassant, true},
      {"8/8/8/K2pP3/8/8/8/7k", "e5", "d6", mtEnPassant, false},
      {"7K/8/8/8/k2Pp2R/8/8/8", "e4", "d3", mtEnPassant, true},
      {"7K/8/8/8/k2Pp3/8/8/8", "e4", "d3", mtEnPassant, false},
  };
  RulesOnRoad rules(GetParam());
  for (const Case& c : cases) {
    rules.Set(Image(c.placement));
    ASSERT_EQ(rules.Judge(c.from, c.to).type, c.type) << c.placement << " " << c.from << c.to;
    EXPECT_EQ(rules.ExposesOwnKing(c.from, c.to), c.exposes)
        << c.placement << " " << c.from << c.to;
  }
  rules.scope().ExpectTaken("cgamemove", "Move");
}

// Castling on both wings for both colours: the right, the squares between, and no check on the
// king's home square, on the square it passes or on the one it reaches. A square only the rook
// passes (b1, b8) may be attacked.
TEST_P(RuleTables, CastlingThroughOrIntoCheck) {
  struct Case {
    const char* placement;
    const char* to;
    const char* rights;
    bool allowed;
  };
  const Case cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R", "g1", "KQkq", true},
      {"r3k2r/8/8/8/8/8/8/R3K2R", "c1", "KQkq", true},
      {"r3k2r/8/8/8/8/8/8/R3K2R", "g8", "KQkq", true},
      {"r3k2r/8/8/8/8/8/8/R3K2R", "c8", "KQkq", true},
      {"r3k2r/8/8/8/8/8/8/R3K2R", "g1", "Qkq", false},  // no right on that wing
      {"r3k2r/8/8/8/8/8/8/R3K2R", "c1", "Kkq", false},
      {"r3k2r/8/8/8/8/8/8/R3K2R", "g8", "KQq", false},
      {"r3k2r/8/8/8/8/8/8/R3K2R", "c8", "KQk", false},
      {"r3k2r/8/8/8/8/8/8/R3K2R", "g1", "K", true},
      {"r3k2r/8/8/8/4r3/8/8/R3K2R", "g1", "KQkq", false},  // in check at home
      {"r3k2r/8/8/8/4r3/8/8/R3K2R", "c1", "KQkq", false},
      {"r3k2r/8/8/8/5r2/8/8/R3K2R", "g1", "KQkq", false},  // passing f1
      {"r3k2r/8/8/8/6r1/8/8/R3K2R", "g1", "KQkq", false},  // reaching g1
      {"r3k2r/8/8/8/3r4/8/8/R3K2R", "c1", "KQkq", false},  // passing d1
      {"r3k2r/8/8/8/2r5/8/8/R3K2R", "c1", "KQkq", false},  // reaching c1
      {"r3k2r/8/8/8/1r6/8/8/R3K2R", "c1", "KQkq", true},   // only the rook passes b1
      {"r3k2r/8/8/8/8/8/8/R3K2R", "g1", "KQkq", true},
      {"r3k2r/8/8/4R3/8/8/8/R3K2R", "g8", "KQkq", false},  // Black in check at home
      {"r3k2r/8/8/4R3/8/8/8/R3K2R", "c8", "KQkq", false},
      {"r3k2r/8/8/5R2/8/8/8/R3K2R", "g8", "KQkq", false},  // passing f8
      {"r3k2r/8/8/6R1/8/8/8/R3K2R", "g8", "KQkq", false},  // reaching g8
      {"r3k2r/8/8/3R4/8/8/8/R3K2R", "c8", "KQkq", false},  // passing d8
      {"r3k2r/8/8/2R5/8/8/8/R3K2R", "c8", "KQkq", false},  // reaching c8
      {"r3k2r/8/8/1R6/8/8/8/R3K2R", "c8", "KQkq", true},   // only the rook passes b8
      {"r3k2r/8/8/8/8/8/6p1/R3K2R", "g1", "KQkq", false},  // a pawn guards f1
      {"r3k2r/6P1/8/8/8/8/8/R3K2R", "g8", "KQkq", false},  // and f8
  };
  RulesOnRoad rules(GetParam());
  for (const Case& c : cases) {
    rules.Set(Image(c.placement));
    const std::string home = c.to[1] == '1' ? "e1" : "e8";
    EXPECT_EQ(rules.Judge(home, c.to).type, mtCastling) << c.placement << c.to;
    EXPECT_EQ(rules.MayCastle(home, c.to, c.rights), c.allowed)
        << c.placement << " " << c.to << " " << c.rights;
  }
  // A man between king and rook, or a rook missing from its corner, is no castling.
  const struct {
    const char* placement;
    const char* home;
    const char* to;
  } refused[] = {
      {"r3k2r/8/8/8/8/8/8/R3KB1R", "e1", "g1"}, {"r3k2r/8/8/8/8/8/8/RN2K2R", "e1", "c1"},
      {"r3k2r/8/8/8/8/8/8/4K2R", "e1", "c1"},   {"r3k1nr/8/8/8/8/8/8/R3K2R", "e8", "g8"},
      {"r2qk2r/8/8/8/8/8/8/R3K2R", "e8", "c8"}, {"4k2r/8/8/8/8/8/8/R3K2R", "e8", "c8"},
  };
  for (const auto& r : refused) {
    rules.Set(Image(r.placement));
    EXPECT_EQ(rules.Judge(r.home, r.to).type, mtRefused) << r.placement << " " << r.to;
  }
  rules.scope().ExpectTaken("cgamemove", "is_castling_ok");
  rules.scope().ExpectTaken("cking", "castle_white");
  rules.scope().ExpectTaken("cking", "castle_black");
}

// Candidate squares at the board's edges and corners, in the order the men's classes name them.
struct EligibleCase {
  const char* placement;
  const char* from;
  const char* list;
};
const EligibleCase kEligibleCases[] = {
    {"8/8/8/8/8/8/8/N7", "a1", "b3c2"},
    {"7N/8/8/8/8/8/8/8", "h8", "g6f7"},
    {"8/8/8/8/7n/8/8/8", "h4", "g2f3f5g6"},
    {"8/8/8/8/n7/8/8/8", "a4", "b6c5c3b2"},
    {"8/8/8/8/7K/8/8/8", "h4", "g3g4g5h3h5"},
    {"8/8/8/8/K7/8/8/8", "a4", "a3a5b3b4b5"},
    {"k7/8/8/8/8/8/8/8", "a8", "a7b7b8"},
    {"8/8/8/8/8/8/8/7B", "h1", "g2f3e4d5c6b7a8"},
    {"8/8/8/8/8/8/8/R6k", "a1", "a2a3a4a5a6a7a8b1c1d1e1f1g1h1"},
    {"8/8/8/8/8/8/8/3Q3r", "d1", "d2d3d4d5d6d7d8e2f3g4h5e1f1g1h1c1b1a1c2b3a4"},
    // A line ends at its first man, whoever's; a king does not step onto its own man.
    {"8/8/8/8/8/8/8/R1N4k", "a1", "a2a3a4a5a6a7a8b1c1"},
    {"8/8/8/8/8/8/8/KN6", "a1", "a2b2"},
    // Pawns: push, capture towards the a-file, towards the h-file, double step.
    {"8/8/8/8/8/1p1p4/2P5/8", "c2", "c3b3d3c4"},
    {"8/8/8/8/8/p7/P7/8", "a2", ""},
    {"8/8/8/8/p7/8/7P/8", "h2", "h3h4"},  // a4 is no capture for h2
    {"8/2p5/1P1P4/8/8/8/8/8", "c7", "c6b6d6c5"},
    {"8/p7/8/8/8/8/8/8", "a7", "a6a5"},
    {"8/8/8/8/8/8/8/6Pp", "h1", ""},
    {"7P/8/8/8/8/8/8/8", "h8", ""},
    {"8/8/8/8/8/4P3/8/8", "e3", "e4"},  // no double step off the start rank
    {"8/8/8/8/8/4p3/8/8", "e3", "e2"},
};

// Nothing wraps round to the other side.
TEST_P(RuleTables, EligibleSquaresAtTheEdges) {
  RulesOnRoad rules(GetParam());
  for (const EligibleCase& c : kEligibleCases) {
    rules.Set(Image(c.placement));
    EXPECT_EQ(rules.Eligible(c.from), c.list) << c.placement << " " << c.from;
  }
  rules.scope().ExpectTaken("cknight", "eligible_squares");
  rules.scope().ExpectTaken("cking", "eligible_squares");
  rules.scope().ExpectTaken("cpawn", "eligible_squares_w");
  rules.scope().ExpectTaken("cpawn", "eligible_squares_b");
}

// Asked square by square, a man's candidate squares are the ones listed, and no other.
// The moves each man could make on an empty board, summed over its 64 squares, as the tables of
// chess problemists count them (a knight 336, a king 420, a bishop 560, a rook 896, a queen 1456);
// a pawn one square ahead straight (56 squares) or diagonally (98), or two straight ahead (48).
TEST(LetterRules, SquaresEachManMayReachOnAnEmptyBoard) {
  struct Reach {
    char letter;
    int32_t moves;
  };
  for (const Reach r : {Reach{'N', 336}, Reach{'n', 336}, Reach{'K', 420}, Reach{'k', 420},
                        Reach{'B', 560}, Reach{'b', 560}, Reach{'R', 896}, Reach{'r', 896},
                        Reach{'Q', 1456}, Reach{'q', 1456}, Reach{'P', 202}, Reach{'p', 202}}) {
    int32_t moves = 0;
    for (int32_t from = 0; from < 64; ++from)
      for (int32_t to = 0; to < 64; ++to) moves += may_reach(r.letter, from, to) ? 1 : 0;
    EXPECT_EQ(moves, r.moves) << r.letter;
  }
  // Pawns go their own colour's way, and not round the board's edge.
  EXPECT_TRUE(may_reach('P', Sq("e2"), Sq("e4")));
  EXPECT_FALSE(may_reach('P', Sq("e2"), Sq("e1")));
  EXPECT_TRUE(may_reach('p', Sq("e7"), Sq("e5")));
  EXPECT_FALSE(may_reach('p', Sq("e7"), Sq("e8")));
  EXPECT_TRUE(may_reach('p', Sq("h4"), Sq("g3")));
  EXPECT_FALSE(may_reach('P', Sq("h4"), Sq("a6")));
  EXPECT_FALSE(may_reach('N', Sq("h3"), Sq("a5")));
  // A letter that is no man reaches everywhere.
  EXPECT_TRUE(may_reach(' ', Sq("a1"), Sq("h8")));
}

TEST(LetterRules, EachEligibleSquareAskedAloneIsOneListed) {
  for (const EligibleCase& c : kEligibleCases) {
    const board_letters letters = Letters(c.placement);
    const int32_t from = (c.from[1] - '1') * 8 + (c.from[0] - 'a');
    const std::string list = c.list;
    for (int32_t to = 0; to < 64; ++to) {
      bool listed = false;
      for (size_t i = 0; i + 1 < list.size(); i += 2)
        listed = listed || list.compare(i, 2, square_name_of(to)) == 0;
      EXPECT_EQ(is_eligible(letters, from, to), listed)
          << c.placement << " " << c.from << "-" << square_name_of(to);
      // Asked from the target's side: the men of the letter that reach it hold the man exactly
      // when the list names the target.
      const char letter = letters[static_cast<size_t>(from)];
      EXPECT_EQ(((men_reaching(letters, letter, to) >> from) & 1) != 0, listed)
          << c.placement << " " << c.from << "-" << square_name_of(to) << " from the target";
    }
  }
}

// Move texts with their qualifiers, and what a move leaves: the en passant square and the castling
// rights it takes.
TEST_P(RuleTables, MoveTextsEnPassantSquaresAndCastlingRights) {
  struct Judged {
    const char* placement;
    const char* from;
    const char* to;
    const char* text;
    int32_t type;
  };
  const Judged judged[] = {
      {"4k3/8/8/8/8/5N2/8/1N2K3", "b1", "d2", "Nbd2", mtNormal},
      {"4k3/8/8/R7/8/8/8/R3K3", "a1", "a3", "R1a3", mtNormal},
      {"4k3/8/8/8/4Q2Q/8/8/4K2Q", "h4", "e1", "", mtRefused},  // its own king stands there
      {"4k3/8/8/8/4Q2Q/8/8/3K3Q", "h4", "e1", "Qh4e1", mtNormal},
      {"4k3/8/8/8/8/8/8/n1n1K3", "a1", "b3", "Nab3", mtNormal},
      {"4k3/8/8/8/8/8/4p3/3QK3", "e1", "e2", "Kxe2", mtNormal},
      {"4k3/8/8/8/8/8/8/4K2R", "e1", "g1", "O-O", mtCastling},
      {"r3k3/8/8/8/8/8/8/4K3", "e8", "c8", "O-O-O", mtCastling},
      {"4k3/8/8/3pP3/8/8/8/4K3", "e5", "d6", "exd6 e.p.", mtEnPassant},
      {"4k3/8/8/8/3Pp3/8/8/4K3", "e4", "d3", "exd3 e.p.", mtEnPassant},
      {"4k3/8/8/3pP3/8/8/8/4K3", "e5", "f6", "", mtRefused},
      {"4k3/8/8/8/3pP3/8/8/4K3", "e4", "d5", "", mtRefused},  // White's pawn is not on rank 5
      {"3nk3/4P3/8/8/8/8/8/4K3", "e7", "d8", "exd8", mtPromotion},
      {"4k3/8/8/8/8/8/p7/4K3", "a2", "a1", "a1", mtPromotion},
      {"4k3/8/8/8/8/8/4P3/4K3", "e2", "e4", "e4", mtNormal},
      {"4k3/8/8/8/8/4n3/4P3/4K3", "e2", "e4", "", mtRefused},
      {"4k3/8/8/8/4n3/8/4P3/4K3", "e2", "e4", "", mtRefused},
      {"4k3/8/8/8/8/8/4P3/4K3", "e2", "d3", "", mtRefused},
  };
  RulesOnRoad rules(GetParam());
  for (const Judged& j : judged) {
    rules.Set(Image(j.placement));
    const judged_move move = rules.Judge(j.from, j.to);
    EXPECT_EQ(move.text, j.text) << j.placement << " " << j.from << j.to;
    EXPECT_EQ(move.type, j.type) << j.placement << " " << j.from << j.to;
  }

  struct Left {
    const char* before;
    const char* from;
    const char* to;
    const char* ep;      // "" for none
    const char* rights;  // taken
  };
  const Left left[] = {
      {"r3k2r/8/8/8/8/8/4P3/R3K2R", "e2", "e4", "e3", ""},
      {"r3k2r/4p3/8/8/8/8/8/R3K2R", "e7", "e5", "e6", ""},
      {"r3k2r/8/8/8/8/8/4P3/R3K2R", "e2", "e3", "", ""},
      {"r3k2r/8/8/8/8/4P3/8/R3K2R", "e3", "e5", "", ""},  // not from the start rank
      {"r3k2r/8/8/8/8/8/8/R3K2R", "e1", "f1", "", "KQ"},
      {"r3k2r/8/8/8/8/8/8/R3K2R", "h1", "h5", "", "K"},
      {"r3k2r/8/8/8/8/8/8/R3K2R", "a1", "a5", "", "Q"},
      {"r3k2r/8/8/8/8/8/8/R3K2R", "e8", "d8", "", "kq"},
      {"r3k2r/8/8/8/8/8/8/R3K2R", "h8", "h1", "", "kK"},  // a rook takes the other's corner rook
      {"r3k2r/8/8/8/8/8/8/R3K2R", "a8", "a1", "", "qQ"},
      {"r3k2r/8/8/8/8/8/8/R3K2R", "a1", "a8", "", "Qq"},
      {"r3k2r/8/8/8/8/8/8/R3K2R", "h1", "h8", "", "Kk"},
      {"r3k2r/8/8/8/8/8/8/R3K2R", "a1", "b1", "", "Q"},
  };
  for (const Left& l : left) {
    rules.Set(Image(l.before));
    const auto [ep, taken] = rules.Leaves(l.from, l.to);
    EXPECT_EQ(ep, l.ep) << l.before << l.from;
    // The executor keeps the rights left, not the order they were taken in.
    EXPECT_EQ(taken, rules.traced() ? InRightsOrder(l.rights) : std::string(l.rights))
        << l.before << " " << l.from << l.to;
  }
  rules.scope().ExpectTaken("cgamemove", "Move");
  rules.scope().ExpectTaken("cpawn", "capture_w");
  rules.scope().ExpectTaken("cpawn", "capture_b");
}

// The writes of each kind of move: the man steps over, a castling rook jumps, the pawn taken en
// passant goes.
TEST_P(RuleTables, MoveWritesOfEveryKind) {
  RulesOnRoad rules(GetParam());
  auto played = [&](const char* placement, const char* from, const char* to, int32_t type) {
    rules.Set(Image(placement));
    return rules.Played(from, to, type);
  };
  auto image = [](const char* placement) {
    const board_letters letters = Letters(placement);
    return std::string(letters.begin(), letters.end());
  };
  EXPECT_EQ(played("r3k2r/8/8/8/8/8/8/R3K2R", "e1", "g1", mtCastling),
            image("r3k2r/8/8/8/8/8/8/R4RK1"));
  EXPECT_EQ(played("r3k2r/8/8/8/8/8/8/R3K2R", "e1", "c1", mtCastling),
            image("r3k2r/8/8/8/8/8/8/2KR3R"));
  EXPECT_EQ(played("r3k2r/8/8/8/8/8/8/R3K2R", "e8", "g8", mtCastling),
            image("r4rk1/8/8/8/8/8/8/R3K2R"));
  EXPECT_EQ(played("r3k2r/8/8/8/8/8/8/R3K2R", "e8", "c8", mtCastling),
            image("2kr3r/8/8/8/8/8/8/R3K2R"));
  EXPECT_EQ(played("4k3/8/8/3pP3/8/8/8/4K3", "e5", "d6", mtEnPassant),
            image("4k3/8/3P4/8/8/8/8/4K3"));
  EXPECT_EQ(played("4k3/8/8/8/3Pp3/8/8/4K3", "e4", "d3", mtEnPassant),
            image("4k3/8/8/8/8/3p4/8/4K3"));
  EXPECT_EQ(played("4k3/8/8/8/8/8/8/4K3", "e1", "e1", mtNormal), image("4k3/8/8/8/8/8/8/4K3"));
  // The letters' writes of a kind their caller gives: none for a refused move, whatever the man
  // would make of it (the executor judges the kind itself).
  if (!rules.traced()) {
    EXPECT_EQ(played("4k3/8/8/8/8/8/8/4K3", "e1", "d2", mtRefused), image("4k3/8/8/8/8/8/8/4K3"));
  }
  rules.scope().ExpectTaken("cgamemove", "Move");
}

// A pawn on its last rank becomes a queen, rook, bishop or knight of either case written, or a
// man still to be asked where the caller may ask; a king, a pawn, an unknown letter or two letters
// refuse the move. Both colours, at both edge files.
TEST(LetterRules, APromotionNamesAQueenRookBishopOrKnight) {
  struct Case {
    const char* promote;
    bool may_ask;
    bool legal;
  };
  const Case cases[] = {{"Q", false, true},  {"r", false, true},  {"B", false, true},
                        {"n", false, true},  {"", true, true},    {"", false, false},
                        {"K", false, false}, {"k", true, false},  {"P", false, false},
                        {"p", true, false},  {"X", false, false}, {"QR", false, false}};
  struct Pawn {
    const char* placement;
    const char* from;
    const char* to;
  };
  const Pawn pawns[] = {{"4k3/P7/8/8/8/8/8/4K3", "a7", "a8"}, {"4k3/8/8/8/8/8/7p/4K3", "h2", "h1"}};
  for (const Pawn& pawn : pawns) {
    for (const Case& c : cases) {
      const ruled_move judged = rule_move(Letters(pawn.placement), Sq(pawn.from), Sq(pawn.to),
                                          c.promote, {"-", "-", c.may_ask});
      EXPECT_EQ(judged.legal(), c.legal) << pawn.from << " \"" << c.promote << "\" " << c.may_ask;
      EXPECT_EQ(judged.type, c.legal ? mtPromotion : mtRefused) << pawn.from << " " << c.promote;
    }
  }
}

// A move judged knowing both kings out of check before it: the mover's king found exposed only
// through the squares the move writes, the other king found in check by the man moved, a line
// the move opens (along a file, a rank or a diagonal, also by an en passant capture), or a
// castling's rook. Both colours.
TEST(LetterRules, KnownKingsAreCheckedThroughWhatTheMoveWrites) {
  struct Case {
    const char* placement;
    const char* from;
    const char* to;
    const char* rights;
    const char* ep;
    const char* own_king;    // the mover's king
    const char* other_king;  // the other side's king
    bool legal;
    bool check;  // the other king stands in check after the move
  };
  const Case cases[] = {
      // Discovered checks along a file, a rank and a diagonal, for both colours.
      {"4k3/8/8/8/4N3/8/8/4R2K", "e4", "c5", "-", "-", "h1", "e8", true, true},
      {"7k/8/8/8/r2b3K/8/8/8", "d4", "c3", "-", "-", "h8", "h4", true, true},
      {"K7/7k/8/8/8/3N4/8/1B6", "d3", "b4", "-", "-", "a8", "h7", true, true},
      {"6bk/8/4n3/8/8/1K6/8/8", "e6", "c7", "-", "-", "h8", "b3", true, true},
      // The man stays on the line: no check; a second man of the mover's in between: none.
      {"4k3/8/8/8/4P3/8/8/4R2K", "e4", "e5", "-", "-", "h1", "e8", true, false},
      {"4k3/8/4B3/8/4N3/8/8/4R2K", "e4", "c5", "-", "-", "h1", "e8", true, false},
      // A man pinned to its own king may not leave the line, either colour.
      {"4r2k/8/8/8/8/8/4N3/4K3", "e2", "c3", "-", "-", "e1", "h8", false, false},
      {"4k3/4n3/8/8/8/8/8/4R2K", "e7", "c6", "-", "-", "e8", "h1", false, false},
      {"7k/8/8/8/1q6/8/3B4/4K3", "d2", "f4", "-", "-", "e1", "h8", false, false},
      // En passant: the two pawns leaving the rank expose the mover's own king, or check the other.
      {"8/8/8/KPp4r/8/8/8/7k", "b5", "c6", "-", "c6", "a5", "h1", false, false},
      {"8/8/8/R2Pp2k/8/8/8/K7", "d5", "e6", "-", "e6", "a1", "h5", true, true},
      {"K7/8/8/8/1R2pP1k/8/8/8", "e4", "f3", "-", "f3", "h4", "a8", false, false},
      {"k7/8/8/8/r2pP2K/8/8/8", "d4", "e3", "-", "e3", "a8", "h4", true, true},
      // En passant whose taken pawn alone stood on a diagonal: the emptied square opens it, to the
      // mover's own king (refused) or to the other king (check). White takes on the sixth rank,
      // Black on the third; a bishop on one diagonal, a queen on the other.
      {"7k/5b2/8/3pP3/8/8/K7/8", "e5", "d6", "-", "d6", "a2", "h8", false, false},
      {"q6k/8/8/3pP3/8/8/8/7K", "e5", "d6", "-", "d6", "h1", "h8", false, false},
      {"8/k7/8/8/3Pp3/8/5B2/7K", "e4", "d3", "-", "d3", "a7", "h1", false, false},
      {"7k/8/8/8/3Pp3/8/8/Q6K", "e4", "d3", "-", "d3", "h8", "h1", false, false},
      {"6k1/8/8/3pP3/8/8/B7/K7", "e5", "d6", "-", "d6", "a1", "g8", true, true},
      {"7k/b7/8/8/3Pp3/8/8/6K1", "e4", "d3", "-", "d3", "h8", "g1", true, true},
      // The pawn taking en passant checks from its new square, either colour.
      {"8/4k3/8/3pP3/8/8/8/K7", "e5", "d6", "-", "d6", "a1", "e7", true, true},
      {"k7/8/8/8/3Pp3/8/4K3/8", "e4", "d3", "-", "d3", "a8", "e2", true, true},
      // The diagonal leads to a man of the mover's own: neither.
      {"7k/5B2/8/3pP3/8/8/K7/8", "e5", "d6", "-", "d6", "a2", "h8", true, false},
      {"8/k7/8/8/3Pp3/8/5b2/7K", "e4", "d3", "-", "d3", "a7", "h1", true, false},
      // A castling's rook checks along the file it lands on, either colour.
      {"5k2/8/8/8/8/8/8/4K2R", "e1", "g1", "K", "-", "e1", "f8", true, true},
      {"4k2r/8/8/8/8/8/8/5K2", "e8", "g8", "k", "-", "e8", "f1", true, true},
      {"3k4/8/8/8/8/8/8/R3K3", "e1", "c1", "Q", "-", "e1", "d8", true, true},
      // The man moved checks: a pawn diagonally ahead of it (White's upwards, Black's down), a
      // knight, a rook along the rank; a pawn beside or behind the king does not.
      {"8/4k3/8/3P4/8/8/8/K7", "d5", "d6", "-", "-", "a1", "e7", true, true},
      {"k7/8/8/8/3p4/8/4K3/8", "d4", "d3", "-", "-", "a8", "e2", true, true},
      {"8/8/4k3/3P4/8/8/8/K7", "d5", "d6", "-", "-", "a1", "e6", true, false},
      {"k7/8/8/8/3p4/4K3/8/8", "d4", "d3", "-", "-", "a8", "e3", true, false},
      {"7k/8/8/4N3/8/8/8/K7", "e5", "f7", "-", "-", "a1", "h8", true, true},
      {"7k/8/8/8/7N/8/8/K7", "h4", "g6", "-", "-", "a1", "h8", true, true},
      {"7k/8/8/4N3/8/8/8/K7", "e5", "g4", "-", "-", "a1", "h8", true, false},
      {"7k/8/8/4N3/8/8/8/K7", "e5", "d7", "-", "-", "a1", "h8", true, false},
      {"k7/8/8/8/4n3/8/8/7K", "e4", "f2", "-", "-", "a8", "h1", true, true},
      {"k7/8/8/8/4n3/8/8/7K", "e4", "g5", "-", "-", "a8", "h1", true, false},
      {"7k/8/8/6N1/8/8/8/K7", "g5", "f7", "-", "-", "a1", "h8", true, true},
      {"k7/8/8/8/8/8/8/R6K", "a1", "a7", "-", "-", "h1", "a8", true, true},
      {"k7/8/8/8/8/8/8/R6K", "a1", "b1", "-", "-", "h1", "a8", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.placement) + " " + c.from + "-" + c.to);
    const board_letters before = Letters(c.placement);
    const ruled_move plain = rule_move(before, Sq(c.from), Sq(c.to), "", {c.rights, c.ep, false});
    const ruled_move known = rule_move(before, Sq(c.from), Sq(c.to), "",
                                       {c.rights, c.ep, false, Sq(c.own_king), Sq(c.other_king)});
    EXPECT_EQ(known.legal(), c.legal);
    EXPECT_EQ(plain.legal(), c.legal);
    EXPECT_EQ(known.king_safe, plain.king_safe);
    if (!c.legal) continue;
    EXPECT_EQ(known.other_king, c.check ? -1 : Sq(c.other_king));
    // The mover's king where the move leaves it.
    const int32_t mover = color_of_letter(before[static_cast<size_t>(Sq(c.from))]);
    const char king = mover == W ? 'K' : 'k';
    EXPECT_EQ(known.after[static_cast<size_t>(known.king)], king);
    EXPECT_EQ(plain.king, known.king);
    // The status settled knowing the other king is the one found without it.
    const move_outcome settled = settle_move(before, known.after, Sq(c.from), Sq(c.to));
    EXPECT_EQ(settled.king_status != ksNone, c.check);
    EXPECT_EQ(settle_move(before, known.after, Sq(c.from), Sq(c.to), known.other_king).king_status,
              settled.king_status);
  }
}

// Told that the other king stands out of check, the status is still found a stalemate where the
// other side has no move, for either colour; and a mate found without the hint stays a mate.
TEST(LetterRules, AKnownKingOutOfCheckMayStillBeStalemated) {
  struct Case {
    const char* name;
    const char* position;
    const char* from;
    const char* to;
    const char* king;   // the mover's
    const char* other;  // the other side's
    bool hint;          // whether the judgement knows the other king out of check
    int32_t status;
  };
  const Case kCases[] = {
      {"White's Qc1-c7 leaves the Black king on a8 no square and no move", "k7/8/1K6/8/8/8/8/2Q5",
       "c1", "c7", "b6", "a8", true, ksStalemate},
      {"Black's Qf8-f2 does so to the White king on h1", "5q2/8/8/8/8/6k1/8/7K", "f8", "f2", "g3",
       "h1", true, ksStalemate},
      {"a mate: no hint (the king stands in check), and the status is the mate",
       "k7/8/1K6/8/8/8/8/7Q", "h1", "h8", "b6", "a8", false, ksCheckmate},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const board_letters before = Letters(c.position);
    const ruled_move m =
        rule_move(before, Sq(c.from), Sq(c.to), "", {"-", "-", false, Sq(c.king), Sq(c.other)});
    ASSERT_TRUE(m.legal());
    EXPECT_EQ(m.other_king, c.hint ? Sq(c.other) : -1);
    EXPECT_EQ(settle_move(before, m.after, Sq(c.from), Sq(c.to), m.other_king).king_status,
              c.status);
  }
}

}  // namespace
}  // namespace tav
