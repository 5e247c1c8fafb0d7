// The movetext tokenizer: chunk kinds and texts, the running colour, comments, numeric annotations
// and the "Major error" of an unclosed bracket or brace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/cdialogs.h"
#include "files/cpgnparse.h"
#include "platform/services/msgbox.h"
#include "platform/testing/script.h"

namespace {

using tav::chunk;
using tav::cpgnparse;

// The user a parser tells of a major error, as in the control.
tav::iuser* Dialogs() {
  static tav::cdialogs user;
  return &user;
}

// The chunks as "kind:text" joined by " | ": as the parse cuts them, then (`passes`) after the
// comment passes, which find nothing left to do.
std::string Tokens(const std::string& text, int toggle = 1, cpgnparse* out = nullptr,
                   bool passes = true) {
  cpgnparse p;
  p.user = Dialogs();
  p.LineBuffer = text;
  p.ColorToggle = toggle;
  p.parse_line_buffer();
  if (passes) {
    p.comments_trim();
    p.comments_consolidate();
  }
  std::string result;
  for (const chunk& c : p.Chunks) {
    if (!result.empty()) result += " | ";
    result += std::to_string(c.Kind) + ":" + std::string(p.text(c));
  }
  if (out) *out = p;
  return result;
}

struct Case {
  const char* text;
  int toggle;
  const char* chunks;
};

class TokenizerTable : public ::testing::TestWithParam<Case> {};

TEST_P(TokenizerTable, Chunks) {
  plat::test::Script script;
  const Case& c = GetParam();
  EXPECT_EQ(Tokens(c.text, c.toggle), c.chunks) << c.text;
  EXPECT_EQ(Tokens(c.text, c.toggle, nullptr, false), c.chunks) << c.text;
  EXPECT_TRUE(script.MsgBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Movetext, TokenizerTable,
    ::testing::Values(
        // Numbers glued to moves, dots after a number, dots alone.
        Case{"1.e4 e5 2.Nf3", 1, "4:1. | 5:e4 | 6:e5 | 4:2. | 5:Nf3"},
        Case{"12...Nf6", 1, "4:12. | 8: | 6:Nf6"}, Case{"1. ... e5", 1, "4:1. | 8: | 6:e5"},
        Case{"1...e5 2.Nf3", 1, "4:1. | 8: | 6:e5 | 4:2. | 5:Nf3"},
        // Without numbers the colours come from the toggle alone, for either start.
        Case{"e5 Nf3", 2, "6:e5 | 5:Nf3"}, Case{"e5 Nf3", 1, "5:e5 | 6:Nf3"},
        // En passant marks make no chunk and leave the colour; a mark without its last dot is a
        // move.
        Case{"exd6 e.p. Nf3", 1, "5:exd6 | 6:Nf3"},
        Case{"exd6 EP Nf3 ep e.P. E.P. c5", 1, "5:exd6 | 6:Nf3 | 5:c5"},
        Case{"exd6 e.p", 1, "5:exd6 | 6:e.p"},
        // Check, mate and annotation signs after the mark belong to the move before it.
        Case{"exd6 e.p.+ Kxd6 exd6 e.p.# cxd3 e.p.!? exd6 e.p.!+", 1,
             "5:exd6+ | 6:Kxd6 | 5:exd6# | 6:cxd3!? | 5:exd6+!"},
        // A result written against the last move is the move and the result.
        Case{"h6* Nf31-0 e41/2-1/2 e50-1", 2,
             "6:h6 | 9:* | 5:Nf3 | 9:1-0 | 6:e4 | 9:1/2-1/2 | 5:e5 | 9:0-1"},
        // Results; a lone "1/2" is a number.
        Case{"1-0 {final}", 1, "9:1-0 | 10:final"}, Case{"1/2-1/2", 1, "9:1/2-1/2"},
        Case{"e4 0-1", 1, "5:e4 | 9:0-1"}, Case{"e4 *", 2, "6:e4 | 9:*"}, Case{"1/2", 1, "4:1/2"},
        // Castling written with zeros is castling, for both colours and both sides.
        Case{"10. 0-0 0-0-0+", 1, "4:10. | 5:O-O | 6:O-O-O+"},
        // ... also with each result written against it, for both colours.
        Case{"4. 0-0* 0-0-0#*", 1, "4:4. | 5:O-O | 9:* | 6:O-O-O# | 9:*"},
        Case{"0-01-0 0-0-0+0-1 0-0#1/2-1/2 0-0-0*", 2,
             "6:O-O | 9:1-0 | 5:O-O-O+ | 9:0-1 | 6:O-O# | 9:1/2-1/2 | 5:O-O-O | 9:*"},
        Case{"0-0+1-0", 1, "5:O-O+ | 9:1-0"},
        // Promotions written without "=" read as promotions; other moves stay as written.
        Case{"e8Q exd1n+ e8=Q Qe8 e8 h1R!", 1,
             "5:e8=Q | 6:exd1=n+ | 5:e8=Q | 6:Qe8 | 5:e8 | 6:h1=R!"},
        // Tags: FEN by its exact prefix; a game-line mark in file text is an ordinary tag.
        Case{"[FEN \"8/8/8/8/8/8/8/8 w - - 0 1\"] e4", 1,
             "2:[FEN \"8/8/8/8/8/8/8/8 w - - 0 1\"] | 5:e4"},
        Case{"[Fen \"x\"]", 1, "1:[Fen \"x\"]"},
        Case{"[Gameline: 0002] e4", 1, "1:[Gameline: 0002] | 5:e4"},
        // Comments: before the first move, blanks collapsed, runs joined, empty ones dropped.
        Case{"{opening} 1. e4", 1, "10:opening | 4:1. | 5:e4"},
        Case{"e4 {a   b}", 1, "5:e4 | 10:a b"},
        Case{"e4 {a} {b} {c} e5", 1, "5:e4 | 10:a b c | 0: | 0: | 6:e5"},
        Case{"e4 {} {   } e5", 1, "5:e4 | 6:e5"},
        Case{"e4 {a} 1... {b}", 1, "5:e4 | 10:a | 4:1. | 8: | 10:b"},
        // A run is broken by any chunk, not by an annotation or an empty comment; each comment's
        // blanks are collapsed before the run is joined.
        Case{"e4 {a} $1 {b} {} {c} e5", 1, "5:e4! | 10:a b c | 0: | 0: | 6:e5"},
        Case{"{a  } {  b   c} e4 {d} $[0002]$ {e} {f}", 1,
             "10:a b c | 0: | 5:e4 | 10:d | 7:$[0002]$ | 10:e f | 0:"},
        Case{"e4 {x} e5 {y   y} *", 1, "5:e4 | 10:x | 6:e5 | 10:y y | 9:*"},
        // Numeric annotations belong to the move before them and leave the colour alone.
        Case{"e4 $1 e5 $2 Nf3 $3 Nc6 $4 Bb5 $5 a6 $6 Ba4 $10 Nf6", 1,
             "5:e4! | 6:e5? | 5:Nf3!! | 6:Nc6?? | 5:Bb5!? | 6:a6?! | 5:Ba4= | 6:Nf6"},
        Case{"e4 $14 e5 $146 Nf3", 1, "5:e4 | 6:e5 | 5:Nf3"},
        // Leading zeros leave the number as it is; zeros after it do not.
        Case{"e4 $01 e5 $002 Nf3 $010 Nc6 $0 Bb5 $00 a6 $100 Ba4 $0006 Nf6", 1,
             "5:e4! | 6:e5? | 5:Nf3= | 6:Nc6 | 5:Bb5 | 6:a6 | 5:Ba4?! | 6:Nf6"},
        Case{"e4 {good} $1 e5", 1, "5:e4! | 10:good | 6:e5"}, Case{"$1 1. e4", 1, "4:1. | 5:e4"},
        // Texts the tokenizer writes itself ("=", a squeezed comment), annotated after another.
        Case{"e8Q {a  b} $1 e5", 1, "5:e8=Q! | 10:a b | 6:e5"},
        Case{"0-0 {a  b} $1 0-0-0 $2", 2, "6:O-O! | 10:a b | 5:O-O-O?"},
        Case{"e4! $2 e5 $1 $2 Nf3 $19 $6 1. $1", 1, "5:e4! | 6:e5! | 5:Nf3?! | 4:1."},
        // A move marked already, by hand or by an earlier annotation, keeps its mark: "?" as "!",
        // for both colours, whichever annotation follows.
        Case{"e4? $1 e5? $2 Nf3? $5 Nc6? $6 Bb5? $3 a6? $10", 1,
             "5:e4? | 6:e5? | 5:Nf3? | 6:Nc6? | 5:Bb5? | 6:a6?"},
        Case{"e4! $2 e5! $1 Nf3!? $4 Nc6?! $5 Bb5!! $6 a6?? $3", 1,
             "5:e4! | 6:e5! | 5:Nf3!? | 6:Nc6?! | 5:Bb5!! | 6:a6??"},
        Case{"e4 $2 $1 e5 $2 $5 Nf3 $4 $6 Nc6 $6 $1 Bb5 $10 $2 a6 $1 $4", 1,
             "5:e4? | 6:e5? | 5:Nf3?? | 6:Nc6?! | 5:Bb5= | 6:a6!"},
        // The loader's variation mark, and "$" text that is no mark.
        Case{"e4 $[0002]$ e5", 1, "5:e4 | 7:$[0002]$ | 6:e5"},
        Case{"e4 $[02]$ e5 $ Nf3", 1, "5:e4 | 1:[02] | 6:e5 | 5:Nf3"},
        // A null move is a move token of its colour: the colours after it stay right.
        Case{"1. e4 -- 2. Nf3 --", 1, "4:1. | 5:e4 | 6:-- | 4:2. | 5:Nf3 | 6:--"},
        // Parentheses left in the text are parts of move tokens.
        Case{"e4 (d4", 1, "5:e4 | 6:(d4"}, Case{"", 1, ""}, Case{"     ", 2, ""}),
    [](const ::testing::TestParamInfo<Case>& param) {
      return "case" + std::to_string(param.index);
    });

TEST(Tokenizer, MissingCloserShowsMajorErrorOnceAndKeepsEarlierChunks) {
  for (const char* text : {"1. e4 {unclosed e5 2. Nf3", "1. e4 [Event \"x\" e5"}) {
    plat::test::Script script;
    cpgnparse p;
    EXPECT_EQ(Tokens(text, 1, &p), "4:1. | 5:e4") << text;
    EXPECT_TRUE(p.LoadAborted);
    ASSERT_EQ(script.MsgBoxes().size(), 1u);
    EXPECT_EQ(script.MsgBoxes()[0].text, "Major error");
    EXPECT_EQ(script.MsgBoxes()[0].title, "PGN File Error");
    EXPECT_EQ(script.MsgBoxes()[0].buttons, plat::vbOKOnly);
  }
}

TEST(Tokenizer, ColourToggleCarriesAcrossNumbersDotsAndMoves) {
  cpgnparse p;
  p.LineBuffer = "e4 1... e5 Nf3";
  p.ColorToggle = 2;
  p.parse_line_buffer();
  ASSERT_EQ(p.Get_ChunkCount(), 5);
  EXPECT_EQ(p.Chunks[0].Kind, tav::ckSecondMove);
  EXPECT_EQ(p.Chunks[3].Kind, tav::ckSecondMove);
  EXPECT_EQ(p.Chunks[4].Kind, tav::ckFirstMove);
  EXPECT_EQ(p.ColorToggle, 2);
}

TEST(Tokenizer, ManyChunksAreAllKept) {
  std::string text;
  for (int i = 1; i <= 150; ++i) text += std::to_string(i) + ". e4 e5 ";
  cpgnparse p;
  p.LineBuffer = text;
  p.parse_line_buffer();
  EXPECT_EQ(p.Get_ChunkCount(), 450);
  EXPECT_EQ(p.text(p.Chunks.back()), "e5");
  EXPECT_TRUE(p.LineBuffer.empty());
}

TEST(Tokenizer, SplitHelpers) {
  EXPECT_EQ(cpgnparse::split_number_move("12.e4 e5"), "12. e4 e5");
  EXPECT_EQ(cpgnparse::split_number_move("12...Nf6"), "12. ..Nf6");
  EXPECT_EQ(cpgnparse::split_number_move("1. e4"), "1. e4");
  EXPECT_EQ(cpgnparse::split_number_move("23."), "23.");
  EXPECT_EQ(cpgnparse::split_null_move("..Nf6"), ".. Nf6");
  EXPECT_EQ(cpgnparse::split_null_move("... e5"), "...  e5");
  EXPECT_EQ(cpgnparse::split_null_move("..."), "...");
  EXPECT_TRUE(cpgnparse::is_number("0"));
  EXPECT_TRUE(cpgnparse::is_number("9x"));
  EXPECT_FALSE(cpgnparse::is_number(""));
  EXPECT_FALSE(cpgnparse::is_number("a1"));
}

}  // namespace
