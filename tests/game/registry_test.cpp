// The game's registry of lines: keys, creation, selection, deletion and clearing.
#include <gtest/gtest.h>

#include "files/cpgnfile.h"
#include "game/CGame.h"
#include "game/cgameline.h"
#include "game/cmovecell.h"
#include "game/cmovelist.h"
#include "support/made_game.h"

namespace gametest {

using tav::CGame;
using tav::cgameline;

// Makes the first cell of a line a variation cell leading to another line.
static void LinkVariation(cgameline& from, const std::shared_ptr<cgameline>& to) {
  auto* cell = from.Get_MoveList()->Get_MoveCell(1, 1);
  auto record = std::make_shared<tav::cmovedetail>();
  record->Let_VaryLine(to);
  cell->Let_CellType(tav::kCellVariation);
  cell->Let_Text("d4");
  cell->Let_MoveDetail(record);
}

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { game.Initialize(nullptr, std::make_unique<tav::cpgnfile>()); }
  std::shared_ptr<cgameline> Add(const std::string& key) { return game.CreateGameLine(key); }
  CGame game = testing_support::ViewGame();
};

TEST_F(RegistryTest, KeysRiseAcrossClearingAndSkipKeysInUse) {
  EXPECT_EQ(game.Get_UniqueKey(), "0001");
  EXPECT_EQ(game.Get_UniqueKey(), "0002");
  game.ClearGame();
  EXPECT_EQ(game.Get_UniqueKey(), "0003");

  CGame other = testing_support::ViewGame();
  other.Initialize(nullptr, std::make_unique<tav::cpgnfile>());
  other.CreateGameLine("0001");
  other.CreateGameLine("0002");
  EXPECT_EQ(other.Get_UniqueKey(), "0003");
  EXPECT_EQ(other.key_counter(), 3);
}

TEST_F(RegistryTest, KeysWrapAfter9999) {
  std::string key;
  for (int i = 0; i < 9999; ++i) key = game.Get_UniqueKey();
  EXPECT_EQ(key, "9999");
  EXPECT_EQ(game.Get_UniqueKey(), "0000");
  EXPECT_EQ(game.Get_UniqueKey(), "0001");
}

TEST_F(RegistryTest, KeyLookupIsExact) {
  auto main = Add("MAIN");
  EXPECT_EQ(game.GamelineKeyToObject("MAIN"), main);
  EXPECT_EQ(game.GamelineKeyToObject("Main"), nullptr);
  EXPECT_EQ(game.GamelineKeyToObject(" MAIN"), nullptr);
}

// The first line holding a key answers for it, through deletions, key changes and clearing.
TEST_F(RegistryTest, KeyLookupFollowsTheLines) {
  auto main = Add("MAIN");
  auto first = Add("0007");
  auto second = Add("0007");
  auto third = Add("0009");
  EXPECT_EQ(game.GamelineKeyToObject("0007"), first);
  EXPECT_EQ(game.GamelineKeyToObject("0009"), third);

  game.DeleteGameLine(first.get());
  EXPECT_EQ(game.GamelineKeyToObject("0007"), second);
  EXPECT_EQ(game.GamelineKeyToObject("0009"), third);
  EXPECT_EQ(third->Get_Index(), 3);

  second->Let_GamelineKey("0008");
  EXPECT_EQ(game.GamelineKeyToObject("0007"), nullptr);
  EXPECT_EQ(game.GamelineKeyToObject("0008"), second);
  third->Let_GamelineKey("0008");
  EXPECT_EQ(game.GamelineKeyToObject("0008"), second);
  main->Let_GamelineKey("0008");
  EXPECT_EQ(game.GamelineKeyToObject("0008"), main);
  EXPECT_EQ(game.GamelineKeyToObject("MAIN"), nullptr);
  // A key in use is never handed out again, whichever line took it last.
  for (int i = 0; i < 9; ++i) EXPECT_NE(game.Get_UniqueKey(), "0008");

  auto late = Add("0010");
  EXPECT_EQ(game.GamelineKeyToObject("0010"), late);
  game.ClearGame();
  EXPECT_EQ(game.GamelineKeyToObject("0008"), nullptr);
  EXPECT_EQ(game.GamelineKeyToObject("0010"), nullptr);
}

TEST_F(RegistryTest, FirstLineBecomesCurrent) {
  EXPECT_EQ(game.Get_CurrentGameLine(), nullptr);
  EXPECT_FALSE(game.has_current_line());
  auto first = Add("MAIN");
  EXPECT_EQ(game.Get_CurrentGameLine(), first);
  EXPECT_TRUE(game.has_current_line());
  Add("0001");
  EXPECT_EQ(game.Get_CurrentGameLine(), first);
  EXPECT_EQ(game.Get_GameLines(), 2);
  EXPECT_EQ(game.Get_GameLine(0), nullptr);
  EXPECT_EQ(game.Get_GameLine(3), nullptr);
  EXPECT_EQ(game.Get_GameLine(-1), nullptr);
}

TEST_F(RegistryTest, SelectionOutsideTheLinesKeepsTheCurrentLine) {
  Add("MAIN");
  auto second = Add("0001");
  game.SelectGameLine(2);
  EXPECT_EQ(game.Get_CurrentGameLine(), second);
  game.SelectGameLine(0);
  EXPECT_EQ(game.Get_CurrentGameLine(), second);
  game.SelectGameLine(3);
  EXPECT_EQ(game.Get_CurrentGameLine(), second);
}

class DeletionTest : public RegistryTest, public ::testing::WithParamInterface<int> {};

// Of lines 1 to 5, line 2 goes: the lines behind it move down with their parts intact, and the
// current line follows its line (or is none when it was the deleted one).
TEST_P(DeletionTest, LinesBehindMoveDownAndKeepTheirParts) {
  std::vector<std::shared_ptr<cgameline>> lines;
  lines.push_back(Add("MAIN"));
  for (int i = 1; i < 5; ++i) lines.push_back(Add(game.Get_UniqueKey()));
  lines[4]->Let_Man("e4", "Q");
  const int current = GetParam();
  game.SelectGameLine(current);
  auto* board5 = lines[4]->Get_Board();

  game.DeleteGameLine(lines[1].get());

  EXPECT_EQ(game.Get_GameLines(), 4);
  EXPECT_EQ(lines[1]->Get_Board(), nullptr);  // freed
  for (int i : {2, 3, 4}) {
    EXPECT_EQ(game.Get_GameLine(i), lines[static_cast<size_t>(i)]);
    EXPECT_EQ(lines[static_cast<size_t>(i)]->Get_Index(), i);
    EXPECT_NE(lines[static_cast<size_t>(i)]->Get_MoveList(), nullptr);
    EXPECT_NE(lines[static_cast<size_t>(i)]->Get_MoveExecutor(), nullptr);
  }
  EXPECT_EQ(lines[4]->Get_Board(), board5);
  EXPECT_EQ(lines[4]->Get_Man("e4"), "Q");
  if (current == 2)
    EXPECT_EQ(game.Get_CurrentGameLine(), nullptr);
  else
    EXPECT_EQ(game.Get_CurrentGameLine(), lines[static_cast<size_t>(current - 1)]);
  // Asked without a copy of the line, the game answers as the line it gives.
  EXPECT_EQ(game.has_current_line(), current != 2);
  game.ClearGame();
  EXPECT_FALSE(game.has_current_line());
}

INSTANTIATE_TEST_SUITE_P(Current, DeletionTest, ::testing::Values(1, 2, 4));

TEST_F(RegistryTest, DeletingALineDeletesItsVariationsFirst) {
  auto main = Add("MAIN");
  auto parent = Add("0001");
  auto child = Add("0002");
  auto grandchild = Add("0003");
  auto other = Add("0004");
  // parent holds a variation leading to child, child one leading to grandchild.
  LinkVariation(*parent, child);
  LinkVariation(*child, grandchild);
  game.SelectGameLine(5);

  game.DeleteGameLine(parent.get());

  EXPECT_EQ(game.Get_GameLines(), 2);
  EXPECT_EQ(game.Get_GameLine(1), main);
  EXPECT_EQ(game.Get_GameLine(2), other);
  EXPECT_EQ(other->Get_Index(), 2);
  EXPECT_EQ(game.Get_CurrentGameLine(), other);
  EXPECT_EQ(child->Get_Board(), nullptr);
  EXPECT_EQ(grandchild->Get_Board(), nullptr);
}

class TreeDeletionTest : public RegistryTest, public ::testing::WithParamInterface<int> {};

// Lines 1 to 7, where 2 holds a variation leading to 4 and 4 one leading to 6: deleting 2 takes
// 2, 4 and 6, and the lines between and behind them (3, 5, 7) close up in their order as 2, 3 and
// 4, found by place and by key. The current line follows its line, or is none when it went.
TEST_P(TreeDeletionTest, LinesBetweenAndBehindCloseUpInTheirOrder) {
  std::vector<std::shared_ptr<cgameline>> lines{nullptr, Add("MAIN")};
  for (int i = 2; i <= 7; ++i) lines.push_back(Add(game.Get_UniqueKey()));
  LinkVariation(*lines[2], lines[4]);
  LinkVariation(*lines[4], lines[6]);
  const int current = GetParam();
  game.SelectGameLine(current);

  game.DeleteGameLine(lines[2].get());

  ASSERT_EQ(game.Get_GameLines(), 4);
  const int kept[] = {1, 3, 5, 7};
  for (int place = 1; place <= 4; ++place) {
    const auto& line = lines[static_cast<size_t>(kept[place - 1])];
    EXPECT_EQ(game.Get_GameLine(place), line) << place;
    EXPECT_EQ(line->Get_Index(), place);
    EXPECT_EQ(game.GamelineKeyToObject(line->Get_GamelineKey()), line);
    EXPECT_NE(line->Get_Board(), nullptr);
  }
  for (int gone : {2, 4, 6}) {
    EXPECT_EQ(lines[static_cast<size_t>(gone)]->Get_Board(), nullptr) << gone;
    EXPECT_EQ(game.GamelineKeyToObject(lines[static_cast<size_t>(gone)]->Get_GamelineKey()),
              nullptr);
  }
  EXPECT_EQ(game.Get_GameLine(5), nullptr);
  if (current % 2 == 0)
    EXPECT_EQ(game.Get_CurrentGameLine(), nullptr);
  else
    EXPECT_EQ(game.Get_CurrentGameLine(), lines[static_cast<size_t>(current)]);
  // A line made next takes the place behind them.
  auto next = Add(game.Get_UniqueKey());
  EXPECT_EQ(next->Get_Index(), 5);
  EXPECT_EQ(game.Get_GameLine(5), next);
}

INSTANTIATE_TEST_SUITE_P(Current, TreeDeletionTest, ::testing::Values(1, 3, 4, 5, 7));

TEST_F(RegistryTest, DeletingTheLastLineFreesOnlyIt) {
  auto first = Add("MAIN");
  auto last = Add("0001");
  game.DeleteGameLine(last.get());
  EXPECT_EQ(game.Get_GameLines(), 1);
  EXPECT_NE(first->Get_Board(), nullptr);
  EXPECT_EQ(game.Get_CurrentGameLine(), first);
}

TEST_F(RegistryTest, ClearingLeavesNoLine) {
  Add("MAIN");
  Add("0001");
  game.ClearGame();
  EXPECT_EQ(game.Get_GameLines(), 0);
  EXPECT_EQ(game.Get_CurrentGameLine(), nullptr);
  EXPECT_EQ(game.Get_GameLine(1), nullptr);
  auto again = Add("MAIN");
  EXPECT_EQ(game.Get_CurrentGameLine(), again);
}

TEST_F(RegistryTest, ARecordOutlivingItsVariationLineReadsNone) {
  Add("MAIN");
  auto vary = Add("0001");
  auto record = std::make_shared<tav::cmovedetail>();
  record->Let_VaryLine(vary);
  game.DeleteGameLine(vary.get());
  vary.reset();
  EXPECT_EQ(record->Get_VaryLine(), nullptr);
}

}  // namespace gametest
