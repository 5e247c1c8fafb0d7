#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "game/CGame.h"
#include "game/igamefile.h"
#include "shared/cdebug.h"
#include "shared/modstate.h"
#include "support/made_game.h"
#include "view/CTblBoard.h"
#include "view/cchessfont.h"
#include "view/ctbl.h"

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

// What is no UTF-8 character by its rules (an overlong form, a surrogate, a code above U+10FFFF,
// a sequence cut short) is taken byte by byte: the men after it move up one place a byte.
TEST(ChessFont, BytesThatFormNoCharacterAreOneGlyphEach) {
  struct Case {
    std::string text;
    const char* king;   // the first glyph
    const char* queen;  // the second
  } const cases[] = {
      {"\xE0\xA0\x80Q", "\xE0\xA0\x80", "Q"},          // U+0800, the smallest of three bytes
      {"\xE0\x80\x80Q", "\xE0", "\x80"},               // overlong
      {"\xED\x9F\xBFQ", "\xED\x9F\xBF", "Q"},          // U+D7FF
      {"\xED\xA0\x80Q", "\xED", "\xA0"},               // a surrogate
      {"\xF4\x8F\xBF\xBFQ", "\xF4\x8F\xBF\xBF", "Q"},  // U+10FFFF
      {"\xF4\x90\x80\x80Q", "\xF4", "\x90"},           // above it
      {"\xF0\x80\x80\x80Q", "\xF0", "\x80"},           // overlong
      {"Q\xE2\x82", "Q", "\xE2"},                      // cut short at the end
  };
  for (const Case& c : cases) {
    cchessfont font;
    font.Let_FontString(c.text);
    EXPECT_EQ(font.Get_FontCharacter("K"), c.king) << testing::PrintToString(c.text);
    EXPECT_EQ(font.Get_FontCharacter("Q"), c.queen) << testing::PrintToString(c.text);
  }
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
      // 128 to 159: the characters of the Western code page (Windows-1252), in UTF-8; a code
      // the code page leaves out, and every code from 160 up, stands for its own byte.
      {"((127))", "\x7F"},
      {"((128))", "\u20AC"},
      {"((130))((131))", "\u201A\u0192"},
      {"((140))((145))((150))((151))", "\u0152\u2018\u2013\u2014"},
      {"((153))((156))", "\u2122\u0153"},
      {"((159))", "\u0178"},
      {"((129))((141))((143))((144))((157))", "\x81\x8D\x8F\x90\x9D"},
      {"((160))((233))", "\xA0\xE9"},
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

// Counts the trace lines each class writes.
class ClassLines : public cdebug {
 public:
  ClassLines() : cdebug(std::string()) {}
  void TraceEnter(std::string_view cls, std::string_view,
                  std::initializer_list<trace_value>) override {
    ++lines[std::string(cls)];
  }
  void TraceExit(std::string_view cls, std::string_view,
                 std::initializer_list<trace_value>) override {
    ++lines[std::string(cls)];
  }
  std::map<std::string, size_t> lines;
};

// A table's chess font is made with the table and told with it when tracing is switched, so it
// writes its lines exactly when the table does; and the table answers for all squares at once
// only while it writes none. Games made on one level, then told another or not told.
TEST(ChessFontTrace, TheFontAndTheTablesAnswersFollowTheTablesFlag) {
  struct Case {
    const char* name;
    int32_t made;  // the level while the game and its table are made
    int32_t told;  // the level when the game's SetTrace runs; -1: it is not told
    bool traced;   // whether the font and the table write their lines afterwards
  };
  const Case kCases[] = {
      {"made traced, told off", 1, 0, false},
      {"made untraced, told on", 0, 1, true},
      {"made traced, not told", 1, -1, true},
      {"made untraced, not told", 0, -1, false},
  };
  const module_state saved = current_module();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto trace = std::make_shared<ClassLines>();
    current_module().TraceObject = trace;
    current_module().TraceLevel = c.made;
    auto game = testing_support::MakeGame();
    game->Initialize(nullptr, nullptr);
    if (c.told >= 0) {
      current_module().TraceLevel = c.told;
      game->SetTrace();
    }
    // The level the game was not told of changes nothing.
    current_module().TraceLevel = 1 - c.made;
    trace->lines.clear();
    cchessfont& font = *game->Get_tbl()->Get_ChessFont();
    EXPECT_EQ(font.Get_FontCharacter("q"), "q");
    EXPECT_EQ(trace->lines["cchessfont"], c.traced ? 2u : 0u);
    game->Get_tbl()->Get_TblBoard()->Get_ShowLabels();
    EXPECT_EQ(trace->lines["CTblBoard"], c.traced ? 2u : 0u);
    // No square has a label: a quiet table says at once that the labels show any letters.
    EXPECT_EQ(game->table()->labels_show(std::string(64, ' ')), !c.traced);
    current_module().TraceLevel = 0;
    game.reset();
  }
  current_module() = saved;
}

}  // namespace
}  // namespace tav
