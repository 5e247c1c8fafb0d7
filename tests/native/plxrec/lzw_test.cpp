// The LZW block coder: golden bytes, packet widths, the 257-code and dictionary-reset boundaries,
// block sizes at the edges, and corrupt streams.
#include <gtest/gtest.h>

#include <vector>

#include "plxrec_testing.h"

namespace {

using plxtest::Bytes;

class Lzw : public ::testing::Test {
 protected:
  std::vector<uint8_t> tables = std::vector<uint8_t>(PLX_CODER_TABLES);
  std::vector<uint8_t> coded = std::vector<uint8_t>(PLX_CODED_BUFFER);

  int16_t Encode(const Bytes& plain) {
    return LzwEncode(tables.data(), plain.data(), static_cast<int32_t>(plain.size()), coded.data());
  }
  Bytes Coded(int16_t length) { return Bytes(coded.begin(), coded.begin() + length); }
  int Decode(const Bytes& block, size_t m, Bytes& out) {
    out.assign(m, 0xEE);
    return LzwDecode(tables.data(), block.data(), static_cast<int32_t>(block.size()),
                     static_cast<int32_t>(m), out.data());
  }
  // Encodes (when that pays) and checks the bytes against the reference packing; decodes the
  // reference packing either way and expects the data back.
  void RoundTrip(const Bytes& plain) {
    auto ref = plxtest::ReferenceCodes(plain);
    Bytes packed = plxtest::Pack(ref.codes, plain.size());
    int16_t r = Encode(plain);
    if (packed.size() > plain.size()) {
      EXPECT_EQ(r, PLX_LZW_NOT_SMALLER);
    } else {
      ASSERT_EQ(r, static_cast<int16_t>(packed.size()));
      EXPECT_EQ(Coded(r), packed);
    }
    Bytes out;
    ASSERT_EQ(Decode(packed, plain.size(), out), 0);
    EXPECT_EQ(out, plain);
  }
};

TEST_F(Lzw, GoldenBlocks) {
  EXPECT_EQ(Encode(plxtest::AsBytes("abc")), PLX_LZW_NOT_SMALLER);  // 3 literals, 6 bytes
  EXPECT_EQ(Encode(plxtest::AsBytes("ABABABA")), 7);                // 65 66 256 258: not above 7
  ASSERT_EQ(Encode(plxtest::AsBytes("ABABABABABABABAB")), 10);
  EXPECT_EQ(Coded(10), (Bytes{0x10, 0x00, 0x41, 0x84, 0x00, 0x14, 0x18, 0x90, 0xE0, 0x40}));
  EXPECT_EQ(Encode(Bytes(32, 'a')), 11);
  EXPECT_EQ(plxtest::ReferenceCodes(Bytes(32, 'a')).codes,
            (std::vector<uint16_t>{97, 256, 257, 258, 259, 260, 261, 258}));
  EXPECT_EQ(plxtest::ReferenceCodes(plxtest::AsBytes("ABABABABABABABAB")).codes,
            (std::vector<uint16_t>{65, 66, 256, 258, 257, 260, 259}));
  Bytes out;
  ASSERT_EQ(Decode(Coded(11), 32, out), 0);  // the last coded block is still in the buffer
  EXPECT_EQ(out, Bytes(32, 'a'));
}

TEST_F(Lzw, TinyAndEdgeSizedBlocks) {
  for (const char* s : {"a", "ab", "abc", "aaa", "aba"}) RoundTrip(plxtest::AsBytes(s));
  RoundTrip(plxtest::PgnLike(32000));
  RoundTrip(plxtest::PgnLike(32767));
  RoundTrip(Bytes(32767, 'z'));
  RoundTrip(plxtest::Noise(32767));  // -14 from the encoder; the long stream still decodes
  EXPECT_EQ(Encode(plxtest::Noise(32767)), PLX_LZW_NOT_SMALLER);
}

// Finds a prefix of `source` whose code stream has exactly 257 codes, ending the way asked.
Bytes With257Codes(const Bytes& source, bool new_pair_last) {
  for (size_t n = 257; n <= source.size(); n++) {
    Bytes prefix(source.begin(), source.begin() + static_cast<long>(n));
    auto ref = plxtest::ReferenceCodes(prefix);
    if (ref.codes.size() == 257 && ref.last_step_new_pair == new_pair_last) return prefix;
    if (ref.codes.size() > 257) break;
  }
  return {};
}

TEST_F(Lzw, SecondPacketStartsAt512WithTenBits) {
  Bytes source = plxtest::Letters(4000, 4);
  for (bool new_pair_last : {true, false}) {
    Bytes plain = With257Codes(source, new_pair_last);
    ASSERT_FALSE(plain.empty()) << new_pair_last;
    int16_t r = Encode(plain);
    ASSERT_GT(r, 0);
    // 2-byte length, one 9-bit packet of 256 codes (288 bytes), one code of 10 bits (2 bytes).
    EXPECT_EQ(r, 2 + 288 + 2);
    RoundTrip(plain);
  }
  // Literal 0..255 then 0 again: 257 literals; the last two codes straddle the packet end.
  Bytes literals(257);
  for (int i = 0; i < 257; i++) literals[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  RoundTrip(literals);
}

TEST_F(Lzw, DictionaryStartsAfreshAt8192) {
  Bytes plain = plxtest::Letters(32767, 16);
  auto ref = plxtest::ReferenceCodes(plain);
  ASSERT_GT(ref.codes.size(), 7936u + 256u);  // a 32nd packet exists and starts at 256 again
  RoundTrip(plain);
  // Around the very boundary: the stream ends with its 7936th, 7937th and 7938th code.
  for (size_t want : {size_t{7936}, size_t{7937}, size_t{7938}}) {
    size_t n = 1;
    for (size_t lo = 1, hi = plain.size(); lo <= hi;) {
      size_t mid = (lo + hi) / 2;
      size_t count =
          plxtest::ReferenceCodes(Bytes(plain.begin(), plain.begin() + static_cast<long>(mid)))
              .codes.size();
      if (count >= want) {
        n = mid;
        hi = mid - 1;
      } else {
        lo = mid + 1;
      }
    }
    RoundTrip(Bytes(plain.begin(), plain.begin() + static_cast<long>(n)));
  }
}

TEST_F(Lzw, DecodingStopsAtTheWantedLength) {
  Bytes plain = plxtest::AsBytes("ABABABABABABABAB");
  Bytes packed = plxtest::Pack(plxtest::ReferenceCodes(plain).codes, plain.size());
  for (size_t m : {size_t{1}, size_t{5}, size_t{9}, size_t{16}}) {
    Bytes out;
    ASSERT_EQ(Decode(packed, m, out), 0);
    EXPECT_EQ(out, Bytes(plain.begin(), plain.begin() + static_cast<long>(m)));
  }
}

TEST_F(Lzw, CorruptStreamsAreRefused) {
  Bytes out;
  // First code 300 names an entry that does not exist yet.
  EXPECT_EQ(Decode(plxtest::Pack({300}, 5), 5, out), -1);
  // A code equal to the next code would chain to itself.
  EXPECT_EQ(Decode(plxtest::Pack({65, 257}, 5), 5, out), -1);
  // The stream ends before the data does.
  Bytes plain = plxtest::PgnLike(1000);
  Bytes packed = plxtest::Pack(plxtest::ReferenceCodes(plain).codes, plain.size());
  EXPECT_EQ(Decode(Bytes(packed.begin(), packed.end() - 3), plain.size(), out), -1);
  EXPECT_EQ(Decode(Bytes(packed.begin(), packed.begin() + 2), 10, out), -1);
  // Garbage of every kind ends with an answer and never runs out of bounds. A stream starts with
  // its two length bytes and then a nine-bit code, low bits first; an empty dictionary knows only
  // the 256 single bytes, so a first code above 255 is refused, and one below is the first byte.
  int refused = 0;
  for (uint32_t seed = 1; seed < 200; seed++) {
    Bytes junk = plxtest::Noise(40 + seed * 7, seed);
    const unsigned first = junk[2] | ((junk[3] & 1u) << 8);
    const int status = Decode(junk, 5000, out);
    ASSERT_TRUE(status == 0 || status == -1) << "seed " << seed << ": " << status;
    if (first > 255) {
      EXPECT_EQ(status, -1) << "seed " << seed << ": first code " << first;
    } else if (status == 0) {
      EXPECT_EQ(out[0], first) << "seed " << seed;
    }
    if (status != 0) ++refused;
  }
  EXPECT_GT(refused, 0);
}

}  // namespace
