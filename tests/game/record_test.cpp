// The move record, and a move that fills an empty variation cell.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/cmovedetail.h"
#include "game_fixture.h"
#include "support/made_game.h"

namespace gametest {

using tav::cmovedetail;

TEST(MoveRecord, StoresWhatItIsGiven) {
  cmovedetail r;
  for (int i : {0, 1}) {
    EXPECT_EQ(r.Get_MoveSquare(i), "");
    EXPECT_EQ(r.Get_BeforeImage(i), "");
    EXPECT_EQ(r.Get_CastlingFlags(i), "");
    EXPECT_EQ(r.Get_EPSquare(i), "");
  }
  EXPECT_EQ(r.Get_MoveColor(), 0);
  EXPECT_EQ(r.Get_KingStatus(), 0);
  EXPECT_EQ(r.Get_VaryLine(), nullptr);

  r.Let_EPSquare(0, "");
  EXPECT_EQ(r.Get_EPSquare(0), "-");
  r.Let_EPSquare(1, "e6");
  EXPECT_EQ(r.Get_EPSquare(1), "e6");
  r.Let_EPSquare(0, " ");
  EXPECT_EQ(r.Get_EPSquare(0), " ");
  r.Let_CastlingFlags(1, "");
  EXPECT_EQ(r.Get_CastlingFlags(1), "");
  r.Let_Opinion(" !? ");
  EXPECT_EQ(r.Get_Opinion(), " !? ");

  // Indexes other than 0 and 1 read nothing and store nothing.
  r.Let_BeforeImage(0, "a");
  r.Let_BeforeImage(1, "b");
  r.Let_BeforeImage(2, "c");
  r.Let_BeforeImage(-1, "d");
  EXPECT_EQ(r.Get_BeforeImage(0), "a");
  EXPECT_EQ(r.Get_BeforeImage(1), "b");
  EXPECT_EQ(r.Get_BeforeImage(-1), "");
  EXPECT_EQ(r.Get_MoveSquare(2), "");
}

// The untraced setters store what the traced ones do, an empty en passant square as "-", into the
// slot of their own text and index only; a record made new reads as a new one.
TEST(MoveRecord, UntracedSettersAndRenewEndAsTheTracedOnes) {
  struct Case {
    int index;
    std::string value;
    std::string ep;  // the en passant square read back
  };
  for (const Case& c :
       {Case{0, "", "-"}, Case{1, "", "-"}, Case{0, "e3", "e3"}, Case{1, "-", "-"},
        Case{1, "KQkq", "KQkq"}, Case{0, "a long text kept apart", "a long text kept apart"}}) {
    cmovedetail traced, untraced;
    traced.Let_MoveSquare(c.index, c.value);
    untraced.let_move_square(c.index, c.value);
    EXPECT_EQ(untraced.Get_MoveSquare(c.index), traced.Get_MoveSquare(c.index));
    EXPECT_EQ(untraced.Get_MoveSquare(c.index), c.value);
    traced.Let_CastlingFlags(c.index, c.value);
    untraced.let_castling_flags(c.index, c.value);
    EXPECT_EQ(untraced.Get_CastlingFlags(c.index), c.value);
    traced.Let_EPSquare(c.index, c.value);
    untraced.let_ep_square(c.index, c.value);
    EXPECT_EQ(traced.Get_EPSquare(c.index), c.ep);
    EXPECT_EQ(untraced.Get_EPSquare(c.index), c.ep);
    // The other index and the other texts stay empty.
    const int other = 1 - c.index;
    EXPECT_EQ(untraced.Get_MoveSquare(other), "");
    EXPECT_EQ(untraced.Get_CastlingFlags(other), "");
    EXPECT_EQ(untraced.Get_EPSquare(other), "");

    untraced.Let_MoveColor(2);
    untraced.Let_KingStatus(1);
    untraced.Let_PGNMove("Nf3");
    untraced.Let_Comment("a comment");
    untraced.Let_Opinion("!?");
    untraced.Let_PromoteTo("Q");
    untraced.let_before_image(c.index, std::string(64, 'P'));
    untraced.renew();
    const cmovedetail fresh;
    for (int i : {0, 1}) {
      EXPECT_EQ(untraced.Get_MoveSquare(i), fresh.Get_MoveSquare(i));
      EXPECT_EQ(untraced.Get_CastlingFlags(i), fresh.Get_CastlingFlags(i));
      EXPECT_EQ(untraced.Get_EPSquare(i), fresh.Get_EPSquare(i));
      EXPECT_EQ(untraced.Get_BeforeImage(i), fresh.Get_BeforeImage(i));
    }
    EXPECT_EQ(untraced.Get_MoveColor(), 0);
    EXPECT_EQ(untraced.Get_KingStatus(), 0);
    EXPECT_EQ(untraced.Get_PGNMove(), "");
    EXPECT_EQ(untraced.Get_Comment(), "");
    EXPECT_EQ(untraced.Get_Opinion(), "");
    EXPECT_EQ(untraced.Get_PromoteTo(), "");
  }
}

// Texts of every length read back as given, also after being replaced by a shorter or a longer
// one, from a copy of the record, and with bytes that are no letters (a NUL, a high byte).
TEST(MoveRecord, TextsOfEveryLengthReadBackAsGiven) {
  const std::string nul("a\0b", 3);
  const std::vector<std::string> texts = {"",
                                          "x",
                                          "KQkq",
                                          "KQkqx",
                                          "Nbxd7+",
                                          std::string(14, 'c'),
                                          std::string(15, 'c'),
                                          std::string(16, 'c'),
                                          std::string(1000, 'w'),
                                          nul,
                                          "\xE9t\xE9",
                                          "{ a comment with } braces"};
  cmovedetail r;
  for (const std::string& a : texts) {
    for (const std::string& b : texts) {
      SCOPED_TRACE("'" + a + "' then '" + b + "'");
      r.Let_Comment(a);
      r.Let_PGNMove(b);
      r.Let_MoveSquare(1, a);
      EXPECT_EQ(r.Get_Comment(), a);
      EXPECT_EQ(r.Get_PGNMove(), b);
      r.Let_Comment(b);
      r.Let_Opinion(a);
      r.Let_VaryLineKey(b);
      r.Let_PromoteTo(a);
      r.Let_CastlingFlags(0, b);
      cmovedetail copy;
      copy.CopyFrom(&r);
      EXPECT_EQ(copy.Get_Comment(), b);
      EXPECT_EQ(copy.Get_Opinion(), a);
      EXPECT_EQ(copy.Get_VaryLineKey(), b);
      EXPECT_EQ(copy.Get_MoveSquare(1), a);
      EXPECT_EQ(r.Get_PromoteTo(), a);
      EXPECT_EQ(r.Get_CastlingFlags(0), b);
      // A record given its own text keeps it.
      r.Let_Comment(r.Get_Comment());
      EXPECT_EQ(r.Get_Comment(), b);
    }
  }
}

// Board images read back exactly as given: a full board of every man letter and blanks, and texts
// that are not such a board (a wrong length, a letter that is no man, a blank of another kind).
TEST(MoveRecord, BeforeImagesReadBackAsGiven) {
  std::string all = tav::kStartImage;
  all.replace(24, 13, "KQRBNPkqrbnp ");
  const std::string images[] = {
      tav::kStartImage,
      all,
      std::string(64, ' '),
      std::string(64, 'p'),
      std::string(63, ' ') + "K",
      "K" + std::string(63, ' '),
      std::string(63, ' '),
      std::string(65, 'K'),
      std::string(tav::kStartImage).replace(30, 1, "x"),
      std::string(tav::kStartImage).replace(0, 1, "\t"),
      std::string(tav::kStartImage).replace(63, 1, std::string(1, '\0')),
      " ",
  };
  cmovedetail r;
  for (const std::string& image : images) {
    r.Let_BeforeImage(0, image);
    r.Let_BeforeImage(1, std::string(image.rbegin(), image.rend()));
    EXPECT_EQ(r.Get_BeforeImage(0), image);
    EXPECT_EQ(r.Get_BeforeImage(1), std::string(image.rbegin(), image.rend()));
    cmovedetail copy;
    copy.CopyFrom(&r);
    EXPECT_EQ(copy.Get_BeforeImage(0), image);
  }
  r.Let_BeforeImage(0, "");
  EXPECT_EQ(r.Get_BeforeImage(0), "");
  // An empty image after a full board: the board is gone.
  r.Let_BeforeImage(1, tav::kStartImage);
  r.Let_BeforeImage(1, "");
  EXPECT_EQ(r.Get_BeforeImage(1), "");
  cmovedetail copy;
  copy.CopyFrom(&r);
  EXPECT_EQ(copy.Get_BeforeImage(1), "");
}

// The images of a game come a move apart, each a few letters from the one before: every one reads
// back as given, whichever eight letters the move changed (the first and last square, both
// letters that share a byte, squares far apart at once), also next to a text that is no board and
// when the game goes back to an earlier position; records made untraced and traced agree.
TEST(MoveRecord, SuccessiveImagesReadBackAsGiven) {
  const std::string start = tav::kStartImage;
  std::vector<std::string> walk{start};
  for (size_t square : {0, 1, 7, 8, 30, 31, 32, 33, 55, 56, 62, 63}) {
    std::string next = walk.back();
    next[square] = next[square] == ' ' ? 'q' : ' ';
    walk.push_back(next);
  }
  std::string apart = walk.back();
  apart[4] = 'N';
  apart[60] = 'n';
  walk.push_back(apart);
  walk.push_back(std::string(apart).replace(12, 1, "x"));
  walk.push_back(std::string(apart).replace(12, 1, "B"));
  walk.push_back(std::string(apart).replace(40, 1, "\t"));
  walk.push_back(start);
  walk.push_back(walk[3]);
  for (size_t i = 0; i < walk.size(); ++i) {
    const int index = static_cast<int>(i % 2);
    cmovedetail untraced, traced;
    untraced.let_before_image(index, walk[i]);
    traced.Let_BeforeImage(index, walk[i]);
    EXPECT_EQ(untraced.Get_BeforeImage(index), walk[i]) << "image " << i;
    EXPECT_EQ(traced.Get_BeforeImage(index), walk[i]) << "image " << i;
    EXPECT_TRUE(untraced.same_image(index, traced, index)) << "image " << i;
  }
}

// The position after a move packed from the one before and the squares the move wrote reads back
// as the letters given: squares at both ends and both halves of a byte, a man that changes on its
// square; the images packed next start from it. A position before that is no packed board, an
// after that is no board, or a letter that is no man take the general packing, and read back too.
TEST(MoveRecord, AfterImageFromTheWrittenSquaresReadsBackAsGiven) {
  const std::string start = tav::kStartImage;
  auto bits = [](std::initializer_list<int> squares) {
    uint64_t r = 0;
    for (int s : squares) r |= uint64_t{1} << s;
    return r;
  };
  struct Case {
    std::string before;
    std::string after;
    uint64_t written;
  };
  std::string castled = start;  // White castles short: e1 and h1 empty, g1 king, f1 rook
  castled.replace(4, 4, "  RK");
  std::string ends = start;  // the first two and the last two squares change
  ends.replace(0, 2, "  ");
  ends.replace(62, 2, "Qq");
  std::string queened = start;
  queened[11] = 'Q';
  const std::vector<Case> cases{
      {start, castled, bits({4, 5, 6, 7})},
      {start, ends, bits({0, 1, 62, 63})},
      {start, queened, bits({11})},
      {start, start, bits({})},
      {"", castled, bits({4, 5, 6, 7})},
      {std::string(65, 'K'), castled, bits({4, 5, 6, 7})},
      {start, std::string(start).replace(5, 1, "x"), bits({5})},
      {start, std::string(63, ' '), bits({5})},
  };
  for (const Case& c : cases) {
    cmovedetail record;
    record.Let_BeforeImage(1, std::string(65, 'k'));  // held a text that is no board
    record.Let_BeforeImage(0, c.before);
    record.let_after_image(c.after, c.written);
    EXPECT_EQ(record.Get_BeforeImage(1), c.after) << "[" << c.before << "] [" << c.after << "]";
    EXPECT_EQ(record.Get_BeforeImage(0), c.before);
    // Back to the position before it, as a variation that starts there takes it.
    cmovedetail back;
    back.let_before_image(0, c.before);
    EXPECT_EQ(back.Get_BeforeImage(0), c.before) << "[" << c.before << "] [" << c.after << "]";
    // The next move's position before it, and one a square away from it.
    for (size_t square : {size_t{6}, size_t{40}}) {
      std::string next = c.after.size() == 64 ? c.after : start;
      next[square] = 'n';
      cmovedetail following;
      following.let_before_image(0, c.after);
      EXPECT_EQ(following.Get_BeforeImage(0), c.after);
      following.let_before_image(1, next);
      EXPECT_EQ(following.Get_BeforeImage(1), next) << "[" << c.after << "] [" << next << "]";
    }
  }
}

// A record filled in the two calls of a move played untraced reads back as the one the setters
// fill: texts of every length, an empty en passant square as "-", the images before and after,
// both colours, and nothing written across the before and after slots.
TEST(MoveRecord, PlayedInTwoCallsReadsBackAsTheSetters) {
  const std::string start = tav::kStartImage;
  std::string after = start;  // 1. e4: e2 empty, e4 a white pawn
  after[12] = ' ';
  after[28] = 'P';
  std::string black_after = start;  // 1... d5 on a board of Black's turn
  black_after[51] = ' ';
  black_after[35] = 'p';
  struct Case {
    int color;
    std::string from, to, board_before, board_after;
    uint64_t written;
    std::string castling_before, ep_before, castling_after, ep_after;
    std::string promote, comment, opinion, text;
    int king_status;
  };
  const uint64_t e2e4 = (uint64_t{1} << 12) | (uint64_t{1} << 28);
  const uint64_t d7d5 = (uint64_t{1} << 51) | (uint64_t{1} << 35);
  const std::vector<Case> cases{
      {1, "e2", "e4", start, after, e2e4, "KQkq", "", "KQk", "e3", "", "", "", "e4", 0},
      {2, "d7", "d5", start, black_after, d7d5, "Kq", "-", "-", "d6", "Q", "a comment", "!?", "d5+",
       1},
      {1, "E2", "e4", start, after, e2e4, "KQkqXYZ", "e6", "KQkqXYZW", "", "", "", "", "e4#", 2},
  };
  for (const Case& c : cases) {
    cmovedetail setters, played;
    setters.Let_MoveSquare(0, c.from);
    setters.Let_MoveSquare(1, c.to);
    setters.Let_PromoteTo(c.promote);
    setters.Let_BeforeImage(0, c.board_before);
    setters.Let_CastlingFlags(0, c.castling_before);
    setters.Let_EPSquare(0, c.ep_before);
    setters.Let_Opinion(c.opinion);
    setters.Let_Comment(c.comment);
    setters.Let_MoveColor(c.color);
    setters.Let_PGNMove(c.text);
    setters.Let_KingStatus(c.king_status);
    setters.Let_BeforeImage(1, c.board_after);
    setters.Let_CastlingFlags(1, c.castling_after);
    setters.Let_EPSquare(1, c.ep_after);

    played.begin_played(c.from, c.to, c.board_before, c.castling_before, c.ep_before, c.promote,
                        c.comment, c.opinion);
    played.end_played(c.color, c.text, c.king_status, c.board_after, c.written, c.castling_after,
                      c.ep_after);
    const std::string at = "[" + c.from + c.to + "]";
    EXPECT_EQ(played.Get_MoveSquare(0), c.from) << at;
    EXPECT_EQ(played.Get_MoveSquare(1), c.to) << at;
    EXPECT_EQ(played.Get_CastlingFlags(0), c.castling_before) << at;
    EXPECT_EQ(played.Get_CastlingFlags(1), c.castling_after) << at;
    EXPECT_EQ(played.Get_EPSquare(0), c.ep_before.empty() ? "-" : c.ep_before) << at;
    EXPECT_EQ(played.Get_EPSquare(1), c.ep_after.empty() ? "-" : c.ep_after) << at;
    EXPECT_EQ(played.Get_BeforeImage(0), c.board_before) << at;
    EXPECT_EQ(played.Get_BeforeImage(1), c.board_after) << at;
    EXPECT_EQ(played.Get_MoveColor(), c.color) << at;
    EXPECT_EQ(played.Get_KingStatus(), c.king_status) << at;
    EXPECT_EQ(played.Get_PGNMove(), c.text) << at;
    EXPECT_EQ(played.pgn_move_view(), c.text) << at;
    EXPECT_EQ(played.Get_PromoteTo(), c.promote) << at;
    EXPECT_EQ(played.Get_Comment(), c.comment) << at;
    EXPECT_EQ(played.comment_view(), c.comment) << at;
    EXPECT_EQ(played.Get_Opinion(), c.opinion) << at;
    for (int i : {0, 1}) {
      EXPECT_EQ(played.Get_MoveSquare(i), setters.Get_MoveSquare(i)) << at;
      EXPECT_EQ(played.Get_CastlingFlags(i), setters.Get_CastlingFlags(i)) << at;
      EXPECT_EQ(played.Get_EPSquare(i), setters.Get_EPSquare(i)) << at;
      EXPECT_EQ(played.Get_BeforeImage(i), setters.Get_BeforeImage(i)) << at;
    }
  }
}

// Comparing and copying images between records gives what comparing and copying their texts
// gives, for every pair of kinds: packed boards differing on the first or last square only, an
// empty image (also one that held a board before), and texts that are not boards.
TEST(MoveRecord, ImagesCompareAndCopyAsTheirTexts) {
  const std::string start = tav::kStartImage;
  const std::string images[] = {
      start,
      std::string(start).replace(0, 1, " "),
      std::string(start).replace(63, 1, "k"),
      "",
      std::string(63, ' '),
      std::string(65, 'K'),
  };
  for (const std::string& a : images) {
    for (const std::string& b : images) {
      cmovedetail x, y;
      x.Let_BeforeImage(0, start);  // held a board, then a's image
      x.Let_BeforeImage(0, a);
      y.Let_BeforeImage(1, b);
      EXPECT_EQ(x.same_image(0, y, 1), a == b) << "[" << a << "] [" << b << "]";
      EXPECT_EQ(y.same_image(1, x, 0), a == b) << "[" << b << "] [" << a << "]";
      x.copy_image(0, y, 1);
      EXPECT_EQ(x.Get_BeforeImage(0), b) << "[" << a << "] <- [" << b << "]";
      EXPECT_TRUE(x.same_image(0, y, 1));
    }
  }
}

TEST(MoveRecord, CopyLeavesRightsSquaresStatusAndPromotion) {
  tav::CGame game = testing_support::ViewGame();
  game.Initialize(nullptr, std::make_unique<tav::cpgnfile>());
  auto vary = game.CreateGameLine("0001");
  cmovedetail source;
  source.Let_BeforeImage(0, "before");
  source.Let_BeforeImage(1, "after");
  source.Let_MoveSquare(0, "e2");
  source.Let_MoveSquare(1, "e4");
  source.Let_PGNMove("e4");
  source.Let_MoveColor(1);
  source.Let_Comment("c");
  source.Let_Opinion("!");
  source.Let_VaryLine(vary);
  source.Let_VaryLineKey("0001");
  source.Let_CastlingFlags(0, "KQkq");
  source.Let_EPSquare(1, "e3");
  source.Let_KingStatus(1);
  source.Let_PromoteTo("Q");

  cmovedetail target;
  target.Let_CastlingFlags(0, "k");
  target.CopyFrom(nullptr);
  EXPECT_EQ(target.Get_PGNMove(), "");
  target.CopyFrom(&source);
  EXPECT_EQ(target.Get_BeforeImage(0), "before");
  EXPECT_EQ(target.Get_BeforeImage(1), "after");
  EXPECT_EQ(target.Get_MoveSquare(0), "e2");
  EXPECT_EQ(target.Get_MoveSquare(1), "e4");
  EXPECT_EQ(target.Get_PGNMove(), "e4");
  EXPECT_EQ(target.Get_MoveColor(), 1);
  EXPECT_EQ(target.Get_Comment(), "c");
  EXPECT_EQ(target.Get_Opinion(), "!");
  EXPECT_EQ(target.Get_VaryLine(), vary);
  EXPECT_EQ(target.Get_VaryLineKey(), "0001");
  EXPECT_EQ(target.Get_CastlingFlags(0), "k");
  EXPECT_EQ(target.Get_EPSquare(1), "");
  EXPECT_EQ(target.Get_KingStatus(), 0);
  EXPECT_EQ(target.Get_PromoteTo(), "");
}

// A copy from a record without comment, annotation or variation empties the target's, and still
// keeps the target's own rights, squares and promotion, long texts among them.
TEST(MoveRecord, CopyFromAPlainMoveEmptiesCommentAndVariation) {
  tav::CGame game = testing_support::ViewGame();
  game.Initialize(nullptr, std::make_unique<tav::cpgnfile>());
  auto vary = game.CreateGameLine("0001");
  const std::string rights = "KQkq and then some";
  cmovedetail source;
  source.Let_MoveSquare(0, "g1");
  source.Let_MoveSquare(1, "f3");
  source.Let_PGNMove("Nf3");

  cmovedetail target;
  target.Let_MoveSquare(0, "a square name that is long");
  target.Let_BeforeImage(1, "not a board");
  target.Let_Comment("a comment");
  target.Let_Opinion("!!");
  target.Let_VaryLine(vary);
  target.Let_VaryLineKey("0001");
  target.Let_PromoteTo("N");
  target.Let_CastlingFlags(1, rights);
  target.Let_EPSquare(0, "an en passant text");
  target.CopyFrom(&source);
  EXPECT_EQ(target.Get_MoveSquare(0), "g1");
  EXPECT_EQ(target.Get_MoveSquare(1), "f3");
  EXPECT_EQ(target.Get_BeforeImage(1), "");
  EXPECT_EQ(target.Get_Comment(), "");
  EXPECT_EQ(target.Get_Opinion(), "");
  EXPECT_EQ(target.Get_VaryLine(), nullptr);
  EXPECT_EQ(target.Get_VaryLineKey(), "");
  EXPECT_EQ(target.Get_PromoteTo(), "N");
  EXPECT_EQ(target.Get_CastlingFlags(1), rights);
  EXPECT_EQ(target.Get_EPSquare(0), "an en passant text");
  // The same record copied back: the line and key come back, the rights stay.
  source.Let_VaryLine(vary);
  source.Let_VaryLineKey("0001");
  target.CopyFrom(&source);
  EXPECT_EQ(target.Get_VaryLine(), vary);
  EXPECT_EQ(target.Get_VaryLineKey(), "0001");
  EXPECT_EQ(target.Get_CastlingFlags(1), rights);
}

// After 1. e4, an empty variation cell on e4 takes 1. d4: the variation gets its own line with a
// new key, starting where e4 started, and becomes the current line.
TEST_F(GameTest, MoveIntoAnEmptyVariationMakesItsLine) {
  ASSERT_EQ(Play("e2", "e4"), 0);
  tav::cmovelist& list = *line->Get_MoveList();
  list.Let_GridRows(3);
  auto placeholder = std::make_shared<cmovedetail>();
  for (int i : {0, 1}) {
    placeholder->Let_BeforeImage(i, tav::kStartImage);
    placeholder->Let_CastlingFlags(i, "KQkq");
  }
  placeholder->Let_Comment("the queen's pawn");
  list.Get_MoveCell(2, 0)->Let_CellType(tav::kCellNumber);
  list.Get_MoveCell(2, 0)->Let_Text("--->1.");
  list.Get_MoveCell(2, 1)->Let_CellType(tav::kCellVariation);
  list.Get_MoveCell(2, 1)->Let_Text("???");
  list.Get_MoveCell(2, 1)->Let_MoveDetail(placeholder);
  list.SelectCell(2, 1);
  EXPECT_EQ(Board(), tav::kStartImage);

  ASSERT_EQ(Play("d2", "d4"), 0);
  ASSERT_EQ(game->Get_GameLines(), 2);
  auto vary = game->Get_GameLine(2);
  EXPECT_EQ(game->Get_CurrentGameLine(), vary);
  EXPECT_EQ(vary->Get_GamelineKey(), "0001");
  EXPECT_EQ(vary->Get_FirstMoveNumber(), 1);
  EXPECT_EQ(vary->Get_FirstMoveColor(), 1);
  EXPECT_EQ(vary->Get_BackLine(), line);
  EXPECT_EQ(vary->Get_Comment(), "the queen's pawn");
  auto record = list.Get_MoveCell(2, 1)->Get_MoveDetail();
  EXPECT_EQ(record->Get_VaryLine(), vary);
  EXPECT_EQ(vary->Get_MoveList()->Get_MoveCell(1, 1)->Get_MoveDetail(), record);  // shared
  EXPECT_EQ(vary->Get_MoveList()->Get_MoveCell(0, 0)->Get_Text(), "[Back]");
  EXPECT_EQ(vary->Get_BoardImage(), record->Get_BeforeImage(1));
  EXPECT_EQ(line->Get_SaveBuffer(0, 0, 1), "e4 ({the queen's pawn} d4)");

  // Up from the variation's start leads back to the main line.
  vary->Get_MoveList()->SelectCell(0, 0);
  EXPECT_EQ(game->Get_CurrentGameLine(), line);
  // Deleting the main line takes the variation with it.
  game->ClearGame();
  EXPECT_EQ(vary->Get_Board(), nullptr);
  vary.reset();
  line.reset();
  EXPECT_EQ(record->Get_VaryLine(), nullptr);
}

}  // namespace gametest
