// The tag set: the roster, lookups, tag-pair text written and read (PGN strings with their
// escapes), inserting and deleting, the changed flag, and the resets of a new or cleared game.
#include <gtest/gtest.h>

#include <cctype>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/cdialogs.h"
#include "files/cpgnfile.h"
#include "game/cpgntags.h"
#include "game/CGame.h"
#include "platform/forms/controls.h"
#include "platform/testing/script.h"
#include "support/made_game.h"
#include "support/tempdir.h"

using tav::cpgntags;

namespace {

std::vector<std::string> Names(const cpgntags& tags) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < tags.Get_Tags(); ++i) out.push_back(tags.Get_TagName(i));
  return out;
}

const std::vector<std::string> kRoster = {"Event", "Site",  "Date",  "Round",
                                          "White", "Black", "Result"};

TEST(TagSet, NewSetWritesTheSevenTagRosterInOrder) {
  cpgntags tags;
  EXPECT_EQ(Names(tags), kRoster);
  EXPECT_FALSE(tags.Get_Changed());
  const std::string roster =
      "[Event \"\"][Site \"\"][Date \"\"][Round \"\"][White \"\"][Black \"\"][Result \"\"]";
  EXPECT_EQ(tags.Get_TagsBuffer(1), roster);
  EXPECT_EQ(tags.Get_TagsBuffer(2), roster);
  EXPECT_EQ(tags.Get_TagsBuffer(0),
            "[Event \"\"]\r\n[Site \"\"]\r\n[Date \"\"]\r\n[Round \"\"]\r\n[White \"\"]\r\n"
            "[Black \"\"]\r\n[Result \"\"]\r\n");
  EXPECT_EQ(tags.Get_TagsBuffer(3), "");
  EXPECT_EQ(tags.Get_TagsBuffer(-1), "");
}

// Tags read in any order come out with the roster first, then the others as they first appeared.
TEST(TagSet, BufferKeepsRosterOrderWhateverTheReadingOrder) {
  cpgntags tags;
  for (const char* record : {"[Annotator \"A\"]", "[result \"1-0\"]", "[ECO \"C20\"]",
                             "[WHITE \"Tal\"]", "[Event \"Open\"]", "[Annotator \"B\"]"})
    tags.StoreFormattedRecord(record);
  EXPECT_EQ(tags.Get_TagsBuffer(0),
            "[Event \"Open\"]\r\n[Site \"\"]\r\n[Date \"\"]\r\n[Round \"\"]\r\n[White \"Tal\"]\r\n"
            "[Black \"\"]\r\n[Result \"1-0\"]\r\n[Annotator \"B\"]\r\n[ECO \"C20\"]\r\n");
}

TEST(TagSet, LookupIgnoresCaseAndBlanksAndNeverAdds) {
  cpgntags tags;
  tags.Let_TagValue(std::string("Result"), "1/2-1/2");
  for (const char* name : {"Result", "RESULT", "result", "  rEsUlT  "}) {
    EXPECT_EQ(tags.Get_TagValue(std::string(name)), "1/2-1/2") << name;
    EXPECT_EQ(tags.Get_TagIndex(name), 6) << name;
  }
  EXPECT_EQ(tags.Get_TagValue(6), "1/2-1/2");
  EXPECT_EQ(tags.Get_TagValue(std::string("Annotator")), "");
  EXPECT_EQ(tags.Get_TagIndex("Annotator"), -1);
  EXPECT_EQ(tags.Get_TagValue(7), "");
  EXPECT_EQ(tags.Get_TagValue(-1), "");
  EXPECT_EQ(tags.Get_TagName(-1), "");
  EXPECT_EQ(tags.Get_TagName(7), "");
  EXPECT_EQ(tags.Get_Tags(), 7);
}

// Every name of the roster is found in any case at its place, in a new set and after a reset of
// a set that held other tags; looking adds nothing.
TEST(TagSet, EveryRosterNameIsFoundInAnyCaseAlsoAfterAReset) {
  for (bool reset : {false, true}) {
    cpgntags tags;
    if (reset) {
      tags.StoreFormattedRecord("[ECO \"C20\"]");
      tags.StoreFormattedRecord("[Round \"3\"]");
      tags.Reset();
    }
    for (size_t i = 0; i < kRoster.size(); ++i) {
      std::string lower = kRoster[i];
      std::string upper = kRoster[i];
      for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      EXPECT_EQ(tags.Get_TagIndex(lower), static_cast<int32_t>(i)) << lower << " reset " << reset;
      EXPECT_EQ(tags.Get_TagIndex(upper), static_cast<int32_t>(i)) << upper << " reset " << reset;
      EXPECT_EQ(tags.Get_TagValue(std::string(upper)), "") << upper << " reset " << reset;
    }
    tags.Let_TagValue(std::string("round"), "4");
    EXPECT_EQ(tags.Get_TagValue(3), "4");
    EXPECT_EQ(tags.Get_Tags(), 7) << "reset " << reset;
  }
}

TEST(TagSet, LetTagValueAppendsNewNamesKeepingTheFirstSpelling) {
  cpgntags tags;
  tags.Let_TagValue(std::string(" WhiteElo "), "2700");
  EXPECT_EQ(tags.Get_TagName(7), "WhiteElo");
  tags.Let_TagValue(std::string("whiteelo"), "2710");
  EXPECT_EQ(tags.Get_Tags(), 8);
  EXPECT_EQ(tags.Get_TagName(7), "WhiteElo");
  EXPECT_EQ(tags.Get_TagValue(7), "2710");

  // Blanks and one enclosing quote at each end are trimmed, as for a value read from a file.
  const std::pair<std::string, std::string> cases[] = {{"  Tal  ", "Tal"},
                                                       {"\"Tal\"", "Tal"},
                                                       {"\"\"", ""},
                                                       {"\"", "\""},
                                                       {"\"Tal", "Tal"},
                                                       {"Tal\"", "Tal"},
                                                       {"\"\"Tal\"\"", "\"Tal\""},
                                                       {" \" Tal \" ", " Tal "}};
  for (const auto& [given, stored] : cases) {
    tags.Let_TagValue(std::string("White"), given);
    EXPECT_EQ(tags.Get_TagValue(std::string("White")), stored) << given;
  }
}

struct ReadCase {
  std::string record;
  std::string name;  // "" when the record is ignored
  std::string value;
};

// Tag pairs as a file holds them; values are PGN strings: \" is a quote, \\ a backslash, and
// every other byte stands for itself.
TEST(TagSet, StoreFormattedRecordReadsPgnStrings) {
  const ReadCase cases[] = {
      {"[Event \"Open\"]", "Event", "Open"},
      {"  [  Event    \"Open\"  ]  ", "Event", "Open"},
      {"[Event \"\"]", "Event", ""},
      {"[Event Open]", "Event", "Open"},
      {"[Event \"Open]", "Event", "Open"},
      {"[Event Open\"]", "Event", "Open"},
      {"[Event \" two  blanks \"]", "Event", " two  blanks "},
      {"[Event \"\"\"]", "Event", "\""},
      {"[Event \"]\"]", "Event", "]"},
      {"[Annotator \"He said \\\"hi\\\"\"]", "Annotator", "He said \"hi\""},
      {"[Site \"C:\\\\games\\\\\"]", "Site", "C:\\games\\"},
      {"[Site \"a\\\\\\\"b\"]", "Site", "a\\\"b"},
      {"[Site \"back\\slash\"]", "Site", "back\\slash"},
      {"[Event \"x]; {y} (z)\"]", "Event", "x]; {y} (z)"},
      // Quotes written bare by older programs: the text between the outer quotes.
      {"[Event \"say \"hi\" now\"]", "Event", "say \"hi\" now"},
      {"[White \"Caf\xe9 \xc4\xe4\"]", "White", "Caf\xe9 \xc4\xe4"},
      {"[Black \"\xd0\x9a\xd0\xb0\xd1\x81\xd0\xbf\xd0\xb0\xd1\x80\xd0\xbe\xd0\xb2\"]", "Black",
       "\xd0\x9a\xd0\xb0\xd1\x81\xd0\xbf\xd0\xb0\xd1\x80\xd0\xbe\xd0\xb2"},
      {"", "", ""},
      {"Event \"Open\"]", "", ""},
      {"[]", "", ""},
      {"[    ]", "", ""},
      {"[Event]", "", ""},
      {"[Event   ]", "", ""},
      {"[ \"Open\"]", "", ""},
  };
  for (const auto& c : cases) {
    cpgntags tags;
    tags.StoreFormattedRecord(c.record);
    if (c.name.empty()) {
      EXPECT_EQ(Names(tags), kRoster) << c.record;
      EXPECT_EQ(tags.Get_TagsBuffer(1), cpgntags().Get_TagsBuffer(1)) << c.record;
      continue;
    }
    ASSERT_GE(tags.Get_TagIndex(c.name), 0) << c.record;
    EXPECT_EQ(tags.Get_TagName(tags.Get_TagIndex(c.name)), c.name) << c.record;
    EXPECT_EQ(tags.Get_TagValue(c.name), c.value) << c.record;
  }
}

// Values are written as PGN strings: a tag pair read from a file is written back as it was, and a
// value typed in (quotes and backslashes bare) is written with the escapes.
TEST(TagSet, ValuesAreWrittenEscapedAndReadBackExactly) {
  const std::pair<std::string, std::string> cases[] = {
      {"He said \"hi\"", "[Annotator \"He said \\\"hi\\\"\"]"},
      {"\"quoted\"", "[Annotator \"\\\"quoted\\\"\"]"},
      {"C:\\games\\", "[Annotator \"C:\\\\games\\\\\"]"},
      {"\\\"", "[Annotator \"\\\\\\\"\"]"},
      {"x]; {y} (z)", "[Annotator \"x]; {y} (z)\"]"},
      {"", "[Annotator \"\"]"},
      {"Caf\xe9", "[Annotator \"Caf\xe9\"]"},
      {"\xe6\x97\xa5\xe6\x9c\xac", "[Annotator \"\xe6\x97\xa5\xe6\x9c\xac\"]"},
  };
  for (const auto& [value, pair] : cases) {
    cpgntags tags;
    tags.StoreFormattedRecord(pair);
    ASSERT_EQ(tags.Get_TagValue(std::string("Annotator")), value) << pair;
    const std::string line = pair + "\r\n";
    const std::string buffer = tags.Get_TagsBuffer(0);
    ASSERT_GE(buffer.size(), line.size());
    EXPECT_EQ(buffer.substr(buffer.size() - line.size()), line) << value;
  }

  // Typed in, as the dialog stores it.
  cpgntags typed;
  typed.Let_TagValue(std::string("Annotator"), "say \"hi\" to C:\\x");
  EXPECT_EQ(typed.Get_TagsBuffer(1).substr(cpgntags().Get_TagsBuffer(1).size()),
            "[Annotator \"say \\\"hi\\\" to C:\\\\x\"]");
}

TEST(TagSet, AddTagInsertsBehindTheSelectionButNeverInsideTheRoster) {
  auto nine = [] {
    cpgntags tags;
    tags.Let_TagValue(std::string("ECO"), "C20");
    tags.Let_TagValue(std::string("Opening"), "King's pawn");
    return tags;
  };
  struct Case {
    int32_t selected;
    std::vector<std::string> tail;  // names from index 7 on
  };
  const Case cases[] = {
      {-1, {"Annotator", "ECO", "Opening"}}, {2, {"Annotator", "ECO", "Opening"}},
      {6, {"Annotator", "ECO", "Opening"}},  {7, {"ECO", "Annotator", "Opening"}},
      {8, {"ECO", "Opening", "Annotator"}},  {20, {"ECO", "Opening", "Annotator"}}};
  for (const auto& c : cases) {
    cpgntags tags = nine();
    tags.AddTag("  Annotator ", c.selected);
    std::vector<std::string> names = Names(tags);
    ASSERT_EQ(names.size(), 10u) << c.selected;
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 7), kRoster) << c.selected;
    EXPECT_EQ(std::vector<std::string>(names.begin() + 7, names.end()), c.tail) << c.selected;
    EXPECT_EQ(tags.Get_TagValue(std::string("Annotator")), "");
    EXPECT_EQ(tags.Get_TagValue(std::string("eco")), "C20");
    EXPECT_EQ(tags.Get_TagValue(std::string("Opening")), "King's pawn");
  }

  cpgntags tags = nine();
  tags.AddTag("eco", 7);
  tags.AddTag("EVENT", -1);
  EXPECT_EQ(tags.Get_Tags(), 9);
  EXPECT_EQ(tags.Get_TagName(7), "ECO");
}

TEST(TagSet, DeleteTagByIndexOrNameOnlyWhenItExists) {
  cpgntags tags;
  tags.Let_TagValue(std::string("ECO"), "C20");
  tags.Let_TagValue(std::string("Opening"), "x");
  cpgntags by_name = tags;
  tags.DeleteTag(7);
  by_name.DeleteTag(std::string(" eco "));
  EXPECT_EQ(Names(tags), Names(by_name));
  EXPECT_EQ(tags.Get_TagName(7), "Opening");
  EXPECT_EQ(tags.Get_TagIndex("ECO"), -1);
  EXPECT_EQ(tags.Get_TagIndex("Opening"), 7);

  for (const tav::square_arg& ref : {tav::square_arg(std::string("Annotator")), tav::square_arg(-1),
                                     tav::square_arg(8), tav::square_arg(100)}) {
    tags.DeleteTag(ref);
    EXPECT_EQ(tags.Get_Tags(), 8);
  }
  EXPECT_EQ(tags.Get_TagIndex("Annotator"), -1);

  // Every tag can go; the set is then empty and writes nothing.
  while (tags.Get_Tags() > 0) tags.DeleteTag(0);
  EXPECT_EQ(tags.Get_TagsBuffer(0), "");
  tags.Reset();
  EXPECT_EQ(Names(tags), kRoster);
}

// A file with many tags is read and looked up by name; every value lands under its own name.
TEST(TagSet, ManyTagsKeepTheirOwnValues) {
  cpgntags tags;
  for (int i = 0; i < 3000; ++i)
    tags.StoreFormattedRecord("[Tag" + std::to_string(i) + " \"" + std::to_string(i * 7) + "\"]");
  tags.AddTag("Inserted", 7);
  tags.DeleteTag(std::string("Tag5"));
  EXPECT_EQ(tags.Get_Tags(), 7 + 3000);
  EXPECT_EQ(tags.Get_TagIndex("Tag0"), 7);
  EXPECT_EQ(tags.Get_TagIndex("Inserted"), 8);
  EXPECT_EQ(tags.Get_TagIndex("Tag6"), 13);  // Tag0, Inserted, Tag1 to Tag4, then Tag6
  EXPECT_EQ(tags.Get_TagValue(std::string("tag2999")), "20993");
  EXPECT_EQ(tags.Get_TagIndex("Tag5"), -1);
}

// The changed flag follows only the "PGN Tags" dialog: a stored value sets it, a showing without
// one or a view-only showing clears it, and changes through the set itself leave it alone.
TEST(TagSet, ChangedFollowsOnlyTheDialog) {
  plat::test::Script script;
  tav::cdialogs user;
  cpgntags tags;
  auto press = [](plat::Form& f, const char* name) {
    f.Find<plat::CommandButton>(name)->SetValue(true);
  };

  script.OnModal([&](plat::Form& f) {
    f.Find<plat::TextBox>("kTagValue")->SetText("Open");
    press(f, "kSaveButton");
    press(f, "kDoneButton");
  });
  tags.EditTags(user);
  EXPECT_TRUE(tags.Get_Changed());
  EXPECT_EQ(tags.Get_TagValue(std::string("Event")), "Open");

  tags.Let_TagValue(std::string("Site"), "Riga");
  EXPECT_TRUE(tags.Get_Changed());
  tags.AddTag("ECO", -1);
  tags.DeleteTag(std::string("ECO"));
  tags.StoreFormattedRecord("[Round \"1\"]");
  EXPECT_TRUE(tags.Get_Changed());

  script.OnModal([&](plat::Form& f) { press(f, "kDoneButton"); });
  tags.ViewTags(user);
  EXPECT_FALSE(tags.Get_Changed());

  script.OnModal([&](plat::Form& f) {
    f.Find<plat::TextBox>("kTagValue")->SetText("Closed");
    press(f, "kSaveButton");
    press(f, "kDoneButton");
  });
  tags.EditTags(user);
  EXPECT_TRUE(tags.Get_Changed());

  // Typed and cancelled, then closed: nothing stored.
  script.OnModal([&](plat::Form& f) {
    f.Find<plat::TextBox>("kTagValue")->SetText("Other");
    press(f, "kCancelButton");
    press(f, "kDoneButton");
  });
  tags.EditTags(user);
  EXPECT_FALSE(tags.Get_Changed());
  EXPECT_EQ(tags.Get_TagValue(std::string("Event")), "Closed");
  EXPECT_EQ(script.ModalForms(),
            (std::vector<std::string>{"fedittags", "fedittags", "fedittags", "fedittags"}));
}

// A cleared or new game starts from the bare roster: no tag of the game before it is written
// with the next one.
TEST(TagSet, ClearingOrStartingAGameResetsTheTags) {
  plat::test::Script script;
  tav::CGame game = testing_support::ViewGame();
  game.Initialize(nullptr, std::make_unique<tav::cpgnfile>());
  cpgntags& tags = *game.Get_PGNFile()->Get_PGNTags();
  auto fill = [&] {
    tags.StoreFormattedRecord("[Event \"Old\"]");
    tags.StoreFormattedRecord("[Annotator \"Old\"]");
    ASSERT_EQ(tags.Get_Tags(), 8);
  };

  fill();
  game.ClearGame();
  EXPECT_EQ(Names(tags), kRoster);
  EXPECT_EQ(tags.Get_TagsBuffer(1), cpgntags().Get_TagsBuffer(1));

  game.SetStartingPosition();
  fill();
  script.OnModal([](plat::Form& f) { f.Find<plat::CommandButton>("kDoneButton")->SetValue(true); });
  game.NewGame();
  EXPECT_EQ(Names(tags), kRoster);
  EXPECT_EQ(tags.Get_TagsBuffer(1), cpgntags().Get_TagsBuffer(1));
  EXPECT_EQ(game.Get_PGNFile()->Get_PGNTags(), &tags);  // the same set, never replaced
}

// A load replaces the game's tags with the file's, in the file's order behind the roster and with
// each value exactly as read; the set object and its changed flag stay.
TEST(TagSet, ALoadReplacesTheTagsWithTheFilesExactly) {
  plat::test::Script script;
  testing_support::TempDir dir;
  tav::CGame game = testing_support::ViewGame();
  game.Initialize(nullptr, std::make_unique<tav::cpgnfile>());
  cpgntags& tags = *game.Get_PGNFile()->Get_PGNTags();
  tags.StoreFormattedRecord("[Annotator \"Old\"]");
  // A value stored through the dialog marks the set changed.
  tav::cdialogs user;
  script.OnModal([](plat::Form& f) {
    f.Find<plat::TextBox>("kTagValue")->SetText("Open");
    f.Find<plat::CommandButton>("kSaveButton")->SetValue(true);
    f.Find<plat::CommandButton>("kDoneButton")->SetValue(true);
  });
  tags.EditTags(user);
  ASSERT_TRUE(tags.Get_Changed());

  const std::string first = dir.file("first.pgn");
  std::ofstream(first, std::ios::binary)
      << "[WhiteElo \"2700\"]\n[event \"Say \\\"hi\\\" C:\\\\\"]\n[Black \"  B  \"]\n"
         "[ECO \"\"]\n\n1. e4 *\n";
  ASSERT_EQ(game.LoadPGNFile(first), 0);
  EXPECT_EQ(Names(tags), (std::vector<std::string>{"Event", "Site", "Date", "Round", "White",
                                                   "Black", "Result", "WhiteElo", "ECO"}));
  EXPECT_EQ(tags.Get_TagValue(std::string("Event")), "Say \"hi\" C:\\");
  EXPECT_EQ(tags.Get_TagValue(std::string("Black")), "  B  ");
  EXPECT_EQ(tags.Get_TagValue(std::string("WhiteElo")), "2700");
  EXPECT_EQ(tags.Get_TagValue(std::string("Annotator")), "");
  EXPECT_EQ(tags.Get_TagIndex("Annotator"), -1);
  EXPECT_EQ(game.Get_PGNFile()->Get_PGNTags(), &tags);
  EXPECT_TRUE(tags.Get_Changed());

  // The next file's tags replace these; a lookup by name finds only its own.
  const std::string second = dir.file("second.pgn");
  std::ofstream(second, std::ios::binary) << "[Annotator \"New\"]\n\n1. d4 *\n";
  ASSERT_EQ(game.LoadPGNFile(second), 0);
  EXPECT_EQ(Names(tags), (std::vector<std::string>{"Event", "Site", "Date", "Round", "White",
                                                   "Black", "Result", "Annotator"}));
  EXPECT_EQ(tags.Get_TagIndex("WhiteElo"), -1);
  EXPECT_EQ(tags.Get_TagIndex("annotator"), 7);
  EXPECT_EQ(tags.Get_TagValue(std::string("Annotator")), "New");
  EXPECT_EQ(tags.Get_TagValue(std::string("Event")), "");
}

}  // namespace
