// A whole game dropped move by move through the game: castling on both wings, an en passant
// capture, a promotion, checks and a mate. After every move the board, castling rights, en passant
// square and king status are checked; after the mate the main line carries the result.
#include "game/cgamemove.h"
#include "game_fixture.h"

namespace gametest {

struct FixtureMove {
  const char* from;
  const char* to;
  const char* text;
  const char* castling;
  const char* ep;
  int status;
  const char*
      extra;  // a rook's castling move "h1f1", a pawn taken en passant "-f5", a promotion "=Q"
};

constexpr FixtureMove kGame[] = {
    {"e2", "e4", "e4", "KQkq", "e3", 0, ""},
    {"b7", "b6", "b6", "KQkq", "-", 0, ""},
    {"e4", "e5", "e5", "KQkq", "-", 0, ""},
    {"f7", "f5", "f5", "KQkq", "f6", 0, ""},
    {"e5", "f6", "exf6 e.p.", "KQkq", "-", 0, "-f5"},
    {"c8", "b7", "Bb7", "KQkq", "-", 0, ""},
    {"f6", "g7", "fxg7", "KQkq", "-", 0, ""},
    {"b8", "c6", "Nc6", "KQkq", "-", 0, ""},
    {"g7", "h8", "gxh8=Q", "KQq", "-", 0, "=Q"},
    {"e7", "e6", "e6", "KQq", "-", 0, ""},
    {"g1", "f3", "Nf3", "KQq", "-", 0, ""},
    {"d8", "e7", "Qe7", "KQq", "-", 0, ""},
    {"f1", "b5", "Bb5", "KQq", "-", 0, ""},
    {"e8", "c8", "O-O-O", "KQ", "-", 0, "a8d8"},
    {"e1", "g1", "O-O", "-", "-", 0, "h1f1"},
    {"c6", "e5", "Ne5", "-", "-", 0, ""},
    {"b5", "d7", "Bxd7+", "-", "-", 1, ""},
    {"c8", "b8", "Kb8", "-", "-", 0, ""},
    {"d2", "d3", "d3", "-", "-", 0, ""},
    {"e5", "f3", "Nxf3+", "-", "-", 1, ""},
    {"g1", "h1", "Kh1", "-", "-", 0, ""},
    {"e7", "h4", "Qh4", "-", "-", 0, ""},
    {"a2", "a3", "a3", "-", "-", 0, ""},
    {"h4", "h2", "Qxh2#", "-", "-", 2, ""},
};

TEST_F(GameTest, FixtureGamePlayedMoveByMove) {
  std::string expected = tav::kStartImage;
  auto at = [](const std::string& square) {
    return static_cast<size_t>((square[1] - '1') * 8 + (square[0] - 'a'));
  };
  int ply = 0;
  std::string shown;
  AnswerPromotion(0, &shown);
  for (const FixtureMove& m : kGame) {
    SCOPED_TRACE(std::string("ply ") + std::to_string(++ply) + " " + m.text);
    std::string man = game->Get_Man(m.from);
    game->ManMoved(m.from, man, m.to, game->Get_Man(m.to));

    expected[at(m.to)] = expected[at(m.from)];
    expected[at(m.from)] = ' ';
    std::string extra = m.extra;
    if (extra.size() == 4) {
      expected[at(extra.substr(2))] = expected[at(extra.substr(0, 2))];
      expected[at(extra.substr(0, 2))] = ' ';
    } else if (extra.size() == 3 && extra[0] == '-') {
      expected[at(extra.substr(1))] = ' ';
    } else if (extra.size() == 2 && extra[0] == '=') {
      expected[at(m.to)] = ply % 2 ? extra[1] : static_cast<char>(extra[1] + 32);
    }

    ASSERT_EQ(line->Get_MoveExecutor()->Get_PGNMove(), m.text);
    EXPECT_EQ(game->Get_BoardImage(), expected);
    EXPECT_EQ(line->Get_CastlingFlags(), m.castling);
    EXPECT_EQ(line->Get_EPSquare(), m.ep);
    EXPECT_EQ(line->Get_MoveExecutor()->Get_KingStatus(), m.status);
  }
  EXPECT_EQ(line->Get_Result(), "0-1");
  tav::cmovelist& list = *line->Get_MoveList();
  EXPECT_EQ(list.Get_Result(), "0-1");
  EXPECT_EQ(list.Get_MoveCell(12, 2)->Get_Text(), "Qxh2#");
  EXPECT_EQ(list.Get_MoveCell(13, 1)->Get_CellType(), tav::kCellResult);
  EXPECT_EQ(list.Get_MoveCell(13, 1)->Get_Text(), "0-1");
  EXPECT_EQ(line->Get_SaveBuffer(0, 0, 1),
            "e4 b6 e5 f5 exf6 Bb7 fxg7 Nc6 gxh8=Q e6 Nf3 Qe7 Bb5 O-O-O O-O Ne5 Bxd7 Kb8 d3 "
            "Nxf3 Kh1 Qh4 a3 Qxh2 0-1");
  EXPECT_TRUE(game->Get_Changed());
  EXPECT_EQ(shown, "qrbn");  // the white men of the chess font
  EXPECT_EQ(script.ModalForms(), std::vector<std::string>{"fpromote"});
  EXPECT_TRUE(script.MsgBoxes().empty());
}

}  // namespace gametest
