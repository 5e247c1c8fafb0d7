/*
 * Checks how a font object turns a face name into what is drawn. Letters become chess figures only
 * under the chess face, and other requested names are matched, ignoring case, to a known face or a
 * fallback. Holders of one shared font learn of changes through subscriptions.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QString>

#include "platform/services/font.h"
#include "platform/services/vbtypes.h"

namespace {

TEST(ChessCases, MapsTheTwelveLettersToTheFigures) {
  QString figures = plat::ChessCasesText("kqrbnplwtvmo");
  // Stops here on a wrong length, so at(i) below stays in range.
  ASSERT_EQ(figures.size(), 12);
  // The letter order is the code point order: k at 0 gives 0x2654, o at 11 gives 0x265F.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(figures.at(i).unicode(), 0x2654 + i) << i;
  EXPECT_EQ(plat::ChessCasesText("KQRBNPLWTVMO"), figures);
  // Other characters stay: digits, blanks, line breaks.
  EXPECT_EQ(plat::ChessCasesText("a1 \r\n"), QString("a1 \r\n"));
}

TEST(Font, DisplayTextMapsOnlyForTheChessFont) {
  auto chess = plat::Font::New("chess CASES", 24);
  EXPECT_TRUE(chess->IsChessCases());
  EXPECT_EQ(chess->DisplayText("q").at(0).unicode(), 0x2655);
  auto courier = plat::Font::New("Courier New", 12);
  EXPECT_EQ(courier->DisplayText("q"), QString("q"));
}

TEST(Font, FacesMapToInstalledFamilies) {
  struct Case {
    const char* name;
    const char* family;
  } cases[] = {
      {"Courier New", "Liberation Mono"}, {"Arial", "Liberation Sans"}, {"Chess Cases", "Symbola"}};
  for (const Case& c : cases) {
    // QFontInfo reports the family Qt really matched, so this needs those families installed.
    QFontInfo info(plat::Font::New(c.name, 12)->ToQFont());
    EXPECT_EQ(info.family(), QString(c.family)) << c.name;
  }
}

TEST(Font, OfferedIgnoresCaseAndBlanks) {
  EXPECT_TRUE(plat::FontOffered("courier new"));
  EXPECT_TRUE(plat::FontOffered(" ARIAL "));
  EXPECT_TRUE(plat::FontOffered("Chess Cases"));
  EXPECT_TRUE(plat::FontOffered("dejavu sans"));
  EXPECT_FALSE(plat::FontOffered("No Such Face Anywhere"));
  EXPECT_FALSE(plat::FontOffered(""));
  EXPECT_EQ(plat::Font::New("courier NEW")->ActualName(), "Courier New");
  EXPECT_EQ(plat::Font::New("Nothing Like It")->ActualName(), "MS Sans Serif");
}

TEST(Font, SharedObjectNotifiesEveryHolderAndRefusesBadSizes) {
  auto font = plat::Font::New("Courier New", 12);
  int a = 0, b = 0;
  int ida = font->Subscribe([&] { ++a; });
  font->Subscribe([&] { ++b; });
  font->SetName("Chess Cases");
  font->SetSize(18);
  font->Unsubscribe(ida);
  font->SetBold(true);
  // Name and size reached a; it unsubscribed before the bold change, which only b counted.
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 3);
  EXPECT_THROW(font->SetSize(0), plat::Error);
  EXPECT_THROW(font->SetSize(-3), plat::Error);
  // A refused size leaves the earlier 18 in place.
  EXPECT_FLOAT_EQ(font->Size(), 18);
}

}  // namespace
