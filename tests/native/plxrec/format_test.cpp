// The record format: type texts, the empty record, descriptor offsets and trailer, the header
// scramble, a record starting 4 bytes into its block, and the stamp text.
#include <gtest/gtest.h>

#include "plxrec_testing.h"

namespace {

using plxtest::Bytes;

TEST(RecordPrefix, TypeTexts) {
  struct Case {
    const char* text;
    int status;
    const char* field;
  } cases[] = {
      {"  kel   pgn ", 0, "KEL PGN "}, {"kelpgn", 0, "KELPGN  "}, {"ninechars", 123, nullptr},
      {"        ", 123, nullptr},      {"", 123, nullptr},        {"a\tb", 0, "A\tB     "}};
  for (const auto& c : cases) {
    RecordPrefix p{};
    ASSERT_EQ(MakePrefix(&p, c.text, 2), c.status) << c.text;
    if (c.field) {
      EXPECT_EQ(std::string(p.RecordType, 8), c.field);
    }
  }
  RecordPrefix p{};
  ASSERT_EQ(MakePrefix(&p, "kel", 1), 0);
  EXPECT_EQ(std::string(p.Signature, 4), "PLXA");
  EXPECT_EQ(p.Version, 1);
  EXPECT_EQ(p.Segment[0].BlockSize, 32000);
  EXPECT_EQ(p.Segment[1].BlockSize, 0);
  for (uint16_t key : {p.HeaderKeyA, p.HeaderKeyB}) {
    EXPECT_GE(key, 8192);
    EXPECT_LE(key, 32767);
  }
}

TEST(RecordPrefix, ScrambleRoundTripsForEveryKey) {
  RecordPrefix plain{};
  ASSERT_EQ(MakePrefix(&plain, "KELPGN", 2), 0);
  plain.PasswordKey = 0xDEADBEEF;
  plain.Segment[0] = {68, 10, 2, 7, 32000};
  plain.Segment[1] = {78, 500, 1234, 0, -32000};
  auto check = [&](uint16_t a, uint16_t b) {
    RecordPrefix image = plain;
    image.HeaderKeyA = a;
    image.HeaderKeyB = b;
    RecordPrefix expected = image;
    ScramblePrefix(&image);
    ASSERT_EQ(std::memcmp(&image, &expected, 12), 0);  // bytes 0..11 stay plain
    ASSERT_NE(std::memcmp(&image, &expected, sizeof image), 0);
    UnscramblePrefix(&image);
    ASSERT_EQ(std::memcmp(&image, &expected, sizeof image), 0) << a << " " << b;
  };
  for (unsigned k = 8192; k <= 32767; k++) {
    check(static_cast<uint16_t>(k), 12345);
    check(12346, static_cast<uint16_t>(k));
  }
  RecordPrefix image = plain;
  image.HeaderKeyA = 0;
  image.HeaderKeyB = 9999;
  ScramblePrefix(&image);
  RecordPrefix unchanged = plain;
  unchanged.HeaderKeyA = 0;
  unchanged.HeaderKeyB = 9999;
  EXPECT_EQ(std::memcmp(&image, &unchanged, sizeof image), 0);  // a zero key: nothing scrambled
}

// The worked example of docs/record-header-scramble.md, so the document and the code agree.
TEST(RecordPrefix, DocumentedExample) {
  RecordPrefix p{};
  std::memcpy(p.Signature, "PLXA", 4);
  p.Version = 1;
  p.SegmentCount = 1;
  p.HeaderKeyA = 0x2345;
  p.HeaderKeyB = 0x3001;  // odd: the key is HeaderKeyA
  std::memcpy(p.RecordType, "KELPGN  ", 8);
  p.Segment[0] = {68, 8, 2, 0, 32000};
  RecordPrefix image = p;
  ScramblePrefix(&image);
  const auto* w = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(&image) + 12);
  // Group 1, word 0 holds plain word 7 (0) plus 0x2345 * 1 + 0.
  EXPECT_EQ(w[0], 0x2345);
  // Word 1 holds plain word 2 (the type's fifth and sixth letters, "GN") plus its addend.
  uint16_t plain_word2;
  std::memcpy(&plain_word2, p.RecordType + 4, 2);
  EXPECT_EQ(w[1], static_cast<uint16_t>(plain_word2 + 0x2345 * 3 + 0x3C6F));
  // Group 2, word 0 holds descriptor word 5 (DataSize high half, 0) plus 0x2345 * 3 + 0x55AA.
  EXPECT_EQ(w[12], static_cast<uint16_t>(0x2345 * 3 + 0x55AA));
}

class RecordLayout : public plxtest::Library {};

TEST_F(RecordLayout, EmptyTwoSegmentRecordIs72Bytes) {
  int32_t id = Create();
  Bytes b = RecordBytes(id);
  ASSERT_EQ(b.size(), 72u);
  RecordPrefix p{};
  ASSERT_EQ(plx_GetPlxPfx(id, 0, &p), 0);
  EXPECT_EQ(p.Segment[0].StoredOffset, 0u);
  EXPECT_EQ(p.Segment[1].StoredOffset, 0u);
  EXPECT_EQ(std::memcmp(b.data() + 68, b.data() + 8, 4), 0);  // trailer = the key words
  RecordPrefix read{};
  int32_t start = -1;
  ASSERT_EQ(ReadPrefix(b.data(), static_cast<int64_t>(b.size()), &read, &start), 0);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(std::memcmp(&read, &p, sizeof p), 0);
}

TEST_F(RecordLayout, OffsetsAndTrailerFollowTheStoredSizes) {
  int32_t id = Create();
  Bytes data = plxtest::Noise(484);  // 484 data bytes + a 2-entry table = 492 stored bytes
  ASSERT_EQ(plx_ReplaceData(id, 0, data.data(), 484, 1, 0), 0);
  Bytes b = RecordBytes(id);
  RecordPrefix p{};
  plx_GetPlxPfx(id, 0, &p);
  EXPECT_EQ(p.Segment[0].StoredOffset, 0u);
  EXPECT_EQ(p.Segment[1].StoredOffset, 68u);
  EXPECT_EQ(p.Segment[1].StoredSize, 492u);
  ASSERT_EQ(b.size(), 68u + 492u + 4u);
  EXPECT_EQ(std::memcmp(b.data() + 560, b.data() + 8, 4), 0);
  ASSERT_EQ(plx_WriteData(id, 0, 0, "\r\n", 0, 2, 7), 0);  // segment 0 is replaced whole
  plx_GetPlxPfx(id, 0, &p);
  EXPECT_EQ(p.Segment[0].StoredSize, 10u);
  b = RecordBytes(id);
  plx_GetPlxPfx(id, 0, &p);
  EXPECT_EQ(p.Segment[0].StoredOffset, 68u);
  EXPECT_EQ(p.Segment[1].StoredOffset, 78u);
  EXPECT_EQ(ReadAll(id, 1), data);
}

// A segment whose stored area is empty has offset 0 beside one that holds data, whichever of the
// two holds it and whether the other was never filled or emptied later; a stored area lies at 68
// plus the stored areas before it, and the trailer follows the last. Raw data of n bytes stores
// n + 4 * (blocks + 1): 2 bytes store 10, 484 bytes 492. The prefix is read back from the record's
// bytes as well as from the open record.
TEST_F(RecordLayout, AnEmptySegmentHasOffsetZeroBesideAStoredOne) {
  const Bytes data[2] = {plxtest::Noise(2, 5), plxtest::Noise(484)};
  const struct Case {
    const char* what;
    bool filled[2];  // segments given data
    int emptied;     // a segment emptied afterwards; -1: none
    uint32_t offset[2];
    size_t size;  // of the whole record
  } cases[] = {
      {"segment 0 alone", {true, false}, -1, {68, 0}, 68 + 10 + 4},
      {"segment 1 alone", {false, true}, -1, {0, 68}, 68 + 492 + 4},
      {"both", {true, true}, -1, {68, 78}, 68 + 10 + 492 + 4},
      {"segment 1 emptied", {true, true}, 1, {68, 0}, 68 + 10 + 4},
      {"segment 0 emptied", {true, true}, 0, {0, 68}, 68 + 492 + 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t id = Create();
    for (int s : {0, 1})
      if (c.filled[s])
        ASSERT_EQ(
            plx_ReplaceData(id, 0, data[s].data(), static_cast<int32_t>(data[s].size()), s, 0), 0);
    if (c.emptied >= 0) ASSERT_EQ(plx_ReplaceData(id, 0, data[0].data(), 0, c.emptied, 0), 0);
    // The record's bytes are handed out with the prefix written, its offsets made anew.
    const Bytes b = RecordBytes(id);
    ASSERT_EQ(b.size(), c.size);
    RecordPrefix open{};
    ASSERT_EQ(plx_GetPlxPfx(id, 0, &open), 0);
    RecordPrefix stored{};
    ASSERT_EQ(ReadPrefix(b.data(), static_cast<int64_t>(b.size()), &stored, nullptr), 0);
    for (int s : {0, 1}) {
      EXPECT_EQ(open.Segment[s].StoredOffset, c.offset[s]) << s;
      EXPECT_EQ(stored.Segment[s].StoredOffset, c.offset[s]) << s;
      EXPECT_EQ(stored.Segment[s].StoredSize, open.Segment[s].StoredSize) << s;
      const bool holds = c.filled[s] && c.emptied != s;
      if (holds)
        EXPECT_EQ(ReadAll(id, s), data[s]) << s;
      else
        EXPECT_EQ(stored.Segment[s].DataSize, 0u) << s;
    }
    EXPECT_EQ(std::memcmp(b.data() + c.size - 4, b.data() + 8, 4), 0);  // the trailer
    ASSERT_EQ(plx_ReleasePlx(id), 0);
  }
}

TEST_F(RecordLayout, RecordFourBytesIntoItsBlock) {
  int32_t id = Create();
  Bytes data = plxtest::PgnLike(3000);
  ASSERT_EQ(plx_ReplaceData(id, 0, data.data(), 3000, 1, 1), 0);
  Bytes rec = RecordBytes(id);
  intptr_t block = kovAllocMemVar(static_cast<int32_t>(rec.size() + 4 + 10), 0);
  auto* p = static_cast<uint8_t*>(reinterpret_cast<void*>(kovMemVarPtr(block)));
  std::memcpy(p, "ZZZZ", 4);
  std::memcpy(p + 4, rec.data(), rec.size());
  int32_t adopted = 0;
  ASSERT_EQ(plx_HPLXToPlx(block, 0, 0, &adopted), 0);
  EXPECT_EQ(ReadAll(adopted, 1), data);
  intptr_t address = 0;
  int32_t size = 0;
  ASSERT_EQ(plx_PlxPtrAndSize(adopted, 0, &address, &size), 0);
  EXPECT_EQ(address, block + 4);
  EXPECT_EQ(size, static_cast<int32_t>(rec.size()));
  // A change that grows the record moves it into a new block that starts with the record.
  ASSERT_EQ(plx_InsertData(adopted, 0, "xyz", 0, 3, 1, 0), 0);
  ASSERT_EQ(plx_PlxPtrAndSize(adopted, 0, &address, &size), 0);
  Bytes grown = ReadAll(adopted, 1);
  EXPECT_EQ(Bytes(grown.begin() + 3, grown.end()), data);
}

TEST(Stamp, Texts) {
  RecordPrefix p{};
  auto set = [&](int month, int day, int year, int h, int m, int s) {
    p.Stamp[0] = static_cast<uint8_t>(month), p.Stamp[1] = static_cast<uint8_t>(day);
    p.Stamp[2] = static_cast<uint8_t>(year & 0xFF), p.Stamp[3] = static_cast<uint8_t>(year >> 8);
    p.Stamp[4] = static_cast<uint8_t>(h), p.Stamp[5] = static_cast<uint8_t>(m),
    p.Stamp[6] = static_cast<uint8_t>(s);
  };
  char text[21];
  set(10, 2, 2003, 14, 5, 9);
  FormatStamp(&p, text);
  EXPECT_STREQ(text, "10/02/2003 14:05:09L");
  set(12, 12, 2003, 9, 30, 0);
  FormatStamp(&p, text);
  EXPECT_STREQ(text, "12/12/2003 09:30:00L");
  set(123, 1, 99, 0, 0, 0);
  FormatStamp(&p, text);
  EXPECT_STREQ(text, "12/01/0099 00:00:00L");
  StampFromTime(&p, 1792072800);  // 15 October 2026, 14:00:00 UTC
  FormatStamp(&p, text);
  EXPECT_STREQ(text, "10/15/2026 14:00:00L");
}

}  // namespace
