// Segment data: the 70000-byte layouts and block tables for raw and compressed storage, ranges,
// changes of raw and compressed data, the compression switch, and bad stored areas.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "plxrec_testing.h"

namespace {

using plxtest::Bytes;
using plxtest::Entry;

class Segments : public plxtest::Library {
 protected:
  // The stored area of a segment and its block table, from the record's bytes.
  struct Stored {
    Bytes area;
    std::vector<int32_t> table;
  };
  Stored StoredArea(int32_t id, int segment) {
    Bytes rec = RecordBytes(id);
    SegmentDescriptor d = Segment(id, segment);
    SegmentDescriptor d0 = Segment(id, 0);
    size_t at = 68 + (segment == 1 ? d0.StoredSize : 0);
    Stored s;
    s.area.assign(rec.begin() + static_cast<long>(at),
                  rec.begin() + static_cast<long>(at + d.StoredSize));
    int32_t b = d.BlockSize < 0 ? -d.BlockSize : d.BlockSize;
    int n = BlockCount(b, static_cast<int32_t>(d.DataSize));
    const uint8_t* table = s.area.data() + s.area.size() - 4 * (n + 1);
    for (int k = 0; k <= n; k++) s.table.push_back(Entry(table, k));
    return s;
  }
};

TEST_F(Segments, SeventyThousandBytesRaw) {
  int32_t id = Create();
  Bytes data = plxtest::PgnLike(70000);
  ASSERT_EQ(plx_ReplaceData(id, 0, data.data(), 70000, 1, 0), 0);
  SegmentDescriptor d = Segment(id, 1);
  EXPECT_EQ(d.DataSize, 70000u);
  EXPECT_EQ(d.StoredSize, 70016u);
  EXPECT_EQ(d.BlockSize, 32000);
  Stored s = StoredArea(id, 1);
  EXPECT_EQ(s.table, (std::vector<int32_t>{-1, -32001, -64001, -96001}));
  EXPECT_EQ(Bytes(s.area.begin(), s.area.begin() + 70000), data);

  ASSERT_EQ(plx_ReplaceData(id, 0, data.data(), 70000, 0, 1), 0);  // segment 0: flag not used
  d = Segment(id, 0);
  EXPECT_EQ(d.StoredSize, 70016u);
  EXPECT_EQ(StoredArea(id, 0).table, (std::vector<int32_t>{-1, -32001, -64001, 70000}));
  EXPECT_EQ(ReadAll(id, 1), data);  // segment 1 moved behind the grown segment 0, unchanged
  EXPECT_EQ(RecordBytes(id).size(), 68u + 70016u + 70016u + 4u);
}

TEST_F(Segments, SeventyThousandBytesCompressed) {
  int32_t id = Create();
  Bytes data = plxtest::PgnLike(70000);
  ASSERT_EQ(plx_ReplaceData(id, 0, data.data(), 70000, 1, 1), 0);
  SegmentDescriptor d = Segment(id, 1);
  EXPECT_EQ(d.DataSize, 70000u);
  EXPECT_EQ(d.BlockSize, -32000);
  Stored s = StoredArea(id, 1);
  ASSERT_EQ(s.table.size(), 4u);
  EXPECT_EQ(s.table[0], 1);
  EXPECT_GT(s.table[1], s.table[0]);  // every block codes smaller: all entries positive
  EXPECT_GT(s.table[2], s.table[1]);
  EXPECT_GT(s.table[3], s.table[2]);
  EXPECT_EQ(static_cast<uint32_t>(s.table[3] - 1 + 16), d.StoredSize);
  EXPECT_LT(d.StoredSize, 70000u / 2);
  // Each coded block is the coder's output without its length field.
  std::vector<uint8_t> tables(PLX_CODER_TABLES), coded(PLX_CODED_BUFFER);
  int16_t r = LzwEncode(tables.data(), data.data() + 64000, 6000, coded.data());
  ASSERT_GT(r, 0);
  EXPECT_EQ(s.table[3] - s.table[2], r - 2);
  EXPECT_EQ(Bytes(s.area.begin() + s.table[2] - 1, s.area.begin() + s.table[3] - 1),
            Bytes(coded.begin() + 2, coded.begin() + r));
  EXPECT_EQ(ReadAll(id, 1), data);

  Bytes part(20);
  ASSERT_EQ(plx_ReadData(id, 0, 1, 31990, 20, part.data(), 0), 0);  // 10 bytes from blocks 0 and 1
  EXPECT_EQ(part, Bytes(data.begin() + 31990, data.begin() + 32010));
  Bytes tail(7);
  ASSERT_EQ(plx_ReadData(id, 0, 1, 69993, 7, tail.data(), 0), 0);
  EXPECT_EQ(tail, Bytes(data.end() - 7, data.end()));
}

TEST_F(Segments, BlocksThatDoNotShrinkStayRaw) {
  int32_t id = Create();
  Bytes noise = plxtest::Noise(70000);
  ASSERT_EQ(plx_ReplaceData(id, 0, noise.data(), 70000, 1, 1), 0);
  SegmentDescriptor d = Segment(id, 1);
  EXPECT_EQ(d.StoredSize, 70016u);
  EXPECT_EQ(d.BlockSize, -32000);  // the mark is set even so
  EXPECT_EQ(StoredArea(id, 1).table, (std::vector<int32_t>{-1, -32001, -64001, 70001}));
  EXPECT_EQ(ReadAll(id, 1), noise);

  Bytes abc = plxtest::AsBytes("abc");
  ASSERT_EQ(plx_ReplaceData(id, 0, abc.data(), 3, 1, 1), 0);
  EXPECT_EQ(StoredArea(id, 1).table, (std::vector<int32_t>{-1, 4}));
  EXPECT_EQ(Segment(id, 1).StoredSize, 3u + 8u);
  EXPECT_EQ(ReadAll(id, 1), abc);

  Bytes text = plxtest::PgnLike(64001);  // the last block holds 1 byte and is stored raw
  ASSERT_EQ(plx_ReplaceData(id, 0, text.data(), 64001, 1, 1), 0);
  Stored s = StoredArea(id, 1);
  ASSERT_EQ(s.table.size(), 4u);
  EXPECT_GT(s.table[1], 0);
  EXPECT_LT(s.table[2], 0);
  EXPECT_EQ(s.table[3] + s.table[2], 1);  // |entry 2| + 1 = entry 3
  EXPECT_EQ(ReadAll(id, 1), text);
}

TEST_F(Segments, EdgeSizesRoundTripRawAndCompressed) {
  int32_t id = Create();
  for (size_t n : {size_t{1}, size_t{2}, size_t{3}, size_t{257}, size_t{31999}, size_t{32000},
                   size_t{32001}, size_t{32767}, size_t{64000}}) {
    for (int compress : {0, 1}) {
      Bytes data = plxtest::PgnLike(n, static_cast<uint32_t>(n));
      ASSERT_EQ(plx_ReplaceData(id, 0, data.data(), static_cast<int32_t>(n), 1, compress), 0);
      EXPECT_EQ(ReadAll(id, 1), data) << n << " " << compress;
    }
  }
  // Block sizes at their limits.
  for (int32_t b : {1, 7, 32767}) {
    int32_t r = Create();
    ASSERT_EQ(plx_SetSegParms(r, 0, 1, 0, b), 0);
    Bytes data = plxtest::PgnLike(40000);
    ASSERT_EQ(plx_ReplaceData(r, 0, data.data(), 40000, 1, 1), 0);
    EXPECT_EQ(ReadAll(r, 1), data) << b;
    Bytes part(3000);
    ASSERT_EQ(plx_ReadData(r, 0, 1, 32000, 3000, part.data(), 0), 0);
    EXPECT_EQ(part, Bytes(data.begin() + 32000, data.begin() + 35000));
  }
}

TEST_F(Segments, EmptyingKeepsOrDropsTheStoredBytes) {
  int32_t id = Create();
  ASSERT_EQ(plx_ReplaceData(id, 0, nullptr, 0, 1, 1), 0);
  SegmentDescriptor d = Segment(id, 1);
  EXPECT_EQ(d.StoredSize, 0u);
  EXPECT_EQ(d.DataSize, 0u);
  EXPECT_LT(d.BlockSize, 0);

  Bytes data = plxtest::PgnLike(100);
  for (int compress : {0, 1}) {
    ASSERT_EQ(plx_ReplaceData(id, 0, data.data(), 100, 1, compress), 0);
    uint32_t stored = Segment(id, 1).StoredSize;
    ASSERT_EQ(plx_DeleteData(id, 0, 1, 0, 100), 0);
    d = Segment(id, 1);
    EXPECT_EQ(d.DataSize, 0u);
    EXPECT_EQ(d.StoredSize, stored);
    EXPECT_GT(d.BlockSize, 0);  // the mark is cleared
  }
  ASSERT_EQ(plx_ReplaceData(id, 0, data.data(), 100, 1, 1), 0);
  ASSERT_EQ(plx_SetDataSize(id, 0, 1, 0), 0);
  EXPECT_LT(Segment(id, 1).BlockSize, 0);  // setting the size to 0 keeps the mark
}

TEST_F(Segments, RangesOfReads) {
  int32_t id = Create();
  Bytes data = plxtest::PgnLike(100);
  plx_ReplaceData(id, 0, data.data(), 100, 1, 0);
  char buf[200];
  EXPECT_EQ(plx_ReadData(id, 0, 1, 100, 0, buf, 0), 0);
  EXPECT_EQ(plx_ReadData(id, 0, 1, 101, 0, buf, 0), 130);
  EXPECT_EQ(plx_ReadData(id, 0, 1, 10, 91, buf, 0), 130);
  EXPECT_EQ(plx_ReadData(id, 0, 1, -1, 5, buf, 0), 130);
  EXPECT_EQ(plx_ReadData(id, 0, 1, 0, 10, nullptr, 0), 131);
  static const char kReadOnly[16] = "constant";
  EXPECT_EQ(plx_ReadData(id, 0, 1, 0, 10, const_cast<char*>(kReadOnly), 0), 131);
  EXPECT_EQ(plx_ReadData(id, 0, 1, 90, 10, buf, 5), 0);
  EXPECT_EQ(std::string(buf + 5, 10), std::string(data.begin() + 90, data.end()));
}

TEST_F(Segments, ChangesOfRawAndCompressedData) {
  for (int compress : {0, 1}) {
    SCOPED_TRACE(compress);
    int32_t id = Create();
    Bytes model = plxtest::PgnLike(100);
    plx_ReplaceData(id, 0, model.data(), 100, 1, compress);

    ASSERT_EQ(plx_DeleteData(id, 0, 1, 95, 10), 0);  // runs past the end: 5 bytes go
    model.resize(95);
    EXPECT_EQ(ReadAll(id, 1), model);
    EXPECT_EQ(plx_DeleteData(id, 0, 1, 95, 1), 0);  // at the end: nothing
    EXPECT_EQ(ReadAll(id, 1), model);
    EXPECT_EQ(plx_DeleteData(id, 0, 1, 10, -1), 129);
    EXPECT_EQ(plx_DeleteData(id, 0, 1, -1, 3), 130);

    ASSERT_EQ(plx_InsertData(id, 0, "12345", 0, 5, 1, 200), 0);  // beyond the end: a zero gap
    model.resize(200, 0);
    model.insert(model.end(), {'1', '2', '3', '4', '5'});
    EXPECT_EQ(ReadAll(id, 1), model);
    ASSERT_EQ(plx_InsertData(id, 0, "xyz", 1, 2, 1, 0), 0);
    model.insert(model.begin(), {'y', 'z'});
    ASSERT_EQ(plx_InsertData(id, 0, "mid", 0, 3, 1, 50), 0);
    model.insert(model.begin() + 50, {'m', 'i', 'd'});
    EXPECT_EQ(ReadAll(id, 1), model);
    EXPECT_EQ(plx_InsertData(id, 0, "abc", -1, 3, 1, 0), 130);
    EXPECT_EQ(plx_InsertData(id, 0, "abc", 0, 3, 1, -1), 130);

    ASSERT_EQ(plx_WriteData(id, 0, 1, "WRITE", 0, 5, 300), 0);
    model.resize(300, 0);
    model.insert(model.end(), {'W', 'R', 'I', 'T', 'E'});
    ASSERT_EQ(plx_WriteData(id, 0, 1, "ab", 0, 2, 1), 0);
    model[1] = 'a', model[2] = 'b';
    EXPECT_EQ(ReadAll(id, 1), model);
    EXPECT_EQ(plx_WriteData(id, 0, 1, "ab", 0, -2, 0), 129);
    EXPECT_EQ(plx_WriteData(id, 0, 1, "ab", 0, 2, -4), 130);
    EXPECT_EQ(plx_WriteData(id, 0, 1, nullptr, 0, 2, 0), 131);

    ASSERT_EQ(plx_SetDataSize(id, 0, 1, 400), 0);
    model.resize(400, 0);
    EXPECT_EQ(ReadAll(id, 1), model);
    ASSERT_EQ(plx_SetDataSize(id, 0, 1, 120), 0);
    model.resize(120);
    EXPECT_EQ(ReadAll(id, 1), model);
    EXPECT_EQ(Segment(id, 1).BlockSize < 0, compress == 1);
    EXPECT_EQ(plx_SetDataSize(id, 0, 0, 5), 0);  // segment 0: nothing
    EXPECT_EQ(Segment(id, 0).DataSize, 0u);
    // The raw table always matches the data.
    if (!compress) {
      EXPECT_EQ(Segment(id, 1).StoredSize, 120u + 8u);
    }
  }
}

TEST_F(Segments, GrowingAfterAnEmptyingDeleteZeroFillsTheNewBytes) {
  int32_t id = Create();
  Bytes data = plxtest::PgnLike(1000);
  plx_ReplaceData(id, 0, data.data(), 1000, 1, 0);
  plx_DeleteData(id, 0, 1, 0, 1000);  // the old stored bytes stay behind
  ASSERT_EQ(plx_SetDataSize(id, 0, 1, 500), 0);
  EXPECT_EQ(ReadAll(id, 1), Bytes(500, 0));
  ASSERT_EQ(plx_WriteData(id, 0, 1, "x", 0, 1, 900), 0);
  Bytes want(901, 0);
  want[900] = 'x';
  EXPECT_EQ(ReadAll(id, 1), want);
}

TEST_F(Segments, SegmentZeroWorksWhole) {
  int32_t id = Create();
  Bytes data = plxtest::PgnLike(300);
  plx_ReplaceData(id, 0, data.data(), 300, 1, 1);
  ASSERT_EQ(plx_WriteData(id, 0, 0, "\r\nhello\r\n", 0, 9, 0), 0);
  ASSERT_EQ(plx_InsertData(id, 0, "++", 0, 2, 0, 2), 0);
  EXPECT_EQ(ReadAll(id, 0), plxtest::AsBytes("\r\n++hello\r\n"));
  ASSERT_EQ(plx_DeleteData(id, 0, 0, 0, 4), 0);
  EXPECT_EQ(ReadAll(id, 0), plxtest::AsBytes("hello\r\n"));
  ASSERT_EQ(plx_ReplaceData(id, 0, "", 0, 0, 0), 0);
  EXPECT_EQ(Segment(id, 0).StoredSize, 0u);
  EXPECT_EQ(ReadAll(id, 1), data);  // segment 1 untouched by all of it
  intptr_t h = 1;
  EXPECT_EQ(plx_ReadDataHandle(id, 0, 0, 0, 0, &h), 0);
  EXPECT_EQ(h, 1);  // not written for segment 0
}

TEST_F(Segments, CompressionSwitchAndBlocks) {
  int32_t id = Create();
  ASSERT_EQ(plx_SetDataCprs(id, 0, 1, 1), 0);  // an empty segment stays raw
  EXPECT_GT(Segment(id, 1).BlockSize, 0);
  Bytes data = plxtest::PgnLike(50000);
  plx_ReplaceData(id, 0, data.data(), 50000, 1, 0);
  ASSERT_EQ(plx_SetDataCprs(id, 0, 1, 1), 0);
  EXPECT_EQ(Segment(id, 1).BlockSize, -32000);
  EXPECT_LT(Segment(id, 1).StoredSize, 25000u);
  ASSERT_EQ(plx_SetDataCprs2(id, 0, 1, 0), 0);
  EXPECT_EQ(Segment(id, 1).BlockSize, 32000);
  EXPECT_EQ(ReadAll(id, 1), data);
  EXPECT_EQ(plx_SetDataCprs(id, 0, 0, 1), 0);  // segment 0: nothing

  intptr_t h = 0;
  int32_t size = 0;
  ASSERT_EQ(plx_PlxToHDta(id, 0, 1, &h, &size), 0);
  ASSERT_EQ(size, 50000);
  EXPECT_EQ(kovMemVarSize(h), 50000);
  EXPECT_EQ(std::memcmp(reinterpret_cast<void*>(kovMemVarPtr(h)), data.data(), 50000), 0);
  kovFreeMemVar(h);

  plx_ReplaceData(id, 0, data.data(), 100, 1, 1);
  ASSERT_EQ(plx_ReadDataHandle(id, 0, 1, 40, 0, &h), 0);  // 0 means the rest
  EXPECT_EQ(kovMemVarSize(h), 60);
  EXPECT_EQ(std::memcmp(reinterpret_cast<void*>(h), data.data() + 40, 60), 0);
  kovFreeMemVar(h);
  EXPECT_EQ(plx_ReadDataHandle(id, 0, 1, 150, 10, &h), 124);
  EXPECT_EQ(h, 0);
  Bytes out(100);
  ASSERT_EQ(plx_PlxToPDta(id, 0, 1, out.data()), 0);
  EXPECT_EQ(out, Bytes(data.begin(), data.begin() + 100));
  EXPECT_EQ(plx_PlxToPDta(id, 0, 1, nullptr), 131);
}

TEST_F(Segments, ASourceInsideTheRecordItselfIsSafe) {
  int32_t id = Create();
  Bytes data = plxtest::PgnLike(5000);
  plx_ReplaceData(id, 0, data.data(), 5000, 1, 0);
  intptr_t address = 0;
  plx_PlxPtrAndSize(id, 0, &address, nullptr);
  const auto* inside = reinterpret_cast<const uint8_t*>(address) + 68;  // segment 1's data
  ASSERT_EQ(plx_WriteData(id, 0, 1, inside, 0, 5000, 4000), 0);         // grows: the block moves
  Bytes want = data;
  want.resize(4000);
  want.insert(want.end(), data.begin(), data.end());
  EXPECT_EQ(ReadAll(id, 1), want);
}

TEST_F(Segments, FailedChangesLeaveTheRecordAsItWas) {
  for (int compress : {0, 1}) {
    int32_t id = Create();
    Bytes data = plxtest::PgnLike(5000);
    plx_WriteData(id, 0, 0, "\r\n", 0, 2, 0);
    plx_ReplaceData(id, 0, data.data(), 5000, 1, compress);
    Bytes before = RecordBytes(id);
    EXPECT_EQ(plx_WriteData(id, 0, 1, "x", 0, 1, INT32_MAX - 10), 124);
    EXPECT_EQ(plx_InsertData(id, 0, "x", 0, 1, 1, INT32_MAX - 10), 124);
    EXPECT_EQ(plx_SetDataSize(id, 0, 1, INT32_MAX), 124);
    EXPECT_EQ(plx_ReadData(id, 0, 1, 4990, 11, Bytes(11).data(), 0), 130);
    EXPECT_EQ(RecordBytes(id), before) << compress;
  }
  // A compressed segment with a broken block: changes that must read it fail and change nothing.
  int32_t id = Create();
  Bytes data = plxtest::PgnLike(70000);
  plx_ReplaceData(id, 0, data.data(), 70000, 1, 1);
  Bytes rec = RecordBytes(id);
  SegmentDescriptor d = Segment(id, 1);
  int32_t lie = 5;
  std::memcpy(rec.data() + 68 + d.StoredSize - 16, &lie, 4);
  intptr_t h = kovAllocMemVar(static_cast<int32_t>(rec.size()), 0);
  std::memcpy(reinterpret_cast<void*>(h), rec.data(), rec.size());
  int32_t bad = 0;
  ASSERT_EQ(plx_HPLXToPlx(h, 0, 0, &bad), 0);
  Bytes before = RecordBytes(bad);
  EXPECT_EQ(plx_InsertData(bad, 0, "a", 0, 1, 1, 5), 122);
  EXPECT_EQ(plx_DeleteData(bad, 0, 1, 5, 1), 122);
  EXPECT_EQ(plx_WriteData(bad, 0, 1, "a", 0, 1, 5), 122);
  EXPECT_EQ(plx_SetDataSize(bad, 0, 1, 10), 122);
  EXPECT_EQ(plx_SetDataCprs(bad, 0, 1, 0), 122);
  EXPECT_EQ(RecordBytes(bad), before);
}

// Stored areas that lie: every one gives 122, never an overrun (the sanitizers watch).
TEST_F(Segments, BadStoredAreasGiveInvalidRecord) {
  int32_t id = Create();
  Bytes data = plxtest::PgnLike(70000);
  plx_ReplaceData(id, 0, data.data(), 70000, 1, 1);
  Bytes rec = RecordBytes(id);
  SegmentDescriptor d = Segment(id, 1);
  size_t table_at = 68 + d.StoredSize - 16;
  const int32_t block = d.BlockSize < 0 ? -d.BlockSize : d.BlockSize;
  ASSERT_EQ((70000 + block - 1) / block, 3) << "three blocks, four table entries";
  const int32_t last_length = 70000 - 2 * block;
  auto put = [](Bytes& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); };
  struct Case {
    const char* what;
    size_t entry;
    int32_t value;
    bool last_block_bad;  // whether a read of the last block alone meets the lie
  } cases[] = {
      {"first entry 5", 0, 5, true},
      {"first entry -7", 0, -7, true},
      {"entry far out", 1, 0x7FFFFFF0, false},
      {"entry backwards", 2, 2, false},
      {"end entry short", 3, 100, true},
      {"end entry huge", 3, -2147483647 - 1, true},
      {"raw block past the table", 2, -(static_cast<int32_t>(d.StoredSize)), true},
      // The last block, stored raw, starts 8 bytes short of its plain length before the
      // table: its bytes run into the table but stay inside the record, so only the
      // length check can refuse it.
      {"raw block into the table", 2,
       -(static_cast<int32_t>(d.StoredSize - 16) - last_length + 8 + 1), true},
      {"raw block one byte into the table", 2,
       -(static_cast<int32_t>(d.StoredSize - 16) - last_length + 1 + 1), true},
      // The last block, coded, with a stored length that runs a few bytes into the
      // table: again inside the record, so only the length check can refuse it.
      {"coded block into the table", 3, static_cast<int32_t>(d.StoredSize - 16) + 1 + 4, true},
      {"coded block one byte into the table", 3, static_cast<int32_t>(d.StoredSize - 16) + 1 + 1,
       true}};
  int32_t last_entry = 0;
  std::memcpy(&last_entry, rec.data() + table_at + 8, 4);
  ASSERT_GT(last_entry, 0) << "the last block is coded";
  for (const auto& c : cases) {
    Bytes bad = rec;
    put(bad, table_at + 4 * c.entry, c.value);
    intptr_t h = kovAllocMemVar(static_cast<int32_t>(bad.size()), 0);
    std::memcpy(reinterpret_cast<void*>(h), bad.data(), bad.size());
    int32_t r = 0;
    ASSERT_EQ(plx_HPLXToPlx(h, 0, 0, &r), 0) << c.what;
    Bytes out(70000);
    EXPECT_EQ(plx_ReadData(r, 0, 1, 0, 70000, out.data(), 0), 122) << c.what;
    if (c.last_block_bad) {
      EXPECT_EQ(plx_ReadData(r, 0, 1, 64000, 6000, out.data(), 0), 122) << c.what;
    }
    EXPECT_EQ(plx_InsertData(r, 0, "a", 0, 1, 1, 5), 122) << c.what;
    EXPECT_EQ(ReadAll(r, 0).size(), 0u);
    plx_ReleasePlx(r);
  }
  // A coded block whose bytes are garbage: its first nine-bit code, read low bits first from the
  // bytes 212 and 249, is 468, which names no entry of a dictionary that holds only the 256 single
  // bytes yet.
  Bytes bad = rec;
  for (size_t i = 68; i < 68 + 50; i++) bad[i] = static_cast<uint8_t>(i * 37);
  intptr_t h = kovAllocMemVar(static_cast<int32_t>(bad.size()), 0);
  std::memcpy(reinterpret_cast<void*>(h), bad.data(), bad.size());
  int32_t r = 0;
  ASSERT_EQ(plx_HPLXToPlx(h, 0, 0, &r), 0);
  Bytes out(70000);
  ASSERT_EQ(bad[68], 212);
  ASSERT_EQ(bad[69], 249);
  EXPECT_EQ(plx_ReadData(r, 0, 1, 0, 70000, out.data(), 0), 122);
  plx_ReleasePlx(r);
}

// A compressed segment whose last block is stored raw, with the end entry put a few bytes into
// the table: the block ends where its plain bytes end, so a read finds them where they are and a
// write into that block changes just the bytes written, moving nothing from beyond the blocks.
TEST_F(Segments, AWriteIntoARawLastBlockGoesByItsLengthNotByTheEndEntry) {
  int32_t id = Create();
  Bytes data = plxtest::PgnLike(64000);
  const Bytes noise = plxtest::Noise(6000);
  data.insert(data.end(), noise.begin(), noise.end());
  ASSERT_EQ(plx_ReplaceData(id, 0, data.data(), 70000, 1, 1), 0);
  const Stored stored = StoredArea(id, 1);
  ASSERT_EQ(stored.table.size(), 4u);
  ASSERT_GT(stored.table[1], 0) << "the middle block is coded";
  ASSERT_LT(stored.table[2], 0) << "the last block is raw";
  const int32_t blocks_end = static_cast<int32_t>(stored.area.size()) - 16;
  ASSERT_EQ(stored.table[3], blocks_end + 1);
  for (int32_t into : {1, 4}) {
    SCOPED_TRACE(into);
    Bytes bad = RecordBytes(id);
    const size_t end_entry = PLX_PREFIX_SIZE + Segment(id, 0).StoredSize + stored.area.size() - 4;
    const int32_t value = blocks_end + 1 + into;
    std::memcpy(bad.data() + end_entry, &value, 4);
    intptr_t h = kovAllocMemVar(static_cast<int32_t>(bad.size()), 0);
    std::memcpy(reinterpret_cast<void*>(h), bad.data(), bad.size());
    int32_t r = 0;
    ASSERT_EQ(plx_HPLXToPlx(h, 0, 0, &r), 0);
    EXPECT_EQ(ReadAll(r, 1), data);
    const Bytes patch(10, 'x');
    ASSERT_EQ(plx_WriteData(r, 0, 1, patch.data(), 0, 10, 65000), 0);
    Bytes want = data;
    std::copy(patch.begin(), patch.end(), want.begin() + 65000);
    EXPECT_EQ(ReadAll(r, 1), want);
    const Stored after = StoredArea(r, 1);
    EXPECT_EQ(after.table[3], static_cast<int32_t>(after.area.size()) - 16 + 1)
        << "the end entry now says where the blocks end";
    plx_ReleasePlx(r);
  }
}

// The prefix of a record with no header keys and two segments, as the format lays it; the data
// segment's fields are left for the test to fill.
RecordPrefix TwoSegmentPrefix() {
  RecordPrefix p{};
  std::memcpy(p.Signature, "PLXA", 4);
  p.Version = 1;
  p.SegmentCount = 2;
  std::memcpy(p.RecordType, "KELPGN  ", 8);
  p.Segment[0].BlockSize = 32000;
  return p;
}

// A record with no header keys (nothing scrambled) whose data segment holds `data` under the
// compressed mark with the table written for raw data, built from the format: blocks of 32000
// bytes stored raw back to back, every entry negative, and the end entry the rounded-up end of the
// blocks, -(1 + n * 32000), which is not where the last block ends.
int32_t AdoptRawFormUnderCompressedMark(const Bytes& data) {
  const int32_t b = 32000;
  const int32_t n = static_cast<int32_t>((data.size() + b - 1) / b);
  RecordPrefix p = TwoSegmentPrefix();
  p.Segment[1].DataSize = static_cast<uint32_t>(data.size());
  p.Segment[1].StoredSize = static_cast<uint32_t>(data.size() + 4 * (n + 1));
  p.Segment[1].BlockSize = -b;
  Bytes rec(sizeof p);
  std::memcpy(rec.data(), &p, sizeof p);
  rec.insert(rec.end(), data.begin(), data.end());
  for (int32_t k = 0; k <= n; k++) {
    const int32_t entry = -(1 + k * b);
    const auto* e = reinterpret_cast<const uint8_t*>(&entry);
    rec.insert(rec.end(), e, e + 4);
  }
  rec.insert(rec.end(), 4, 0);  // the trailer: the two header keys, 0
  intptr_t h = kovAllocMemVar(static_cast<int32_t>(rec.size()), 0);
  std::memcpy(reinterpret_cast<void*>(h), rec.data(), rec.size());
  int32_t id = 0;
  EXPECT_EQ(plx_HPLXToPlx(h, 0, 0, &id), 0);
  return id;
}

// Writes into such a segment change the bytes written wherever they fall, the last block
// included (its end is where its plain bytes end, whatever the end entry says), as reads and
// inserts already do, in one block or across several; the record stays readable, from its own
// bytes too, and keeps no old bytes: a block is coded only where that makes it shorter, so the
// stored area is never longer than the data stored raw with its table, and data and writes that
// do not code (noise) are stored exactly so.
TEST_F(Segments, WritesIntoARawTableUnderTheCompressedMarkReachTheLastBlock) {
  struct Case {
    size_t size;
    int32_t offset, length;
    const char* what;
  } cases[] = {
      {100, 40, 10, "inside the only block"},
      {100, 99, 1, "the last byte of the only block"},
      {40000, 100, 10, "inside the first of two blocks"},
      {40000, 35000, 10, "inside the last block"},
      {40000, 31990, 20, "across both blocks"},
      {40000, 31999, 2, "the last byte of the first block and the first of the last"},
      {40000, 39990, 10, "the last bytes of the last block"},
      {40000, 0, 40000, "all of it"},
      {70000, 31990, 20, "across the first two of three blocks"},
      {70000, 63990, 20, "across the last two of three blocks"},
      {70000, 31990, 32100, "across all three blocks"},
      {70000, 0, 70000, "all of three blocks"},
  };
  for (const bool noise : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (noise ? ", noise" : ", text"));
      const Bytes data = noise ? plxtest::Noise(c.size, 21) : plxtest::PgnLike(c.size, 21);
      int32_t id = AdoptRawFormUnderCompressedMark(data);
      ASSERT_GT(id, 0);
      ASSERT_EQ(ReadAll(id, 1), data) << "reads go through the block readers";
      const size_t length = static_cast<size_t>(c.length);
      const Bytes patch = noise ? plxtest::Noise(length, 8) : plxtest::Letters(length, 3, 8);
      Bytes want = data;
      std::copy(patch.begin(), patch.end(), want.begin() + c.offset);
      // The data stored raw, blocks of 32000 bytes, with its table of one entry a block and one
      // for the end.
      const uint32_t raw_stored =
          static_cast<uint32_t>(c.size + 4 * ((c.size + 31999) / 32000 + 1));
      const auto expect_stored = [&](const char* after) {
        const uint32_t stored = Segment(id, 1).StoredSize;
        if (noise)
          EXPECT_EQ(stored, raw_stored) << after;
        else
          EXPECT_LE(stored, raw_stored) << after;
        EXPECT_EQ(RecordBytes(id).size(), 68u + Segment(id, 0).StoredSize + stored + 4u) << after;
      };
      ASSERT_EQ(plx_WriteData(id, 0, 1, patch.data(), 0, c.length, c.offset), 0);
      EXPECT_EQ(ReadAll(id, 1), want);
      EXPECT_LT(Segment(id, 1).BlockSize, 0) << "the mark stays";
      expect_stored("the write");
      Bytes tail(10);
      ASSERT_EQ(plx_ReadData(id, 0, 1, static_cast<int32_t>(c.size) - 10, 10, tail.data(), 0), 0);
      EXPECT_EQ(tail, Bytes(want.end() - 10, want.end()));
      // A second write into the last block, through the table the first one left.
      ASSERT_EQ(plx_WriteData(id, 0, 1, "Z", 0, 1, static_cast<int32_t>(c.size) - 1), 0);
      want.back() = 'Z';
      EXPECT_EQ(ReadAll(id, 1), want);
      expect_stored("the second write");
      // The record's bytes hold a valid record of the same data.
      Bytes rec = RecordBytes(id);
      intptr_t h = kovAllocMemVar(static_cast<int32_t>(rec.size()), 0);
      std::memcpy(reinterpret_cast<void*>(h), rec.data(), rec.size());
      int32_t copy = 0;
      ASSERT_EQ(plx_HPLXToPlx(h, 0, 0, &copy), 0);
      EXPECT_EQ(ReadAll(copy, 1), want);
      plx_ReleasePlx(copy);
      plx_ReleasePlx(id);
    }
  }
}

// An insert past the end of the data, of no bytes or of some, makes the data insert offset + count
// bytes long with zero bytes between the old end and the offset, and renews the stamp, raw or
// compressed. The record comes with a stamp of 2003 so that a new one shows.
TEST_F(Segments, AnInsertPastTheEndFillsTheGapWithZerosAndRenewsTheStamp) {
  const Bytes old_data = plxtest::Letters(100, 26, 4);
  for (int compress : {0, 1}) {
    for (int32_t count : {0, 5}) {
      SCOPED_TRACE(testing::Message() << "compress " << compress << ", count " << count);
      int32_t made = Create();
      ASSERT_EQ(plx_ReplaceData(made, 0, old_data.data(), 100, 1, compress), 0);
      Bytes rec = RecordBytes(made);
      RecordPrefix p{};
      ASSERT_EQ(plx_GetPlxPfx(made, 0, &p), 0);
      const uint8_t old_stamp[8] = {10, 2, 0xD3, 0x07, 14, 5, 9, 0};  // 10/02/2003 14:05:09
      std::memcpy(p.Stamp, old_stamp, 8);
      ScramblePrefix(&p);
      std::memcpy(rec.data(), &p, sizeof p);
      intptr_t h = kovAllocMemVar(static_cast<int32_t>(rec.size()), 0);
      std::memcpy(reinterpret_cast<void*>(h), rec.data(), rec.size());
      int32_t id = 0;
      ASSERT_EQ(plx_HPLXToPlx(h, 0, 0, &id), 0);
      char stamp[21];
      ASSERT_EQ(plx_PfxStampString(id, 0, stamp), 0);
      ASSERT_STREQ(stamp, "10/02/2003 14:05:09L");

      ASSERT_EQ(plx_InsertData(id, 0, "12345", 0, count, 1, 200), 0);
      Bytes want = old_data;
      want.resize(200, 0);
      want.insert(want.end(), {'1', '2', '3', '4', '5'});
      want.resize(200 + static_cast<size_t>(count));
      EXPECT_EQ(Segment(id, 1).DataSize, 200u + static_cast<uint32_t>(count));
      EXPECT_EQ(ReadAll(id, 1), want);
      ASSERT_EQ(plx_PfxStampString(id, 0, stamp), 0);
      EXPECT_STRNE(stamp, "10/02/2003 14:05:09L") << "the stamp is renewed";
      EXPECT_EQ(Segment(id, 1).BlockSize < 0, compress == 1);
      plx_ReleasePlx(id);
      plx_ReleasePlx(made);
    }
  }
}

// A raw data segment whose stored area holds the data but no room for its block table (as a record
// from elsewhere may): writing in place still keeps the table inside the record.
TEST_F(Segments, InPlaceRawWriteMakesRoomForTheTable) {
  for (int16_t block : {int16_t{32000}, int16_t{7}}) {
    RecordPrefix p = TwoSegmentPrefix();
    p.Segment[1].DataSize = 100;
    p.Segment[1].StoredSize = 100;
    p.Segment[1].BlockSize = block;
    Bytes rec(68 + 100 + 4, 'a');
    std::memcpy(rec.data(), &p, sizeof p);
    intptr_t h = kovAllocMemVar(static_cast<int32_t>(rec.size()), 0);
    std::memcpy(reinterpret_cast<void*>(h), rec.data(), rec.size());
    int32_t id = 0;
    ASSERT_EQ(plx_HPLXToPlx(h, 0, 0, &id), 0);
    ASSERT_EQ(plx_WriteData(id, 0, 1, "xyz", 0, 3, 10), 0);
    Bytes want(100, 'a');
    std::memcpy(want.data() + 10, "xyz", 3);
    EXPECT_EQ(ReadAll(id, 1), want);
    SegmentDescriptor d = Segment(id, 1);
    EXPECT_EQ(d.StoredSize, 100u + 4u * (static_cast<uint32_t>(BlockCount(block, 100)) + 1u));
    EXPECT_EQ(RecordBytes(id).size(), 68u + d.StoredSize + 4u);
    plx_ReleasePlx(id);
  }
}

}  // namespace
