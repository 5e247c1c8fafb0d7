// The open-record table through the exports: ids, slots, passwords, adoption, and the status codes
// in the order of the checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "plxrec_testing.h"

namespace {

using plxtest::Bytes;

// Drives the open-record table through the exported calls and compares status codes, output values
// and the record count. A test makes records with the fixture's helpers, or copies a record's
// bytes into a memory variable and hands that to plx_HPLXToPlx, which turns the block into an open
// record. After a successful adoption the record owns the block, and after a refusal the test must
// free it. The tests share the library's one table and id counter, which the fixture resets around
// each test, so the literal ids such as 1, 2 and 4 hold only because of that restart.
class Records : public plxtest::Library {};

// Releasing a record gives back its slot but not its id: with 1, 2 and 3 made and 2 released, the
// next record is 4.
TEST_F(Records, IdsAndSlots) {
  EXPECT_EQ(plx_PlxCount(), 0);
  int32_t a = Create(), b = Create(), c = Create();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 3);
  EXPECT_EQ(plx_PlxCount(), 3);
  EXPECT_EQ(plx_ReleasePlx(2), 0);
  EXPECT_EQ(plx_PlxCount(), 2);
  EXPECT_EQ(Create(), 4);
  EXPECT_EQ(plx_ReleasePlx(2), 122);  // released already
  // Id 0 is accepted and does nothing, so records 1, 3 and 4 are still counted below.
  EXPECT_EQ(plx_ReleasePlx(0), 0);
  EXPECT_EQ(plx_PlxCount(), 3);
}

// The table holds 99 records. With no slot left, both ways of opening a record return -999 and
// leave the caller's id as it was, which the marker 4711 shows.
TEST_F(Records, AHundredthRecordFindsNoSlot) {
  for (int i = 0; i < 99; i++) Create(1);
  int32_t id = 4711;
  EXPECT_EQ(plx_CreatePlx("KEL", 0, 0, 1, &id), -999);
  EXPECT_EQ(id, 4711);
  int32_t loaded = 4711;
  EXPECT_EQ(plx_LoadPlxFile(&loaded, 0, "/nonexistent/file", 0), -999);
  EXPECT_EQ(loaded, 4711);
  EXPECT_EQ(plx_PlxCount(), 99);
}

TEST_F(Records, IdsStillOpenAreNotReusedAfterTheCounterWraps) {
  int32_t first = Create();  // id 1 stays open
  ASSERT_EQ(first, 1);
  // Puts the counter one short of its top, so the next record takes PLX_MAX_ID itself and the one
  // after that wraps round to 1, finds it in use and moves on to 2.
  SetRecordIdCounter(PLX_MAX_ID - 1);
  EXPECT_EQ(Create(), PLX_MAX_ID);
  EXPECT_EQ(Create(), 2);  // 1 is still open
  EXPECT_EQ(plx_ReleasePlx(1), 0);
}

// The refusals differ in what they do to the output: a bad segment count (134) leaves the id at
// 55, while a bad type (123) sets it to 0. The order of these calls matters, since the 55 must be
// checked before the first 123 overwrites it.
TEST_F(Records, CreationRefusals) {
  int32_t id = 55;
  EXPECT_EQ(plx_CreatePlx("KEL", 0, 0, 3, &id), 134);
  EXPECT_EQ(plx_CreatePlx("KEL", 0, 0, 0, &id), 134);
  EXPECT_EQ(id, 55);
  EXPECT_EQ(plx_CreatePlx("TOOLONGTYPE", 0, 0, 2, &id), 123);
  EXPECT_EQ(id, 0);
  EXPECT_EQ(plx_CreatePlx(nullptr, 0, 0, 2, &id), 123);
  EXPECT_EQ(plx_CreatePlx("KEL", 0, 0, 2, nullptr), 131);
  EXPECT_EQ(plx_PlxCount(), 0);
  int32_t ok = Create(2, 0, "kelpgn");
  int32_t size = 0;
  // An empty record of two segments is the 68-byte prefix plus the 4-byte trailer, 72 in all. The
  // address pointer may be null when just the size is wanted.
  ASSERT_EQ(plx_PlxPtrAndSize(ok, 0, nullptr, &size), 0);
  EXPECT_EQ(size, 72);
}

// A locked record answers the right password with the same 132 as a wrong one, so the status alone
// does not tell a caller which of the two happened.
TEST_F(Records, PasswordFailuresLockTheRecord) {
  int32_t id = Create(2, 777);
  RecordPrefix p{};
  EXPECT_EQ(plx_GetPlxPfx(id, 777, &p), 0);
  EXPECT_EQ(p.PasswordKey, 777u);
  for (int i = 0; i < 3; i++) EXPECT_EQ(plx_GetPlxPfx(id, 1, &p), 132);
  EXPECT_EQ(plx_GetPlxPfx(id, 777, &p), 132);  // three wrong ones before
  EXPECT_EQ(plx_ReleasePlx(id), 0);            // release needs no password
  int32_t open = Create(2, 0);
  EXPECT_EQ(plx_GetPlxPfx(open, 12345, &p), 0);  // no password: any value passes
}

TEST_F(Records, AdoptionValidatesTheBlock) {
  int32_t id = Create();
  Bytes data = plxtest::PgnLike(500);
  plx_ReplaceData(id, 0, data.data(), 500, 1, 0);
  Bytes rec = RecordBytes(id);
  // Copies the bytes into a new memory variable. The handle belongs to the test until an adoption
  // succeeds.
  auto block_of = [](const Bytes& bytes) {
    intptr_t h = kovAllocMemVar(static_cast<int32_t>(bytes.size()), 0);
    std::memcpy(reinterpret_cast<void*>(kovMemVarPtr(h)), bytes.data(), bytes.size());
    return h;
  };
  // Mode says how much of the record the block must bring. The whole record is 580 bytes here:
  // prefix 68, data 500, a table of two 4-byte entries and trailer 4. Mode 0 therefore refuses 579
  // bytes, while modes 1 and 2 are content with 68, because segment 0 is empty and takes no room
  // after the prefix.
  struct Case {
    const char* what;
    std::function<void(Bytes&)> edit;
    int mode;
    int status;
  } cases[] = {
      {"whole", [](Bytes&) {}, 0, 0},
      {"no signature", [](Bytes& b) { b[0] = 'X'; }, 0, 122},
      {"version 2", [](Bytes& b) { b[4] = 2; }, 0, 122},
      {"three segments", [](Bytes& b) { b[6] = 3; }, 0, 122},
      {"cut short", [](Bytes& b) { b.resize(b.size() - 1); }, 0, 122},
      {"cut short, mode 1", [](Bytes& b) { b.resize(68); }, 1, 0},
      {"prefix only, mode 2", [](Bytes& b) { b.resize(68); }, 2, 0},
      {"shorter than a prefix, mode 2", [](Bytes& b) { b.resize(67); }, 2, 122},
      {"mode 3", [](Bytes&) {}, 3, 122},
  };
  // Each case edits its own copy of the record, so one case's damage does not carry into the next.
  for (const auto& c : cases) {
    Bytes bytes = rec;
    c.edit(bytes);
    intptr_t h = block_of(bytes);
    // Starts at -1 so that the 0 written on a refusal can be told from an output left alone.
    int32_t got = -1;
    int before = plx_PlxCount();
    EXPECT_EQ(plx_HPLXToPlx(h, 0, c.mode, &got), c.status) << c.what;
    if (c.status == 0) {
      EXPECT_GT(got, 0);
      plx_ReleasePlx(got);  // frees the block with the record
    } else {
      EXPECT_EQ(got, 0) << c.what;
      EXPECT_EQ(plx_PlxCount(), before);
      // kovIsValidMemVar answers -1 for a live handle, so this proves the refused block was not
      // freed, and the test has to free it.
      EXPECT_EQ(kovIsValidMemVar(h), -1);  // a refused block stays the caller's
      kovFreeMemVar(h);
    }
  }
  int32_t got = -1;
  EXPECT_EQ(plx_HPLXToPlx(12345, 0, 0, &got), 122);  // not a memory variable at all
  EXPECT_EQ(plx_HPLXToPlx(0, 0, 0, &got), 122);
}

TEST_F(Records, WrongPasswordOnAdoptionLeavesTheBlockToTheCaller) {
  int32_t id = Create(2, 99);
  Bytes rec = RecordBytes(id, 99);
  intptr_t h = kovAllocMemVar(static_cast<int32_t>(rec.size()), 0);
  // The handle is itself the address of the block's bytes, so it is cast directly here and in the
  // tests below.
  std::memcpy(reinterpret_cast<void*>(h), rec.data(), rec.size());
  int32_t got = -1;
  // The block is a valid record, so the refusal is for the password (132) and not for the form
  // (122). The output id is still set to 0.
  EXPECT_EQ(plx_HPLXToPlx(h, 5, 0, &got), 132);
  EXPECT_EQ(got, 0);
  EXPECT_EQ(kovIsValidMemVar(h), -1);
  kovFreeMemVar(h);
}

// A block that an open record already holds cannot be adopted a second time: two records would
// free the same block.
TEST_F(Records, ABlockHeldByARecordIsNotAdoptedAgain) {
  int32_t id = Create();
  Bytes rec = RecordBytes(id);
  intptr_t h = kovAllocMemVar(static_cast<int32_t>(rec.size()), 0);
  std::memcpy(reinterpret_cast<void*>(h), rec.data(), rec.size());
  int32_t first = 0, second = -1;
  ASSERT_EQ(plx_HPLXToPlx(h, 0, 0, &first), 0);
  EXPECT_EQ(plx_HPLXToPlx(h, 0, 0, &second), 122);
  EXPECT_EQ(second, 0);
  // plx_PlxToHPLX hands out the block the record is using, not a copy of it, so adopting that
  // handle must fail just as the second adoption of h does.
  intptr_t own = 0;
  ASSERT_EQ(plx_PlxToHPLX(id, 0, &own), 0);
  EXPECT_EQ(plx_HPLXToPlx(own, 0, 0, &second), 122);
  EXPECT_EQ(plx_PlxCount(), 2);
  EXPECT_EQ(plx_ReleasePlx(first), 0);
  EXPECT_EQ(plx_ReleasePlx(id), 0);
}

TEST_F(Records, HeaderOnlyRecordsHoldNoSegments) {
  int32_t id = Create();
  plx_WriteData(id, 0, 0, "\r\n", 0, 2, 0);
  Bytes data = plxtest::PgnLike(100);
  plx_ReplaceData(id, 0, data.data(), 100, 1, 1);
  Bytes rec = RecordBytes(id);
  // 78 bytes cover the prefix (68) and segment 0's stored area: 2 data bytes and a table of two
  // 4-byte entries. The copied prefix still describes segment 1, but its bytes are left out, and
  // mode 1 below accepts that.
  intptr_t h = kovAllocMemVar(static_cast<int32_t>(68 + 10), 0);
  std::memcpy(reinterpret_cast<void*>(h), rec.data(), 78);
  int32_t part = 0;
  ASSERT_EQ(plx_HPLXToPlx(h, 0, 1, &part), 0);
  char two[2];
  EXPECT_EQ(plx_ReadData(part, 0, 0, 0, 2, two, 0), 0);
  EXPECT_EQ(std::string(two, 2), "\r\n");
  // 133 means the segment exists in the prefix but was not loaded. Asking for the whole record's
  // bytes fails the same way, as they are incomplete.
  EXPECT_EQ(plx_ReadData(part, 0, 1, 0, 2, two, 0), 133);
  intptr_t address = 0;
  EXPECT_EQ(plx_PlxPtrAndSize(part, 0, &address, nullptr), 133);
  ASSERT_EQ(plx_WriteData(part, 0, 0, "abc", 0, 3, 0), 0);  // segment 0 can still change
  EXPECT_EQ(ReadAll(part, 0), plxtest::AsBytes("abc"));
}

// The status of each export in the order of its checks: lookup, password, segment.
TEST_F(Records, StatusCodesInTheOrderOfTheChecks) {
  int32_t open = Create(2, 0);
  int32_t guarded = Create(2, 42);
  int32_t single = Create(1, 0);
  Bytes rec = RecordBytes(open);
  intptr_t h = kovAllocMemVar(static_cast<int32_t>(rec.size()), 0);
  std::memcpy(reinterpret_cast<void*>(h), rec.data(), rec.size());
  int32_t partial = 0;
  // The record now owns h, which matters again at the end of this test.
  ASSERT_EQ(plx_HPLXToPlx(h, 0, 1, &partial), 0);
  char buf[16];

  struct Call {
    const char* what;
    std::function<int32_t()> call;
    int32_t status;
  };
  // Calls that break two rules at once pin the order: an unknown id with a bad segment gives 122,
  // a wrong password with segment 9 gives 132, segment 2 of the partial record gives 134 and not
  // 133, and a null buffer on the empty segment gives 131 and not 130.
  std::vector<Call> calls = {
      {"unknown id", [&] { return plx_ReadData(777, 0, 1, 0, 1, buf, 0); }, 122},
      {"unknown id before a wrong password", [&] { return plx_ReadData(777, 9, 7, 0, 1, buf, 0); },
       122},
      {"id 0", [&] { return plx_ReadData(0, 0, 1, 0, 1, buf, 0); }, 125},
      {"id 0, prefix", [&] { return plx_GetPlxPfx(0, 0, buf); }, 125},
      {"id 0, release", [&] { return plx_ReleasePlx(0); }, 0},
      {"wrong password", [&] { return plx_ReadData(guarded, 1, 1, 0, 1, buf, 0); }, 132},
      {"wrong password before a bad segment",
       [&] { return plx_ReadData(guarded, 1, 9, 0, 1, buf, 0); }, 132},
      {"segment 1 of a record loaded to segment 0",
       [&] { return plx_ReadData(partial, 0, 1, 0, 0, buf, 0); }, 133},
      {"whole bytes of a partial record",
       [&] {
         intptr_t a;
         return plx_PlxPtrAndSize(partial, 0, &a, nullptr);
       },
       133},
      {"segment 2", [&] { return plx_ReadData(open, 0, 2, 0, 1, buf, 0); }, 134},
      {"segment 2 before the load state", [&] { return plx_ReadData(partial, 0, 2, 0, 1, buf, 0); },
       134},
      {"segment -1", [&] { return plx_DeleteData(open, 0, -1, 0, 1); }, 134},
      {"segment 1 of a one-segment record", [&] { return plx_VBGetSegInfo(single, 0, 1, buf); },
       134},
      {"segment 2 info", [&] { return plx_VBGetSegInfo(open, 0, 2, buf); }, 134},
      {"read past the end", [&] { return plx_ReadData(open, 0, 1, 1, 1, buf, 0); }, 130},
      {"unusable buffer before the range",
       [&] { return plx_ReadData(open, 0, 1, 0, 1, nullptr, 0); }, 131},
      {"negative count", [&] { return plx_ReadData(open, 0, 1, 0, -1, buf, 0); }, 129},
      {"negative size", [&] { return plx_SetDataSize(open, 0, 1, -1); }, 129},
      {"data segment as text", [&] { return plx_ReadSegBStr(open, 0, 1, 0, 1, buf); }, 124},
      {"segment 0 as text", [&] { return plx_ReadSegBStr(open, 0, 0, 0, 1, buf); }, 0},
  };
  for (const auto& c : calls) EXPECT_EQ(c.call(), c.status) << c.what;

  // Fills the table up from the records already open, so that the next two calls meet the missing
  // slot.
  for (int i = plx_PlxCount(); i < 99; i++) Create(1);
  int32_t id = -5;
  EXPECT_EQ(plx_CreatePlx("KEL", 0, 0, 2, &id), -999) << "no free slot";
  // The block is already held by the partial record, which alone would give 122; -999 shows that
  // the slot is looked for first. The id stays -5 in both calls.
  EXPECT_EQ(plx_HPLXToPlx(h, 0, 0, &id), -999);
  EXPECT_EQ(id, -5);
}

TEST_F(Records, FactsWithoutARecord) {
  char version[200];
  // Leaves no terminator in the buffer, so the empty string below can only come from the call
  // writing one.
  std::memset(version, 'x', sizeof version);
  plx_GetDllVersion(version);  // this test program carries no version section
  EXPECT_STREQ(version, "");
  int32_t platform = 0, major = 0, minor = 0, build = -1;
  EXPECT_EQ(plx_GetOSVersionInfo(&platform, &major, &minor, &build), 0);
  EXPECT_EQ(platform, 2);
  EXPECT_EQ(plx_OsType(), nc_OsTypeFrom(platform, major, minor));
  int32_t local[9] = {}, zulu[9] = {};
  EXPECT_EQ(plx_LocalAndZulu(local, zulu), 0);
  EXPECT_GE(zulu[3], 1);
  int32_t empty = Create();
  // The null destination passes only because the segment is empty.
  EXPECT_EQ(plx_PlxToPDta(empty, 0, 1, nullptr), 0);  // nothing to copy, nothing to check
}

TEST_F(Records, PrefixQueries) {
  int32_t id = Create(2, 0);
  EXPECT_EQ(plx_SetSegParms(id, 0, 1, 77, 4000), 0);
  SegmentDescriptor d = Segment(id, 1);
  EXPECT_EQ(d.RecordSize, 77);
  EXPECT_EQ(d.BlockSize, 4000);
  EXPECT_EQ(plx_SetSegParms(id, 0, 1, 77, 0), 131);  // a block size of 0 would divide by zero
  // Block sizes run from 1 to 32767, so 40000 is out of range.
  EXPECT_EQ(plx_SetSegParms(id, 0, 1, 77, 40000), 131);
  Bytes data = plxtest::PgnLike(10000);
  plx_ReplaceData(id, 0, data.data(), 10000, 1, 1);
  // The stored blocks and their table are cut by the block size, so changing it under existing
  // data would make them unreadable. The call still succeeds and sets the record size.
  EXPECT_EQ(plx_SetSegParms(id, 0, 1, 5, 100), 0);  // holds data: the block size stays
  d = Segment(id, 1);
  EXPECT_EQ(d.RecordSize, 5);
  // A negative block size is the mark of compressed storage; the size itself is still 4000. The
  // 10000 bytes make blocks of 4000, 4000 and 2000.
  EXPECT_EQ(d.BlockSize, -4000);
  EXPECT_EQ(BlockCount(4000, 10000), 3);

  uint8_t info[36];
  ASSERT_EQ(plx_VBGetPfxInfo(id, 0, info), 0);
  // The type takes 8 bytes from offset 12, filled up with spaces and without a terminator, hence
  // the explicit length.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(info) + 12, 8), "KELPGN  ");
  // Room for 20 characters and the terminator, in the form 10/02/2003 14:05:09L: a slash at index
  // 2, the century at 6 and the L at 19.
  char stamp[21];
  ASSERT_EQ(plx_PfxStampString(id, 0, stamp), 0);
  EXPECT_EQ(stamp[2], '/');
  EXPECT_EQ(stamp[19], 'L');
  EXPECT_EQ(std::string(stamp + 6, 2), "20");

  RecordPrefix p{};
  // A fill pattern shows whether the call writes: handle 0 returns success but must leave the
  // structure alone.
  std::memset(&p, 0x5A, sizeof p);
  EXPECT_EQ(plx_GetHPLXPfx(0, 0, &p), 0);
  EXPECT_EQ(p.Version, 0x5A5A);  // untouched
  Bytes rec = RecordBytes(id);
  intptr_t h = kovAllocMemVar(static_cast<int32_t>(rec.size()), 0);
  std::memcpy(reinterpret_cast<void*>(h), rec.data(), rec.size());
  ASSERT_EQ(plx_GetHPLXPfx(h, 0, &p), 0);
  EXPECT_EQ(p.Segment[1].DataSize, 10000u);
  EXPECT_EQ(plx_GetHPLXPfx(12345, 0, &p), 122);
  reinterpret_cast<uint8_t*>(h)[0] = 'Q';
  EXPECT_EQ(plx_GetHPLXPfx(h, 0, &p), 122);
  // Reading a prefix through a handle does not adopt the block, so the test still has to free it.
  kovFreeMemVar(h);
}

// A write inside compressed data codes again only the blocks it touches, yet the record comes out
// as coding the whole changed text would make it: writes at the start, across a block boundary,
// inside the short last block, and of noise that stores a block raw.
TEST_F(Records, AWriteInsideCompressedDataGivesTheRecordAWholeCodingWouldGive) {
  Bytes text = plxtest::PgnLike(100000, 5);
  const Bytes noise = plxtest::Noise(32000, 6);
  int32_t id = Create();
  ASSERT_EQ(plx_ReplaceData(id, 0, text.data(), static_cast<int32_t>(text.size()), 1, 1), 0);
  struct Write {
    int32_t offset;
    Bytes bytes;
  };
  // The 100000 bytes make three blocks of 32000 and a last one of 4000. The writes touch block 0,
  // then blocks 0 and 1, then the end of block 3, then exactly block 1, then block 2. They build
  // on each other, so the last one works on a record whose block 1 is already stored raw.
  const std::vector<Write> writes = {{0, Bytes(10, 'a')},
                                     {31990, Bytes(20, 'b')},
                                     {99990, Bytes(10, 'c')},
                                     {32000, noise},
                                     {64005, Bytes(3, 'd')}};
  for (const Write& w : writes) {
    ASSERT_EQ(
        plx_WriteData(id, 0, 1, w.bytes.data(), 0, static_cast<int32_t>(w.bytes.size()), w.offset),
        0);
    std::copy(w.bytes.begin(), w.bytes.end(), text.begin() + w.offset);
    ASSERT_EQ(ReadAll(id, 1), text) << w.offset;
    // A second record codes the same changed text from scratch and serves as the expected result.
    int32_t whole = Create();
    ASSERT_EQ(plx_ReplaceData(whole, 0, text.data(), static_cast<int32_t>(text.size()), 1, 1), 0);
    EXPECT_EQ(Segment(id, 1).StoredSize, Segment(whole, 1).StoredSize) << w.offset;
    const long stored = Segment(id, 1).StoredSize;
    Bytes ours = RecordBytes(id), theirs = RecordBytes(whole);
    ASSERT_GE(ours.size(), static_cast<size_t>(PLX_PREFIX_SIZE + stored));
    ASSERT_GE(theirs.size(), static_cast<size_t>(PLX_PREFIX_SIZE + stored));
    // Segment 0 is empty in both records, so segment 1's stored area starts right after the
    // prefix. The prefix is left out of the comparison because it carries a time stamp, which can
    // differ between the two.
    EXPECT_TRUE(std::equal(ours.begin() + PLX_PREFIX_SIZE, ours.begin() + PLX_PREFIX_SIZE + stored,
                           theirs.begin() + PLX_PREFIX_SIZE))
        << "stored area after the write at " << w.offset;
    plx_ReleasePlx(whole);
  }
}

}  // namespace
