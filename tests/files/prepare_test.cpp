// The loader's text stage: the tag section, the movetext on one line, the allowed bytes, the
// layout, and the cutting of variations into one buffer per game line.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dialogs/cdialogs.h"
#include "files/cpgnload.h"
#include "files/kel.h"
#include "platform/services/msgbox.h"
#include "platform/testing/script.h"

namespace {

using tav::cpgnload;
namespace kel = tav::kel;

cpgnload::prepared_text Prepare(const std::string& text, int expect = 0) {
  cpgnload::prepared_text out;
  EXPECT_EQ(cpgnload::prepare_text(text, out, nullptr), expect) << text;
  return out;
}

std::vector<std::string> Buffers(const std::string& movetext) {
  std::vector<std::string> buffers;
  EXPECT_EQ(cpgnload::build_gameline_buffers(movetext, buffers), 0) << movetext;
  return buffers;
}

TEST(Prepare, LineEndsOfEveryKindBecomeBlanks) {
  for (const char* end : {"\r\n", "\n", "\r"}) {
    const std::string e(end);
    auto p =
        Prepare("[Event \"A\"]" + e + "[Site \"B\"]" + e + e + "1. e4 e5" + e + "2. Nf3 *" + e);
    ASSERT_EQ(p.tags.size(), 2u);
    EXPECT_EQ(p.tags[1].name, "Site");
    EXPECT_EQ(p.tags[1].value, "B");
    // Every line end is one blank per character, inside the movetext.
    EXPECT_EQ(p.movetext, "1. e4 e5" + std::string(e.size(), ' ') + "2. Nf3 *") << e.size();
  }
}

TEST(Prepare, TagValuesAreQuotedStringsWithEscapes) {
  auto p = Prepare(
      "[Event \"a (b) ; {c} [d] e\"]\n[White \"say \\\"hi\\\" \\\\ back\"]\n[Black \"\"]\n"
      "[Annotator \"x\"] [Round \"3\"]\n1. e4 *");
  ASSERT_EQ(p.tags.size(), 5u);
  EXPECT_EQ(p.tags[0].value, "a (b) ; {c} [d] e");
  EXPECT_EQ(p.tags[1].value, "say \"hi\" \\ back");
  EXPECT_EQ(p.tags[2].value, "");
  EXPECT_EQ(p.tags[4].name, "Round");
  EXPECT_EQ(p.movetext, "1. e4 *");
}

TEST(Prepare, NamesKeepTheirBytes) {
  const std::string latin1 = "Nimzowitsch, Aron \xE9\xFC";  // Latin-1 e acute, u umlaut
  const std::string utf8 =
      "R\xC3\xA9ti, Richard \xC5\x81\xC3\xB3";  // UTF-8 e acute, L stroke, o acute
  auto p = Prepare("\xEF\xBB\xBF[White \"" + latin1 + "\"]\r\n[Black \"" + utf8 +
                   "\"]\r\n\r\n1. e4 {caf\xC3\xA9} *");
  ASSERT_EQ(p.tags.size(), 2u);
  EXPECT_EQ(p.tags[0].value, latin1);
  EXPECT_EQ(p.tags[1].value, utf8);
  EXPECT_EQ(p.movetext, "1. e4  {caf\xC3\xA9}  *");
}

TEST(Prepare, RefusedTexts) {
  Prepare("", 1);
  Prepare("      ", 1);
  Prepare("\r\n\r\n  \n", 1);
  Prepare("1. e4 \x01 e5", 1);
  Prepare(std::string("1. e4 \0 e5", 10), 1);
  Prepare("1. e4 \x7F", 1);
  // Only the first 1000 bytes are judged.
  Prepare("{" + std::string(1000, 'x') + "} 1. e4 \x01", 0);
  Prepare("1. e4 e5 <x> ~ | \\ _ \t *", 0);
}

// Every byte value at the start, the middle and the end of a sample, and in its last bytes
// short of a word of eight: TAB, LF and CR, the printing characters from 32 to 126 and every byte
// above 127 are allowed; the other control characters and DEL are not.
TEST(Prepare, EveryByteIsJudgedWhereverItStands) {
  for (int byte = 0; byte < 256; ++byte) {
    const bool allowed = byte == 9 || byte == 10 || byte == 13 || (byte >= 32 && byte != 127);
    for (const size_t at : {0u, 5u, 7u, 8u, 15u, 16u, 18u}) {
      std::string sample(19, 'a');
      sample[at] = static_cast<char>(byte);
      EXPECT_EQ(cpgnload::is_text_file(sample), allowed) << byte << " at " << at;
    }
  }
  // A word with an allowed byte outside 32 to 126 does not hide a refused one after it.
  EXPECT_FALSE(
      cpgnload::is_text_file("ab\tcd\x01"
                             "zfgh"));
  EXPECT_FALSE(
      cpgnload::is_text_file("ab\xC3\xA9"
                             "d\x7F"
                             "zfgh"));
  EXPECT_TRUE(
      cpgnload::is_text_file("ab\r\ncd\xC3\xA9"
                             "zfgh ~"));
  EXPECT_TRUE(cpgnload::is_text_file(""));
}

TEST(Prepare, TagPairWithoutItsBracketShowsMajorError) {
  plat::test::Script script;
  tav::cdialogs user;
  cpgnload::prepared_text out;
  EXPECT_EQ(cpgnload::prepare_text("[Event \"x\"]\n[Site \"y\n1. e4 *", out, &user), 1);
  ASSERT_EQ(script.MsgBoxes().size(), 1u);
  EXPECT_EQ(script.MsgBoxes()[0].text, "Major error");
  EXPECT_EQ(script.MsgBoxes()[0].title, "PGN File Error");
  // A malformed pair that has its bracket is read as far as it.
  auto p = Prepare("[Site y z]\n1. e4 *");
  ASSERT_EQ(p.tags.size(), 1u);
  EXPECT_EQ(p.tags[0].name, "Site");
  EXPECT_EQ(p.tags[0].value, "y z");
}

TEST(Prepare, SemicolonCommentsPercentLinesAndTheNextGame) {
  // A ";" comment ends at its line end; braces inside it are blanked.
  EXPECT_EQ(Prepare("1. e4 ; best } { move\n1... e5 *").movetext,
            "1. e4  { best     move}  1... e5 *");
  EXPECT_EQ(Prepare("1. e4 {a;b} e5").movetext, "1. e4  {a;b}  e5");
  EXPECT_EQ(Prepare("1. e4 ; x").movetext, "1. e4  { x}");
  // "%" at the start of a line drops the line; elsewhere it stays.
  EXPECT_EQ(Prepare("% escape (e4\n1. e4 %x *").movetext, "1. e4 %x *");
  // A second game's tag section ends the first game, also right after a comment.
  EXPECT_EQ(Prepare("1. e4 {[%clk 0:01]} e5 1-0\n\n[Event \"2\"]\n1. d4 *").movetext,
            "1. e4  {[%clk 0:01]}  e5 1-0");
  // "$" is kept only where it begins a numeric annotation.
  EXPECT_EQ(Prepare("1. e4$1 $[0002]$ e5 {$[0003]$}").movetext, "1. e4 $1  [0002]  e5  {$[0003]$}");
}

TEST(Prepare, FileLayout) {
  EXPECT_EQ(cpgnload::file_type("1. e4 e5"), 1);
  EXPECT_EQ(cpgnload::file_type("1. e4 e5\r\n"), 1);
  EXPECT_EQ(cpgnload::file_type("1. e4\r\ne5\r\n"), 0);
  EXPECT_EQ(cpgnload::file_type("1. e4\ne5\n"), 1);
}

TEST(Buffers, CutLevelByLevel) {
  auto b = Buffers("1. e4 (1. d4 d5 (1... Nf6)) e5 (1... c5) 2. Nf3");
  ASSERT_EQ(b.size(), 4u);
  EXPECT_EQ(b[0], "1. e4 $[0002]$ e5 $[0003]$ 2. Nf3");
  EXPECT_EQ(b[1], "1. d4 d5 $[0004]$");
  EXPECT_EQ(b[2], "1... c5");
  EXPECT_EQ(b[3], "1... Nf6");
  EXPECT_EQ(cpgnload::buffer_key(1), "MAIN");
  EXPECT_EQ(cpgnload::buffer_key(2), "0002");
  EXPECT_EQ(cpgnload::buffer_key(9999), "9999");
  EXPECT_EQ(cpgnload::buffer_key(10000), "0000");
}

TEST(Buffers, CommentsUnbalancedAndEmptyVariations) {
  // Every buffer is trimmed, the main line's alone too.
  EXPECT_EQ(Buffers("  1. e4 e5  "), std::vector<std::string>{"1. e4 e5"});
  EXPECT_EQ(Buffers("  1. e4 ( 1. d4 ) e5  "),
            (std::vector<std::string>{"1. e4 $[0002]$ e5", "1. d4"}));
  EXPECT_EQ(Buffers("1. e4 {see (a)} e5"), std::vector<std::string>{"1. e4 {see (a)} e5"});
  EXPECT_EQ(Buffers("1. e4 {x} (1. d4) e5"),
            (std::vector<std::string>{"1. e4 {x} $[0002]$ e5", "1. d4"}));
  // A "(" without its ")" leaves the rest of the text as it is, balanced pairs after it too.
  EXPECT_EQ(Buffers("1. e4 (1. d4 e5"), std::vector<std::string>{"1. e4 (1. d4 e5"});
  EXPECT_EQ(Buffers("1. e4 (a) e5 (1. d4 (x) e5"),
            (std::vector<std::string>{"1. e4 $[0002]$ e5 (1. d4 (x) e5", "a"}));
  EXPECT_EQ(Buffers("1. e4 ) e5"), std::vector<std::string>{"1. e4 ) e5"});
  EXPECT_EQ(Buffers("1. e4 () e5"), (std::vector<std::string>{"1. e4 $[0002]$ e5", ""}));
}

TEST(Buffers, LimitsOfCountAndDepth) {
  std::vector<std::string> b;
  auto nested = [](int depth) {
    std::string s = "1. e4";
    for (int i = 0; i < depth; ++i) s += " (1. d4";
    for (int i = 0; i < depth; ++i) s += ")";
    return s;
  };
  EXPECT_EQ(cpgnload::build_gameline_buffers(nested(256), b), 0);
  EXPECT_EQ(b.size(), 257u);
  EXPECT_EQ(cpgnload::build_gameline_buffers(nested(257), b), 1);
  EXPECT_EQ(cpgnload::build_gameline_buffers(nested(300), b), 1);
  auto flat = [](int count) {
    std::string s = "1. e4";
    for (int i = 0; i < count; ++i) s += " (1. d4)";
    return s;
  };
  EXPECT_EQ(cpgnload::build_gameline_buffers(flat(9999), b), 0);
  EXPECT_EQ(b.size(), 10000u);
  EXPECT_EQ(cpgnload::build_gameline_buffers(flat(10000), b), 1);
}

// A KEL header as the writer makes it: n, then m patterns of five bytes with m at position n + 1.
std::string KelHeader(int n, int m, const std::string& pattern) {
  std::string body;
  for (int i = 0; i < m; ++i) body += pattern;
  body[static_cast<size_t>(n - 1)] = static_cast<char>(m);
  return std::string(1, static_cast<char>(n)) + body;
}

TEST(Kel, HeaderIsSkipped) {
  for (auto [n, m] :
       {std::pair{10, 20}, std::pair{50, 200}, std::pair{50, 20}, std::pair{10, 200}}) {
    const std::string header = KelHeader(n, m, "\x01\xFFxyz");
    ASSERT_EQ(header.size(), static_cast<size_t>(5 * m + 1));
    EXPECT_EQ(kel::do_kel_header(header + "[Event \"K\"] 1. e4 *"), "[Event \"K\"] 1. e4 *")
        << n << " " << m;
    EXPECT_EQ(kel::do_kel_header(header), "");
    // A header cut short, or pointing past the data, gives nothing.
    EXPECT_EQ(kel::do_kel_header(header.substr(0, header.size() - 1)), "");
  }
  EXPECT_EQ(kel::do_kel_header(""), "");
  EXPECT_EQ(kel::do_kel_header(std::string(1, '\x40') + "short"), "");
}

// The writer's header for given draws, at each edge of n and m: the bytes made by hand above, so
// that the header written is the header the reader skips.
TEST(Kel, HeaderWrittenIsTheHeaderRead) {
  for (auto [n, m] :
       {std::pair{10, 20}, std::pair{50, 200}, std::pair{50, 20}, std::pair{10, 200}}) {
    const std::string pattern = "\x01\xFFxyz";
    std::vector<int32_t> draws{n};
    for (char c : pattern) draws.push_back(static_cast<unsigned char>(c));
    draws.push_back(m);
    std::vector<std::pair<int32_t, int32_t>> asked;
    const std::string header = kel::make_kel_header([&](int32_t lowest, int32_t highest) {
      asked.emplace_back(lowest, highest);
      return draws[asked.size() - 1];
    });
    EXPECT_EQ(header, KelHeader(n, m, pattern)) << n << " " << m;
    // n from 10 to 50, the five pattern bytes from 1 to 255 (none 0), then m from 20 to 200.
    const std::vector<std::pair<int32_t, int32_t>> ranges{{10, 50}, {1, 255}, {1, 255}, {1, 255},
                                                          {1, 255}, {1, 255}, {20, 200}};
    EXPECT_EQ(asked, ranges);
    EXPECT_EQ(kel::do_kel_header(header + "1. d4 *"), "1. d4 *") << n << " " << m;
  }
}

TEST(Fen, TagIsCheckedBeforeTheGameIsReplaced) {
  struct Case {
    const char* fen;
    bool ok;
    int color;
  };
  for (const Case& c :
       {Case{"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", true, 2},
        Case{"4k3/8/8/8/8/8/8/4K3 w - -", true, 1}, Case{"4k3/8/8/8/8/8/8/4K3 x - - 0 1", false, 1},
        Case{"4k3/8/8/8/8/8/4K3 w - - 0 1", false, 1},
        Case{"4k3/8/8/8/8/8/8/4K4 w - - 0 1", false, 1},
        Case{"4k3/8/8/8/8/8/8/4X3 w - - 0 1", false, 1}, Case{"4k3/8/8/8/8/8/8/4K3", false, 1},
        // The last rank or the first one square short; digits outside 1 to 8.
        Case{"4k3/8/8/8/8/8/8/4K2 b - - 0 1", false, 1},
        Case{"4k2/8/8/8/8/8/8/4K3 b - - 0 1", false, 1},
        Case{"4k3/8/8/8/8/8/8/4K2p b - - 0 1", true, 2},
        Case{"4k3/80/8/8/8/8/8/4K3 w - - 0 1", false, 1},
        Case{"4k3/8/8/8/8/8/8/4K3/ w - - 0 1", false, 1},
        // The colour is the whole field, one small letter; a board of nine full ranks.
        Case{"4k3/8/8/8/8/8/8/4K3 wx - - 0 1", false, 1},
        Case{"4k3/8/8/8/8/8/8/4K3 white - - 0 1", false, 1},
        Case{"4k3/8/8/8/8/8/8/4K3 bx - - 0 1", false, 1},
        Case{"4k3/8/8/8/8/8/8/4K3 black - - 0 1", false, 1},
        Case{"8/4k3/8/8/8/8/8/8/4K3 w - - 0 1", false, 1},
        Case{"4k3/8/8/8/8/8/8/4K3/8 b - - 0 1", false, 1}}) {
    cpgnload::prepared_text p;
    p.tags.push_back({"FEN", c.fen});
    int32_t color = 0;
    EXPECT_EQ(cpgnload::check_fen(p, color), c.ok) << c.fen;
    if (c.ok) {
      EXPECT_EQ(color, c.color) << c.fen;
    }
  }
}

}  // namespace
