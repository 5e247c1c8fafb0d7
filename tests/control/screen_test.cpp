// The control as a user sees it after a few moves made with the mouse; the picture goes to
// control_ruy_lopez.png in the test's working folder (the build tree), to be looked at.
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <string>
#include <vector>

#include "control_fixture.h"

namespace tav::testing {
namespace {

using ScreenTest = ControlFixture;

TEST_F(ScreenTest, PlaysTheExchangeRuyLopezByDraggingAndRendersTheControl) {
  // The chess font as Brevalt sets it: "Chess Cases" draws White's men with k q r b n p and Black's
  // with l w t v m o.
  table->Get_ChessFont()->Get_Font()->SetName("Chess Cases");
  table->Get_ChessFont()->Let_FontString("kqrbnplwtvmo");
  show();
  start_play();
  drag_moves("e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5c6");
  // Ranks 1 to 8, files a to h.
  EXPECT_EQ(image(), std::string("RNBQK  R") + "PPPP PPP" + "     N  " + "    P   " + "    p   " +
                         "p B     " + " ppp ppp" + "r bqkbnr");
  EXPECT_EQ(cell(1, 1), "e4");
  EXPECT_EQ(cell(3, 2), "a6");
  EXPECT_EQ(cell(4, 1), "Bxc6");
  EXPECT_EQ(ctl->Get_kMoveGrid().TextMatrix(4, 1), "Bxc6");
  EXPECT_EQ(table->Get_TblTaken()->captured_text(2),
            table->Get_ChessFont()->Get_FontCharacter("n"));
  EXPECT_EQ(ctl->Get_kTakenLabel()[1].Caption(), table->Get_TblTaken()->captured_text(2));
  EXPECT_EQ(square("c6").Caption(), table->Get_ChessFont()->Get_FontCharacter("B"));
  QPixmap picture = ctl->surface().Widget()->grab();
  EXPECT_FALSE(picture.isNull());
  EXPECT_TRUE(picture.save("control_ruy_lopez.png"));
}

// What a change of the chess font shows at once: a new face on the board's squares at once
// (they share the chess font); a new glyph string from the next drawing of the men; the chess box
// and the captured men in the new face from the next write of their man size.
TEST_F(ScreenTest, ANewChessFontShowsOnTheBoardAtOnce) {
  show();
  start_play();
  QApplication::processEvents();
  const auto shot = [](plat::Label& label) {
    QApplication::processEvents();
    return label.Widget()->grab().toImage();
  };
  const QImage e1_letters = shot(square("e1"));
  const QImage box_letters = shot(ctl->Get_kBoxLabel()[0]);
  std::string name = "Chess Cases";
  ctl->Let_ChessFontName(name);
  ASSERT_EQ(ctl->Get_ChessFontName(), "Chess Cases");
  const QImage e1_face = shot(square("e1"));
  EXPECT_NE(e1_face, e1_letters);
  EXPECT_EQ(square("e1").Caption(), "K");
  std::string glyphs = "kqrbnplwtvmo";
  ctl->Let_ChessFontString(glyphs);
  EXPECT_EQ(square("e1").Caption(), "K");
  // The next drawing of the men takes the glyph string.
  game->SetStartingPosition();
  EXPECT_EQ(square("e1").Caption(), "k");
  EXPECT_EQ(square("e8").Caption(), "l");
  EXPECT_NE(shot(square("e8")), shot(square("e1")));
  table->Get_TblBox()->Let_ManSize(18);
  EXPECT_NE(shot(ctl->Get_kBoxLabel()[0]), box_letters);
  EXPECT_EQ(ctl->Get_kBoxLabel()[0].Font()->Name(), "Chess Cases");
}

// A host sets the glyph string through the control's property, in UTF-8 as every text of the
// control: each man takes the character at his place in "KQRBNPkqrbnp", whatever its length in
// bytes (one to four; a byte that starts no character counts as one), on the board, in the
// captured row and in the chess box; the property reads back as it was set.
TEST_F(ScreenTest, TheGlyphStringIsTakenCharacterByCharacter) {
  struct Case {
    const char* name;
    std::vector<std::string> glyphs;  // for K Q R B N P k q r b n p
  };
  const Case cases[] = {
      {"the chess figures U+2654 to U+265F",
       {"\u2654", "\u2655", "\u2656", "\u2657", "\u2658", "\u2659", "\u265A", "\u265B", "\u265C",
        "\u265D", "\u265E", "\u265F"}},
      {"characters of one to four bytes and a lone byte",
       {"A", "\u00E9", "\u20AC", "\U0001F600", "\xFF", "b", "\u00DF", "\u2013", "\U0001D11E",
        "\xC3", "z", "\u0436"}},
  };
  // Where a man of each kind stands at the start, in the order of the glyph string.
  const char* const kSquares[] = {"e1", "d1", "a1", "c1", "b1", "a2",
                                  "e8", "d8", "a8", "c8", "b8", "a7"};
  show();
  std::string face = "DejaVu Sans";
  ctl->Let_ChessFontName(face);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    for (const std::string& g : c.glyphs) text += g;
    ctl->Let_ChessFontString(text);
    EXPECT_EQ(ctl->Get_ChessFontString(), text);
    game->SetStartingPosition();
    for (size_t i = 0; i < c.glyphs.size(); ++i)
      EXPECT_EQ(square(kSquares[i]).Caption(), c.glyphs[i]) << kSquares[i];
    // A black pawn taken shows in Black's captured row, a white one in White's.
    game->Let_GameMode(kelgmPlay);
    drag_moves("e2e4 d7d5 e4d5 d8d5");
    EXPECT_EQ(table->Get_TblTaken()->captured_text(kColorBlack), "\r\n" + c.glyphs[11]);
    EXPECT_EQ(table->Get_TblTaken()->captured_text(kColorWhite), "\r\n" + c.glyphs[5]);
    // The chess box of the set-up shows the twelve men.
    game->Let_GameMode(kelgmSetup);
    table->Get_TblBox()->Let_ManSize(18);
    for (int16_t i = 0; i < 12; ++i) {
      const size_t man = std::string("KQRBNPkqrbnp").find(box_man(i).Tag());
      ASSERT_LT(man, c.glyphs.size()) << i;
      EXPECT_EQ(box_man(i).Caption(), c.glyphs[man]) << i;
    }
    game->Let_GameMode(kelgmPlay);
  }
}

// "((code))" in the glyph string a host sets: 128 to 159 name the characters of the Western code
// page (Windows-1252) and show as such; each code is one man's glyph, also where its byte and the
// next would read as one UTF-8 character (195 and 169).
TEST_F(ScreenTest, CodesOfTheWesternCodePageShowTheirCharacters) {
  show();
  std::string text = "((128))((150))((159))((195))((169))((255))kqrbnp";
  ctl->Let_ChessFontString(text);
  game->SetStartingPosition();
  struct Case {
    const char* square;
    const char* caption;
  } const cases[] = {{"e1", "\u20AC"}, {"d1", "\u2013"}, {"a1", "\u0178"}, {"c1", "\xC3"},
                     {"b1", "\xA9"},   {"h2", "\xFF"},   {"e8", "k"},      {"a7", "p"}};
  for (const Case& c : cases) EXPECT_EQ(square(c.square).Caption(), c.caption) << c.square;
}

}  // namespace
}  // namespace tav::testing
