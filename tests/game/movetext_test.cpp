// The movetext a game line writes in the import, export and KEL formats.
#include "game/cfen.h"
#include "game/cmovedetail.h"
#include "game_fixture.h"
#include "support/made_game.h"

namespace gametest {

using tav::cmovedetail;
using tav::cmovelist;

class MovetextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.Initialize(nullptr, std::make_unique<tav::cpgnfile>());
    main = game.CreateGameLine("MAIN");
  }

  static std::shared_ptr<cmovedetail> Record(const std::string& move,
                                             const std::string& opinion = "",
                                             const std::string& comment = "") {
    auto r = std::make_shared<cmovedetail>();
    r->Let_PGNMove(move);
    r->Let_Opinion(opinion);
    r->Let_Comment(comment);
    return r;
  }

  static void Cell(cmovelist& list, int row, int col, int type, const std::string& text,
                   std::shared_ptr<cmovedetail> record = nullptr) {
    auto* cell = list.Get_MoveCell(row, col);
    ASSERT_NE(cell, nullptr);
    cell->Let_CellType(type);
    cell->Let_Text(text);
    cell->Let_MoveDetail(record);
  }

  static void Move(cmovelist& list, int row, int col, const std::shared_ptr<cmovedetail>& r) {
    Cell(list, row, col, tav::kCellMove, r->Get_PGNMove() + r->Get_Opinion(), r);
  }

  // The worked example: 1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0, a comment on White's second
  // move, "!" on White's third and the variation 3... g6 4. Qf3 in place of Black's third.
  void WorkedExample() {
    using namespace tav;
    cmovelist& list = *main->Get_MoveList();
    list.Let_GridRows(6);
    Cell(list, 1, 0, kCellNumber, "1.");
    Move(list, 1, 1, Record("e4"));
    Move(list, 1, 2, Record("e5"));
    Cell(list, 2, 0, kCellNumber, "2.");
    Move(list, 2, 1, Record("Qh5", "", "early queen"));
    Move(list, 2, 2, Record("Nc6"));
    Cell(list, 3, 0, kCellNumber, "3.");
    Move(list, 3, 1, Record("Bc4", "!"));
    Move(list, 3, 2, Record("Nf6"));
    vary = game.CreateGameLine("0001");
    auto first = Record("g6");
    first->Let_VaryLine(vary);
    first->Let_VaryLineKey("0001");
    Cell(list, 4, 0, kCellNumber, "--->3.");
    Cell(list, 4, 1, kCellGap, "...");
    Cell(list, 4, 2, kCellVariation, "g6", first);
    Cell(list, 5, 0, kCellNumber, "4.");
    Move(list, 5, 1, Record("Qxf7#"));
    Cell(list, 5, 2, kCellResult, "1-0");

    cmovelist& vlist = *vary->Get_MoveList();
    vlist.Let_GridRows(3);
    Cell(vlist, 1, 0, kCellNumber, "3.");
    Cell(vlist, 1, 1, kCellGap, "...");
    Move(vlist, 1, 2, first);
    Cell(vlist, 2, 0, kCellNumber, "4.");
    Move(vlist, 2, 1, Record("Qf3"));
  }

  tav::CGame game = testing_support::ViewGame();
  std::shared_ptr<tav::cgameline> main;
  std::shared_ptr<tav::cgameline> vary;
};

TEST_F(MovetextTest, WorkedExampleInAllThreeFormats) {
  WorkedExample();
  bool complete = true;
  EXPECT_EQ(main->Get_SaveBuffer(0, 0, 0, &complete),
            "\r\n1. e4 e5\r\n2. Qh5 {early queen} Nc6\r\n3. Bc4! Nf6\r\n( \r\n3. ... g6\r\n"
            "4. Qf3\r\n)\r\n4. Qxf7# \r\n1-0");
  EXPECT_TRUE(complete);
  const std::string export_text = "e4 e5 Qh5 {early queen} Nc6 Bc4! Nf6 (g6 Qf3) Qxf7 1-0";
  EXPECT_EQ(main->Get_SaveBuffer(0, 0, 1), export_text);
  EXPECT_EQ(main->Get_SaveBuffer(0, 0, 2), export_text);
  EXPECT_EQ(main->Get_SaveBuffer(0, 0, 3), "");
  EXPECT_EQ(main->Get_SaveBuffer(0, 0, -1), "");
}

// A variation whose line the game no longer holds is left out, and the text says it is incomplete;
// the moves after it are still written.
TEST_F(MovetextTest, MissingVariationIsSkippedAndReported) {
  WorkedExample();
  auto stray = std::make_shared<tav::cgameline>();  // a line the game does not hold
  main->Get_MoveList()->Get_MoveCell(4, 2)->Get_MoveDetail()->Let_VaryLine(stray);
  bool complete = true;
  EXPECT_EQ(main->Get_SaveBuffer(0, 0, 1, &complete),
            "e4 e5 Qh5 {early queen} Nc6 Bc4! Nf6 Qxf7 1-0");
  EXPECT_FALSE(complete);

  complete = true;
  main->Get_MoveList()->Get_MoveCell(4, 2)->Get_MoveDetail()->Let_VaryLine(nullptr);
  EXPECT_EQ(main->Get_SaveBuffer(0, 0, 0, &complete),
            "\r\n1. e4 e5\r\n2. Qh5 {early queen} Nc6\r\n3. Bc4! Nf6\r\n4. Qxf7# \r\n1-0");
  EXPECT_FALSE(complete);
}

TEST_F(MovetextTest, DeletedVariationLineIsReportedMissing) {
  WorkedExample();
  game.DeleteGameLine(vary.get());
  vary.reset();
  bool complete = true;
  EXPECT_EQ(main->Get_SaveBuffer(0, 0, 1, &complete),
            "e4 e5 Qh5 {early queen} Nc6 Bc4! Nf6 Qxf7 1-0");
  EXPECT_FALSE(complete);
}

// A variation whose key names the line it stands in (a damaged key): the line is never written
// inside itself. The variation is left out as a missing one is, the rest is written, and the text
// says it is incomplete; so for the main line and for a variation line, in every format.
TEST_F(MovetextTest, AVariationNamingItsOwnLineIsLeftOutAndReported) {
  const std::string without_variation[] = {
      "\r\n1. e4 e5\r\n2. Qh5 {early queen} Nc6\r\n3. Bc4! Nf6\r\n4. Qxf7# \r\n1-0",
      "e4 e5 Qh5 {early queen} Nc6 Bc4! Nf6 Qxf7 1-0"};
  const std::string with_variation[] = {
      "\r\n1. e4 e5\r\n2. Qh5 {early queen} Nc6\r\n3. Bc4! Nf6\r\n( \r\n3. ... g6\r\n"
      "4. Qf3\r\n)\r\n4. Qxf7# \r\n1-0",
      "e4 e5 Qh5 {early queen} Nc6 Bc4! Nf6 (g6 Qf3) Qxf7 1-0"};
  for (const bool in_main : {true, false}) {
    SCOPED_TRACE(in_main ? "the main line" : "a variation line");
    WorkedExample();
    std::shared_ptr<cmovedetail> record;
    if (in_main) {
      // Black's third move: its variation names the main line.
      record = main->Get_MoveList()->Get_MoveCell(4, 2)->Get_MoveDetail();
      record->Let_VaryLineKey(main->Get_GamelineKey());
      record->Let_VaryLine(main);
    } else {
      // White's fourth move of the variation gets a variation of its own that names its line.
      cmovelist& vlist = *vary->Get_MoveList();
      vlist.Let_GridRows(4);
      record = Record("Qe2");
      record->Let_VaryLineKey(vary->Get_GamelineKey());
      record->Let_VaryLine(vary);
      Cell(vlist, 3, 0, tav::kCellNumber, "--->4.");
      Cell(vlist, 3, 1, tav::kCellVariation, "Qe2", record);
    }
    const std::string* expected = in_main ? without_variation : with_variation;
    for (int format : {0, 1, 2}) {
      bool complete = true;
      EXPECT_EQ(main->Get_SaveBuffer(0, 0, format, &complete), expected[format == 0 ? 0 : 1])
          << format;
      EXPECT_FALSE(complete) << format;
    }
    // Taken away before the game is cleared: deleting a line whose variation names it would
    // delete it again without end.
    record->Let_VaryLine(nullptr);
    game.ClearGame();
    main = game.CreateGameLine("MAIN");
  }
}

TEST_F(MovetextTest, ClosingBraceInACommentIsWrittenSafely) {
  WorkedExample();
  main->Let_Comment("{opening} line");
  main->Get_MoveList()->Get_MoveCell(1, 1)->Get_MoveDetail()->Let_Comment("best } by test");
  std::string text = main->Get_SaveBuffer(0, 0, 1);
  EXPECT_EQ(text.substr(0, 40), "{{opening) line} e4 {best ) by test} e5 ");
  EXPECT_EQ(main->Get_SaveBuffer(0, 0, 0).substr(0, 22), "\r\n{{opening) line}\r\n1.");
}

TEST_F(MovetextTest, HeaderRowOnlyGivesNothing) {
  main->Get_MoveList()->Let_GridRows(1);
  for (int format : {0, 1, 2}) EXPECT_EQ(main->Get_SaveBuffer(0, 0, format), "");
}

TEST_F(MovetextTest, CheckMarksAndAnnotations) {
  cmovelist& list = *main->Get_MoveList();
  list.Let_GridRows(3);
  Cell(list, 1, 0, tav::kCellNumber, "1.");
  Move(list, 1, 1, Record("Qh5+", "!"));
  Move(list, 1, 2, Record("Kd7+#"));
  Cell(list, 2, 0, tav::kCellNumber, "2.");
  Move(list, 2, 1, Record("Qf7++", "", "   "));
  EXPECT_EQ(main->Get_SaveBuffer(0, 0, 0), "\r\n1. Qh5+! Kd7+#\r\n2. Qf7++");
  EXPECT_EQ(main->Get_SaveBuffer(0, 0, 1), "Qh5! Kd7 Qf7");
}

TEST_F(MovetextTest, LineStartingWithBlack) {
  cmovelist& list = *main->Get_MoveList();
  main->Let_FirstMoveColor(2);
  main->Let_FirstMoveNumber(23);
  list.InitFirstRow();
  Move(list, 1, 2, Record("Kg7"));
  EXPECT_EQ(main->Get_SaveBuffer(0, 0, 0), "\r\n23. ... Kg7");
  EXPECT_EQ(main->Get_SaveBuffer(0, 0, 1), "Kg7");
}

}  // namespace gametest
