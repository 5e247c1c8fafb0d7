// Loading file text at its edges: tabs and line breaks as blanks, a FEN board one square short or
// long, tag values with a backslash before a quote.
#include "load_fixture.h"

namespace loadtest {

TEST_F(LoadTest, TabsBetweenTagsMovesAndInsideCommentsReadAsBlanks) {
  ASSERT_EQ(Load("[Event\t\"Tabs\"]\t[Round \"2\"]\n\t1.\te4\te5\t{a\tb}\t2.\tNf3\t; c\td\n"
                 "Nc6\t1-0\t\n"),
            0);
  EXPECT_EQ(MainMoves(), (std::vector<std::string>{"e4", "e5", "Nf3", "Nc6"}));
  EXPECT_EQ(Tag("Event"), "Tabs");
  EXPECT_EQ(Tag("Round"), "2");
  EXPECT_EQ(Tag("Result"), "1-0");
  ASSERT_EQ(MainMoves().size(), 4u);
  tav::cmovelist& list = *Line(1)->Get_MoveList();
  EXPECT_EQ(list.Get_MoveCell(1, 2)->Get_MoveDetail()->Get_Comment(), "a b");
  EXPECT_EQ(list.Get_MoveCell(2, 1)->Get_MoveDetail()->Get_Comment(), "c d");
  EXPECT_TRUE(Messages().empty());
}

// A board of eight ranks whose first or last rank is one square short, or one long, is refused and
// the game on the table stays; the same board with the square given back loads.
TEST_F(LoadTest, FenBoardOneSquareShortOrLongAtEitherEndIsRefused) {
  ASSERT_EQ(Load("1. d4 *"), 0);
  for (const char* board : {"4k3/8/8/8/8/8/8/4K2", "4k2/8/8/8/8/8/8/4K3", "4k3/8/8/8/8/8/8/K7p",
                            "p4k3/8/8/8/8/8/8/4K3", "4k3/8/8/7/8/8/8/4K3"}) {
    plat::test::Script local;
    EXPECT_EQ(Load(std::string("[FEN \"") + board + " w - - 0 1\"]\n1. Kd2 *"), 1) << board;
    EXPECT_EQ(MainMoves(), std::vector<std::string>{"d4"}) << board;
  }
  ASSERT_EQ(Load("[FEN \"4k3/8/8/8/8/8/8/4K3 w - - 0 1\"]\n1. Kd2 *"), 0);
  EXPECT_EQ(MainMoves(), std::vector<std::string>{"Kd2"});
  EXPECT_EQ(game->Get_BoardImage(), Image("Ke1 ke8"));
}

// A tag value holding a backslash before a quote is written in the file as "\\\"": it loads as
// the two characters, and a save and a second load keep it.
TEST_F(LoadTest, TagValuesWithABackslashBeforeAQuoteLoadBackUnchanged) {
  struct Case {
    const char* in_file;  // between the value's quotes
    const char* value;
  };
  const Case cases[] = {
      {"a\\\\\\\"b", "a\\\"b"}, {"\\\\\\\"", "\\\""},   {"x\\\\\\\"\\\\\\\"y", "x\\\"\\\"y"},
      {"C:\\\\", "C:\\"},       {"\\\"a\\\"", "\"a\""},
  };
  for (const Case& c : cases) {
    for (int format : {tav::kelsfImport, tav::kelsfExport, tav::kelsfKEL}) {
      SCOPED_TRACE(std::string(c.in_file) + " format " + std::to_string(format));
      ASSERT_EQ(Load(std::string("[Site \"") + c.in_file + "\"]\n[Event \"E\"]\n\n1. e4 *\n"), 0);
      EXPECT_EQ(Tag("Site"), c.value);
      EXPECT_EQ(Tag("Event"), "E");
      const std::string saved = dir.file("saved" + std::to_string(format));
      ASSERT_EQ(game->SavePGNFile(saved, format), 0);
      ASSERT_EQ(game->LoadPGNFile(saved), 0);
      EXPECT_EQ(Tag("Site"), c.value);
      EXPECT_EQ(Tag("Event"), "E");
      EXPECT_EQ(MainMoves(), std::vector<std::string>{"e4"});
    }
  }
  EXPECT_TRUE(Messages().empty());
}

// Line breaks and TABs in the tag section read as blanks wherever they stand: before a tag's name,
// between its name and value, in its value at the start, after an escape or at the end, in a pair
// written without quotes, and in a pair whose quotes a line break leaves open. The pair after it
// and the moves are read as ever.
TEST_F(LoadTest, LineBreaksAndTabsInTagPairsReadAsBlanks) {
  struct Case {
    const char* pair;
    const char* name;
    const char* value;
  };
  const Case cases[] = {
      // Name and quoted value.
      {"[\tEvent \"Paris\"]", "Event", "Paris"},
      {"[\nEvent \"Paris\"]", "Event", "Paris"},
      {"[Event\t\"Paris\"]", "Event", "Paris"},
      {"[Event \"\tParis\"]", "Event", " Paris"},
      {"[Event \"\t\tParis\"]", "Event", "  Paris"},
      {"[Event \"Paris\t\"]", "Event", "Paris "},
      {"[Event \"Paris\tRome\"]", "Event", "Paris Rome"},
      {"[Event \"a\\\"\tb\"]", "Event", "a\" b"},
      {"[Event \"a\\\\\tb\"]", "Event", "a\\ b"},
      {"[Event \"a\\\"\\\"\tb\\\\\"]", "Event", "a\"\" b\\"},
      // Without quotes: name and value as far as the "]".
      {"[\tEvent Paris]", "Event", "Paris"},
      {"[\nSite Rome]", "Site", "Rome"},
      {"[\rSite Rome]", "Site", "Rome"},
      {"[\r\nSite Rome]", "Site", "Rome"},
      {"[Event\tParis]", "Event", "Paris"},
      {"[Event\nParis]", "Event", "Paris"},
      {"[Event\r\nParis]", "Event", "Paris"},
      {"[Event Paris\t]", "Event", "Paris"},
      {"[Event Paris\r\n]", "Event", "Paris"},
      {"[Event Paris\tRome]", "Event", "Paris Rome"},
      {"[Event Paris\r\nRome]", "Event", "Paris  Rome"},
      {"[\t\nEvent\t\nParis\t\n]", "Event", "Paris"},
      // Quotes left open by a line break.
      {"[Event \"Paris\nRome\"]", "Event", "Paris Rome"},
      {"[Event \"\nRome\"]", "Event", " Rome"},
      {"[Event \"Paris\n\"]", "Event", "Paris "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pair);
    ASSERT_EQ(Load(std::string(c.pair) + "\n[Round \"3\"]\n\n1. e4 e5 *\n"), 0);
    EXPECT_EQ(Tag(c.name), c.value);
    EXPECT_EQ(Tag("Round"), "3");
    EXPECT_EQ(MainMoves(), (std::vector<std::string>{"e4", "e5"}));
  }
  EXPECT_TRUE(Messages().empty());
}

}  // namespace loadtest
