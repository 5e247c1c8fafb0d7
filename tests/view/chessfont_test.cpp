#include <gtest/gtest.h>

#include "view/cchessfont.h"

namespace tav {
namespace {

TEST(ChessFont, GlyphOfAManLetter) {
  cchessfont font;
  struct Case {
    const char* man;
    const char* glyph;
  } cases[] = {
      {"", ""},   {"   ", ""},  {"x", ""},     {" x K", ""}, {"K", "K"},
      {"p", "p"}, {" q ", "q"}, {"Qxyz", "Q"}, {"n", "n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(font.Get_FontCharacter(c.man), c.glyph) << "[" << c.man << "]";
  font.Let_FontString("abcdefghijkl");
  EXPECT_EQ(font.Get_FontCharacter(" q "), "h");  // character 8 of the glyph string
  EXPECT_EQ(font.Get_FontCharacter("K"), "a");
  font.Let_FontString("123456");
  EXPECT_EQ(font.Get_FontCharacter("P"), "6");
  EXPECT_EQ(font.Get_FontCharacter("k"), "");  // Black has no glyph in a six-character string
  EXPECT_EQ(font.Get_ManString(), "KQRBNPkqrbnp");
}

TEST(ChessFont, GlyphStringDecoding) {
  struct Case {
    std::string text;
    std::string decoded;
  } cases[] = {
      {"KQ((82))BNP", "KQRBNP"},
      {"((107))", "k"},
      {"ab((65))cd", "abAcd"},
      {"((65))((66))", "AB"},
      {"((abc))", std::string(1, '\0')},
      {"(())", std::string(1, '\0')},
      {"((256))", " "},
      {"((-1))", " "},
      {"((255))", "\xFF"},
      {"((99999999999))", "\x14"},
      {"((6 5))", "A"},
      {"((65.5))", "B"},
      {"((64.5))", "@"},
      {"((65abc))", "A"},
      {"((&H41))", "A"},
      {"((&O101))", "A"},
      {"((1E2))", "d"},
      {"((1D2))", "d"},
      {"((12", "((12"},
      {"ab((", "ab(("},
      {"((65)))", "A)"},
      {"(((65))", std::string(1, '\0')},
      {"((1E999))", "\x14"},
      {"", ""},
      {"K", "K"},
  };
  for (const auto& c : cases) {
    cchessfont font;
    font.Let_FontString(c.text);
    EXPECT_EQ(font.Get_FontString(), c.decoded) << "[" << c.text << "]";
  }
}

TEST(ChessFontTest, ALongTextOfUnclosedCodesIsKeptAsItIs) {
  // A host may hand in any text: a million characters of "((" with no "))" must come back whole,
  // without a search for the end of a code at every "((".
  std::string text;
  for (int i = 0; i < 500000; ++i) text += "((";
  cchessfont font;
  font.Let_FontString(text);
  EXPECT_EQ(font.Get_FontString(), text);
}

}  // namespace
}  // namespace tav
