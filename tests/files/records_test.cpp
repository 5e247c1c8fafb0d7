// The record wrapper classes over the two native libraries, loaded by name from beside the test
// program as the control loads them from beside itself.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "files/cbastr.h"
#include "files/cplxa.h"
#include "files/plxnative.h"
#include "platform/sys/error.h"
#include "support/native_library.h"
#include "support/tempdir.h"

namespace tav {
namespace {

using testing_support::NativeLibrary;
using testing_support::TempDir;

// A PGN text long enough that compressing it pays.
std::string SamplePgn() {
  std::string text = "[Event \"Club match\"]\r\n[Site \"Riverside\"]\r\n[Result \"1-0\"]\r\n\r\n";
  // Each tenth move carries the braces comment, so move 10 gives "10. Nf3 Nf6 {a quiet move} " and
  // move 11 only "11. Nf3 Nf6 ". The near-identical moves are what make the text shrink when it is
  // compressed.
  for (int move = 1; move <= 120; ++move)
    text += std::to_string(move) + ". Nf3 Nf6 " + (move % 10 ? "" : "{a quiet move} ");
  return text + "1-0\r\n";
}

// The error a call raised; number 0 when it raised none.
plat::Error Raised(const std::function<void()>& call) {
  // Only plat::Error is caught; another exception passes through and fails the test. The error is
  // returned by value, so it can still be examined after the catch block has ended.
  try {
    call();
  } catch (const plat::Error& e) {
    return e;
  }
  return plat::Error(0, "");
}

// `own` is the number shown in the brackets and `n` the one that picks the text.
// Description("Mirel1Svr", 21110, 110) gives "[Mirel1Svr:21110]: No such Segment in Plx."
std::string Description(const std::string& source, int32_t own, int32_t n) {
  return "[" + source + ":" + std::to_string(own) + "]: " + cplxa::ErrorString(n);
}

class Records : public ::testing::Test {
 protected:
  NativeLibrary plx{"libplxrec.so"};
  NativeLibrary vesk{"libvesklib.so"};
  TempDir dir;
  // The count taken in SetUp is the baseline for TearDown. A difference is measured rather than
  // zero, so records left open by something earlier in the process are not blamed on this test.
  int32_t open_before = 0;

  // A failed ASSERT here keeps the test body from running, so no test works on exports of a
  // library that did not load.
  void SetUp() override {
    ASSERT_TRUE(plx.loaded()) << plx.error();
    ASSERT_TRUE(vesk.loaded()) << vesk.error();
    open_before = OpenRecords();
  }
  // A record that a test makes must be freed before the test returns, or the count stays above the
  // baseline. This is why the tests end with FreePlx on the wrappers that own a record.
  void TearDown() override { EXPECT_EQ(OpenRecords(), open_before) << "a record slot was lost"; }

  int32_t OpenRecords() { return NATIVE_EXPORT(plx, plx_PlxCount)(); }

  // A two-segment record: segment 0 "\r\n", segment 1 `data`, segment 1 current.
  void MakeRecord(cplxa& w, const std::string& data, bool compress = false) {
    // Segments count from 0 and a new record starts on segment 0, so the first PutData fills it
    // before Let_Segment moves on. Let_Compress must come before the second PutData, because the
    // setting is applied as the data is written.
    w.CreatePlx("KELPGN", 2);
    w.PutData(std::string("\r\n"), 0);
    w.Let_Segment(1);
    w.Let_Compress(compress);
    w.PutData(data, 0);
  }

  // Segment 1 stays current afterwards, so a test that had selected another segment must select it
  // again after this call.
  std::string Segment1(cplxa& w) {
    w.Let_Segment(1);
    std::string text;
    w.GetDataString(text);
    return text;
  }
};

TEST(RecordErrors, EveryNumberHasItsText) {
  const std::pair<int32_t, const char*> texts[] = {
      {101, "Reserved for future use."},
      {102, "Property is read-only."},
      {103, "Property is write-only."},
      {104, "ErrNumBase value invalid."},
      {105, "Data too large for the buffer."},
      {106, "Insufficient memory."},
      {107, "Invalid RecordSize (0-32,000)."},
      {108, "Invalid BlockSize (1000-32,000)."},
      {109, "Password too long (max 200)."},
      {110, "No such Segment in Plx."},
      {122, "Invalid Plx."},
      {123, "Invalid PlxType"},
      {124, "Insufficient memory."},
      {125, "Record is NULL."},
      {126, "File-open error."},
      {127, "File I/O error."},
      {128, "File does not exist."},
      {129, "Size can't be less than zero."},
      {130, "Read past end of data."},
      {131, "Buffer pointer/size invalid."},
      {132, "Password invalid."},
      {133, "Data is unavailable."},
      {134, "No such Segment in Plx."},
  };
  for (const auto& [n, text] : texts) EXPECT_EQ(cplxa::ErrorString(n), text) << n;
  // These numbers lie just outside the two documented ranges, 101 to 110 and 122 to 134, and far
  // away from them. The gap from 111 to 121 counts as undocumented too.
  for (int32_t n : {-999, -1, 0, 1, 100, 111, 121, 135, 32767})
    EXPECT_EQ(cplxa::ErrorString(n), "Undocumented error.") << n;
}

TEST_F(Records, NewWrapperHoldsNothing) {
  cplxa w;
  EXPECT_EQ(w.Get_Plx(), 0);
  EXPECT_EQ(w.Get_PlxString(), "");
  // With no record the array holds a single zero byte at lower bound 0. An array taken from a real
  // record starts at 1, so the lower bound tells the two apart.
  plx_byte_array bytes = w.Get_PlxBytes();
  EXPECT_EQ(bytes.lower, 0);
  EXPECT_EQ(bytes.bytes, std::vector<uint8_t>{0});
  EXPECT_EQ(w.Get_DataSize(), 0);
  EXPECT_EQ(w.Get_SegmentSize(), 0);
  EXPECT_EQ(w.Get_RecordSize(), 0);
  EXPECT_EQ(w.Get_BlockSize(), 0);
  EXPECT_EQ(w.Get_PlxSize(), 0);
  EXPECT_EQ(w.Get_PlxType(), "");
  EXPECT_EQ(w.Get_PlxDateTime(), plx_date_time());
  EXPECT_EQ(w.Get_ErrNumBase(), 21000);
  EXPECT_EQ(w.Get_Segment(), 0);
  EXPECT_FALSE(w.Get_Compress());
  EXPECT_FALSE(w.Get_AcceptRawData());
  EXPECT_EQ(w.Get_Parent(), nullptr);
  // The version text as the library gives it into a buffer of the size it asks for.
  std::string version(200, ' ');
  version.push_back('\0');
  NATIVE_EXPORT(plx, plx_GetDllVersion)(version.data());
  // Building from c_str() cuts the text at the first null the library wrote, and the erase drops
  // the trailing blanks. If only blanks were left, find_last_not_of gives npos, npos + 1 wraps to
  // 0, and the text becomes empty.
  std::string expected(version.c_str());
  expected.erase(expected.find_last_not_of(' ') + 1);
  EXPECT_EQ(w.Get_DllVersion(), expected);
  EXPECT_FALSE(w.Get_DllVersion().empty());
  std::string text = "left alone";
  // Reading without a record returns 0 and empties the target instead of raising. DeleteData on an
  // empty wrapper, by contrast, raises 125.
  EXPECT_EQ(w.ReadData(0, 5, text, 0), 0);
  EXPECT_EQ(text, "");
}

// Each error raised through the wrapper, by its own checks and by the library's statuses.
TEST_F(Records, ErrorsAreRaisedWithNumberAndDescription) {
  cplxa w;
  MakeRecord(w, "0123456789");
  cplxa empty;
  cplxa loaded;
  ASSERT_EQ(w.SavePlxToFile(dir.file("rec.plx")), 0);
  // Loading with 2 gives a record whose data cannot be changed, which the "header only" case needs
  // to get 133. The tests that read data back from a file load it with 0.
  ASSERT_EQ(loaded.LoadPlxFromFile(dir.file("rec.plx"), 2), 0);
  loaded.Let_Segment(1);

  struct Case {
    const char* what;
    int32_t n;
    std::function<void()> call;
  };
  // `w` holds a full record, `empty` holds none and `loaded` holds the header only. The cases
  // share these wrappers, so a refused call must leave them as they were or later cases would get
  // another number. A record size of 32767 passes its own check, which leaves the block size of
  // 999 as the error raised.
  const Case cases[] = {
      {"PlxType Let", 102, [&] { w.Let_PlxType("X"); }},
      {"PlxDateTime Let", 102, [&] { w.Let_PlxDateTime(plx_date_time()); }},
      {"SegmentSize Let", 102, [&] { w.Let_SegmentSize(1); }},
      {"BlockSize Let", 102, [&] { w.Let_BlockSize(1); }},
      {"RecordSize Let", 102, [&] { w.Let_RecordSize(1); }},
      {"PlxSize Let", 102, [&] { w.Let_PlxSize(1); }},
      {"DllVersion Let", 102, [&] { w.Let_DllVersion("1"); }},
      {"Password Get", 103, [&] { (void)w.Get_Password(); }},
      {"ErrNumBase 0", 104, [&] { w.Let_ErrNumBase(0); }},
      {"ErrNumBase 32601", 104, [&] { w.Let_ErrNumBase(32601); }},
      {"record size -1", 107, [&] { w.SetSegmentParms(-1, 1000); }},
      {"block size 999", 108, [&] { w.SetSegmentParms(32767, 999); }},
      {"password of 201", 109, [&] { w.Let_Password(std::string(201, 'p')); }},
      {"empty type", 123, [&] { empty.CreatePlx("", 2); }},
      {"type of blanks", 123, [&] { empty.CreatePlx("    ", 2); }},
      {"type of 9", 123, [&] { empty.CreatePlx("ABCDEFGHI", 2); }},
      {"bytes that are no record", 122, [&] { empty.Let_PlxString("no record here"); }},
      {"segment 1 as text", 124, [&] { (void)w.ReadDataString(0, 2); }},
      {"no record", 125, [&] { empty.DeleteData(0, 1); }},
      {"missing folder", 126, [&] { w.SaveDataFile(dir.file("none/data.txt"), 0, 0, -1); }},
      {"missing file", 128, [&] { w.LoadDataFile(dir.file("missing.txt"), 0, 4, 0); }},
      {"negative size", 129, [&] { w.Let_DataSize(-1); }},
      {"offset before the data", 130, [&] { w.DeleteData(-1, 1); }},
      {"text shorter than the count", 131, [&] { w.WriteData(std::string("abc"), 1, 3, 0); }},
      {"no memory block", 131, [&] { w.WriteDataHandle(12345, 0, 0); }},
      {"header only", 133, [&] { loaded.Let_DataSize(0); }},
      {"three segments", 134, [&] { empty.CreatePlx("KELPGN", 3); }},
  };
  for (const Case& c : cases) {
    plat::Error e = Raised(c.call);
    // The number raised is the sum of three parts: the object error base, the wrapper's ErrNumBase
    // and the library's number. For 102 that is -2147221504 + 21000 + 102 = -2147200402, while the
    // description shows only 21102.
    EXPECT_EQ(e.Number(), kObjectErrorBase + 21000 + c.n) << c.what;
    EXPECT_EQ(e.Description(), Description("Mirel1Svr", 21000 + c.n, c.n)) << c.what;
  }
  // Nothing that was refused changed the wrapper.
  EXPECT_EQ(w.Get_ErrNumBase(), 21000);
  EXPECT_EQ(empty.Get_Plx(), 0);
  EXPECT_EQ(Segment1(w), "0123456789");
  w.FreePlx();
  loaded.FreePlx();
}

TEST_F(Records, ErrNumBaseClientNameAndParent) {
  cplxa w;
  // 1 and 32600 are the ends of the accepted range; 0 and 32601 are refused in the test above.
  // With the highest base the highest documented number gives 32600 + 134 = 32734, which still
  // fits 16 bits.
  w.Let_ErrNumBase(32600);
  EXPECT_EQ(w.Get_ErrNumBase(), 32600);
  w.Let_ErrNumBase(1);
  EXPECT_EQ(w.Get_ErrNumBase(), 1);
  w.Let_ErrNumBase(32600);
  w.CreatePlx("KELPGN", 2);
  // Selecting a segment that the record lacks is accepted. The error comes with the first call
  // that needs the segment, here Let_DataSize.
  w.Let_Segment(2);
  plat::Error e = Raised([&] { w.Let_DataSize(0); });
  EXPECT_EQ(e.Number(), -2147221504 + 32734);
  EXPECT_EQ(e.Description(), "[Mirel1Svr:32734]: No such Segment in Plx.");

  w.Let_ClientName("KelFile");
  e = Raised([&] { w.Let_DataSize(0); });
  EXPECT_EQ(e.Description(), "[KelFile:32734]: No such Segment in Plx.");

  // With a parent set, errors go to state_error instead of being raised. The parent gets the plain
  // number, such as 134, without ErrNumBase or the object error base.
  struct Parent : iplxaparent {
    std::vector<int16_t> numbers;
    cplxa* from = nullptr;
    void state_error(int16_t& number, cplxa& wrapper) override {
      numbers.push_back(number);
      from = &wrapper;
    }
  } parent;
  w.Let_Parent(&parent);
  EXPECT_EQ(Raised([&] { w.Let_DataSize(0); }).Number(), 0);
  // As nothing is raised, SetSegmentParms goes on after its first failed check. One call therefore
  // reports both 107 for the record size and 108 for the block size.
  EXPECT_EQ(Raised([&] { w.SetSegmentParms(-5, 5); }).Number(), 0);
  EXPECT_EQ(parent.numbers, (std::vector<int16_t>{134, 107, 108}));
  EXPECT_EQ(parent.from, &w);
  // `parent` is declared after `w` and so is destroyed before it. Clearing the pointer keeps `w`
  // from holding the address of an object that is gone.
  w.Let_Parent(nullptr);
  w.FreePlx();

  // Status -999: every slot of the library's table in use.
  std::vector<std::unique_ptr<cplxa>> held;
  // The loop starts from the records already open, so the total comes to 99 whatever was open
  // before. With none open it makes 99 records, with two open 97.
  for (int32_t i = OpenRecords(); i < 99; ++i) {
    held.push_back(std::make_unique<cplxa>());
    held.back()->CreatePlx("FILL", 1);
  }
  cplxa last;
  e = Raised([&] { last.CreatePlx("FILL", 1); });
  // The status is added like any other number, so a negative one lowers the sum: 21000 - 999 =
  // 20001. It has no text of its own, hence "Undocumented error."
  EXPECT_EQ(e.Number(), kObjectErrorBase + 21000 - 999);
  EXPECT_EQ(e.Description(), "[Mirel1Svr:20001]: Undocumented error.");
  for (auto& h : held) h->FreePlx();
}

TEST_F(Records, PasswordKeyReachesTheRecord) {
  // "ab": 97 and 98 have three bits set each: 1*97*3 + 2*98*3 = 879, then (1+97+3) + (0+98+3).
  EXPECT_EQ(cplxa::MakePasswordKey("ab"), 1081);
  EXPECT_EQ(cplxa::MakePasswordKey(""), 0);
  // Here 255 has eight bits set. The products give 255*8*(1+...+200) = 41004000, the added values
  // and bits 200*(255+8) = 52600, and the falling count 199+...+0 = 19900, together 41076500.
  // Characters above 127 must count as 0 to 255; taken as negative numbers they would give another
  // key.
  EXPECT_EQ(cplxa::MakePasswordKey(std::string(200, '\xff')), 41076500);

  cplxa w;
  // The password is set before the record is made, so the record is written under key 1081 and can
  // later be read only with that key.
  w.Let_Password("ab");
  MakeRecord(w, "secret data");
  // The library is called directly, so the test can hand over the key itself and get the bare
  // status back. Key 1080, one off, gives 132 where the wrapper would raise an error.
  auto read = NATIVE_EXPORT(plx, plx_ReadData);
  char buffer[4] = {};
  EXPECT_EQ(read(w.Get_Plx(), 1081, 1, 0, 4, buffer, 0), 0);
  EXPECT_EQ(std::string(buffer, 4), "secr");
  EXPECT_EQ(read(w.Get_Plx(), 1080, 1, 0, 4, buffer, 0), 132);

  // A password that is too long keeps the key; one of 200 characters is taken.
  EXPECT_NE(Raised([&] { w.Let_Password(std::string(201, 'x')); }).Number(), 0);
  EXPECT_EQ(Segment1(w), "secret data");
  w.Let_Password(std::string(200, 'x'));
  EXPECT_EQ(Raised([&] { (void)Segment1(w); }).Number(), kObjectErrorBase + 21000 + 132);
  w.Let_Password("ab");
  w.FreePlx();
}

TEST_F(Records, ReadDataAndWriteDataStayInsideTheirBuffers) {
  cplxa w;
  MakeRecord(w, "0123456789");

  // Text data: source offset and count must lie within the text.
  struct WriteCase {
    int32_t source_offset, count;
    int32_t n;  // 0 when written
  };
  // Offset and count must not be negative and their sum must not pass the length of 3: 1+2 is
  // written, 1+3 is refused. Offset 3 with count 0 sits exactly at the end and passes, while
  // offset 4 with count 0 lies beyond it.
  const WriteCase writes[] = {{0, 3, 0},    {1, 2, 0},    {1, 3, 131}, {0, 4, 131}, {2, 2, 131},
                              {-1, 2, 131}, {0, -1, 131}, {4, 0, 131}, {3, 0, 0}};
  for (const WriteCase& c : writes) {
    SCOPED_TRACE(std::to_string(c.source_offset) + "," + std::to_string(c.count));
    int32_t expected = c.n ? kObjectErrorBase + 21000 + c.n : 0;
    EXPECT_EQ(
        Raised([&] { w.WriteData(std::string("abc"), c.source_offset, c.count, 0); }).Number(),
        expected);
    EXPECT_EQ(
        Raised([&] { w.InsertData(std::string("abc"), c.source_offset, c.count, 0); }).Number(),
        expected);
  }
  // The accepted cases above have overwritten and lengthened the segment, so it is filled afresh
  // before the contents are compared.
  w.PutData(std::string("0123456789"), 0);
  w.WriteData(std::string("abc"), 1, 2, 4);
  EXPECT_EQ(Segment1(w), "0123bc6789");
  w.InsertData(std::string("xyz"), 0, 3, 10);
  EXPECT_EQ(Segment1(w), "0123bc6789xyz");
  w.PutData(std::string("0123456789"), 3);  // text: its whole length, whatever count is given
  EXPECT_EQ(Segment1(w), "0123456789");

  // Text target: a new text of count characters; the read must fit it.
  struct ReadCase {
    int32_t source_offset, count, target_offset;
    int16_t status;
    const char* text;
  };
  // A target offset other than 0 or a negative count gives 131; a range outside the ten characters
  // gives 130. Offset 9 with count 1 is the last read that fits, and offset 10 with count 1 is
  // already past the end.
  const ReadCase reads[] = {
      {0, 10, 0, 0, "0123456789"}, {2, 3, 0, 0, "234"}, {9, 1, 0, 0, "9"},   {0, 0, 0, 0, ""},
      {0, 3, 1, 131, ""},          {0, -1, 0, 131, ""}, {0, 11, 0, 130, ""}, {10, 1, 0, 130, ""},
      {0, 2147483647, 0, 130, ""}, {-1, 2, 0, 130, ""}};
  for (const ReadCase& c : reads) {
    SCOPED_TRACE(std::to_string(c.source_offset) + "," + std::to_string(c.count) + "," +
                 std::to_string(c.target_offset));
    // The old text shows that the target is replaced even when the read is refused: it comes back
    // empty, not unchanged.
    std::string target = "old";
    EXPECT_EQ(w.ReadData(c.source_offset, c.count, target, c.target_offset), c.status);
    EXPECT_EQ(target, c.text);
  }
  w.Let_Segment(2);
  std::string none = "old";
  EXPECT_EQ(w.ReadData(0, 1, none, 0), 134);
  EXPECT_EQ(none, "");
  w.Let_Segment(1);
  // Address target, with a target offset into the caller's buffer.
  char buffer[8];
  // The dots show which bytes the call touched. Four characters from offset 6 land at positions 2
  // to 5, and the two on either side must stay.
  std::memset(buffer, '.', sizeof buffer);
  EXPECT_EQ(w.ReadData(6, 4, reinterpret_cast<intptr_t>(buffer), 2), 0);
  EXPECT_EQ(std::string(buffer, 8), "..6789..");

  // Byte arrays: elements from source offset + 1 on, never past the last one.
  plx_byte_array bytes{1, {'A', 'B', 'C', 'D'}};
  w.WriteBytes(bytes, 1, 3, 0);
  EXPECT_EQ(Segment1(w), "BCD3456789");
  // A start inside the array with a count that runs past its end is an error: elements 2 to 5 are
  // wanted and there are four. A start past the last element, as in the next calls, writes nothing
  // and raises nothing.
  EXPECT_EQ(Raised([&] { w.WriteBytes(bytes, 1, 4, 0); }).Number(), kObjectErrorBase + 21131);
  w.WriteBytes(bytes, 4, 2, 0);                     // no element 5: nothing written
  w.WriteBytes(plx_byte_array{0, {'Z'}}, 0, 1, 0);  // no element above 0
  EXPECT_EQ(Segment1(w), "BCD3456789");
  EXPECT_EQ(w.BytesToPlx(bytes, 5), 131);
  EXPECT_EQ(w.BytesToPlx(bytes, -1), 131);

  // Memory blocks: a count outside 1..size writes the whole block.
  auto alloc = NATIVE_EXPORT(vesk, vesk_AllocateMemVar);
  auto ptr = NATIVE_EXPORT(vesk, vesk_MemVarPtr);
  auto free_block = NATIVE_EXPORT(vesk, vesk_FreeMemVar);
  // `alloc` returns a handle, not an address. The bytes are reached only through `ptr`, and
  // `free_block` takes the address of the handle variable.
  intptr_t block = alloc(4, 0);
  std::memcpy(ptr(block), "wxyz", 4);
  // The record is filled again in each round, so every count is judged on its own. The block has 4
  // bytes, so 0, -1 and 5 are outside 1..4 and all four bytes go to offsets 1 to 4.
  for (int32_t count : {0, -1, 5}) {
    w.PutData(std::string("0123456789"), 0);
    w.WriteDataHandle(block, 1, count);
    EXPECT_EQ(Segment1(w), "0wxyz56789") << count;
  }
  w.WriteDataHandle(block, 0, 2);
  EXPECT_EQ(Segment1(w), "wxxyz56789");
  free_block(&block);

  // A block read out of the record belongs to the caller.
  intptr_t out = w.ReadDataHandle(2, 3);
  ASSERT_NE(out, 0);
  EXPECT_EQ(std::string(static_cast<const char*>(ptr(out)), 3), "xyz");
  free_block(&out);
  // A refused read gives handle 0 and raises nothing, so a caller has to test the handle before
  // using it.
  EXPECT_EQ(w.ReadDataHandle(-1, 3), 0);
  w.FreePlx();
}

// The KEL writer's road and back: a record made, filled, compressed, taken as text and adopted.
TEST_F(Records, RecordMadeCompressedAndReadBack) {
  const std::string pgn = SamplePgn();
  std::string record;
  {
    cplxa w;
    MakeRecord(w, pgn, true);
    EXPECT_EQ(w.Get_PlxType(), "KELPGN");
    EXPECT_EQ(w.Get_DataSize(), static_cast<int32_t>(pgn.size()));
    // The sign of the block size carries the compressed state. DataSize still gives the
    // uncompressed length, while SegmentSize gives the smaller stored one.
    EXPECT_LT(w.Get_BlockSize(), 0);  // stored compressed
    EXPECT_LT(w.Get_SegmentSize(), w.Get_DataSize());
    record = w.Get_PlxString();
    EXPECT_EQ(w.Get_PlxSize(), static_cast<int32_t>(record.size()));
    EXPECT_EQ(record.substr(0, 4), "PLXA");
    // A segment that is not there reads as empty, without asking the library.
    w.Let_Segment(2);
    EXPECT_EQ(w.Get_DataSize(), 0);
    EXPECT_EQ(w.Get_SegmentSize(), 0);
    EXPECT_EQ(w.Get_RecordSize(), 0);
    EXPECT_EQ(w.Get_BlockSize(), 0);
    w.FreePlx();
    w.FreePlx();  // a second release does nothing
    EXPECT_EQ(w.Get_Plx(), 0);
  }
  cplxa r;
  ASSERT_EQ(r.StringToPlx(record), 0);
  EXPECT_EQ(r.Get_PlxType(), "KELPGN");
  EXPECT_EQ(Segment1(r), pgn);
  r.Let_Segment(0);
  std::string first;
  r.GetData(first);
  EXPECT_EQ(first, "\r\n");

  // The same bytes as an array, elements 1 to size.
  plx_byte_array bytes = r.Get_PlxBytes();
  EXPECT_EQ(bytes.lower, 1);
  EXPECT_EQ(std::string(bytes.bytes.begin(), bytes.bytes.end()), record);
  cplxa b;
  ASSERT_EQ(b.BytesToPlx(bytes, static_cast<int32_t>(bytes.bytes.size())), 0);
  EXPECT_EQ(Segment1(b), pgn);
  b.FreePlx();

  // A freed id handed to a wrapper names no record.
  const int32_t id = r.Get_Plx();
  r.FreePlx();
  // Let_Plx takes the id without checking it, so a stale one is noticed only when the record is
  // used. The closing Let_Plx(0) makes the wrapper forget the id before it is destroyed.
  r.Let_Plx(id);
  EXPECT_EQ(Raised([&] { r.Let_DataSize(0); }).Number(), kObjectErrorBase + 21122);
  r.Let_Plx(0);
}

TEST_F(Records, CreatePlxReleasesTheRecordItHeld) {
  cplxa w;
  w.CreatePlx("KELPGN", 2);
  w.CreatePlx("KELPGN", 2);
  w.CreatePlx("OTHER", 1);
  // Three records were made through one wrapper and one is open, so each CreatePlx released the
  // record before it.
  EXPECT_EQ(OpenRecords(), open_before + 1);
  EXPECT_EQ(w.Get_PlxType(), "OTHER");
  w.FreePlx();
}

TEST_F(Records, RefusedBytesLeaveNoRecordAndNoBlock) {
  cplxa w;
  // The text starts with the mark of a real record, "PLXA", so this shows that the mark alone is
  // not enough. StringToPlx returns the status, whereas Let_PlxBytes below raises it.
  EXPECT_EQ(w.StringToPlx("PLXA but nothing a record needs"), 122);
  EXPECT_EQ(w.Get_Plx(), 0);
  EXPECT_EQ(w.StringToPlx(""), 122);
  EXPECT_NE(Raised([&] { w.Let_PlxBytes(plx_byte_array{1, {'P', 'L', 'X'}}); }).Number(), 0);
  EXPECT_NE(Raised([&] { w.Let_PlxBytes(plx_byte_array{}); }).Number(), 0);
  EXPECT_EQ(w.Get_Plx(), 0);
  // Leaks of the refused blocks would be reported by the leak checker at exit.
}

TEST_F(Records, RecordAndDataFiles) {
  cplxa w;
  MakeRecord(w, SamplePgn(), true);
  ASSERT_EQ(w.SavePlxToFile(dir.file("game.kel")), 0);
  w.SaveDataFile(dir.file("data.txt"), 0, 0, -1);
  w.FreePlx();

  cplxa r;
  ASSERT_EQ(r.LoadPlxFromFile(dir.file("game.kel"), 0), 0);
  EXPECT_EQ(Segment1(r), SamplePgn());
  std::ifstream in(dir.file("data.txt"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), SamplePgn());
  // The loaded piece replaces the whole segment: five bytes from file offset 10 become its entire
  // contents, although the segment held the full game before.
  r.Let_Compress(false);
  r.LoadDataFile(dir.file("data.txt"), 10, 5, 0);
  EXPECT_EQ(Segment1(r), SamplePgn().substr(10, 5));
  r.FreePlx();
  // A missing file is the null record, not an error.
  EXPECT_EQ(r.LoadPlxFromFile(dir.file("missing.kel"), 0), 0);
  EXPECT_EQ(r.Get_Plx(), 0);
}

TEST_F(Records, RecordFileControlOfTheClient) {
  // The test sets `give` and `status` as the client's answers, and `seen` keeps what the wrapper
  // passed in, so both directions can be checked.
  struct Control : iplxfilectl {
    int32_t give = 0;
    int32_t status = 0;
    std::string seen;
    int32_t LoadPlx(int32_t& plx, int32_t& memory_type) override {
      plx = give;
      seen = std::to_string(memory_type);
      return status;
    }
    int32_t SavePlx(int32_t& plx, std::string& a, std::string& b) override {
      seen = std::to_string(plx) + a + b;
      return status;
    }
  } control;
  cplxa maker;
  MakeRecord(maker, "abc");
  cplxa w;
  // Without a control the error is plain 91, with neither ErrNumBase nor the object error base
  // added.
  EXPECT_EQ(Raised([&] { w.LoadPlxFromPxf(0); }).Number(), 91);
  w.Let_PxfCtl(&control);
  control.give = maker.Get_Plx();
  w.LoadPlxFromPxf(2);
  // Both wrappers now name the same record, so it is freed once, through `maker`.
  EXPECT_EQ(w.Get_Plx(), maker.Get_Plx());
  EXPECT_EQ(control.seen, "2");
  EXPECT_EQ(w.Get_PlxType(), "KELPGN");
  std::string a = "x", b = "y";
  w.SavePlxToPxf(a, b);
  EXPECT_EQ(control.seen, std::to_string(maker.Get_Plx()) + "xy");
  control.status = 126;
  EXPECT_EQ(Raised([&] { w.SavePlxToPxf(a, b); }).Number(), kObjectErrorBase + 21126);
  maker.FreePlx();
}

TEST_F(Records, StampShowsLocalTimeByTheLibrarysZoneDifference) {
  cplxa w;
  w.CreatePlx("KELPGN", 1);
  const plx_date_time t = w.Get_PlxDateTime();
  w.FreePlx();
  // UTC now, moved by local time minus UTC as the library found it.
  const int32_t local_minus_utc = -NATIVE_EXPORT(plx, plx_ZuluDif)();
  const std::time_t now = std::time(nullptr) + local_minus_utc * 3600;
  std::tm e{};
  // The shift is already in `now`, so the UTC conversion is used. localtime_r would apply a zone a
  // second time.
  gmtime_r(&now, &e);
  std::tm got{};
  got.tm_year = t.year - 1900;
  got.tm_mon = t.month - 1;
  got.tm_mday = t.day;
  got.tm_hour = t.hour;
  got.tm_min = t.minute;
  got.tm_sec = t.second;
  // Both times are turned into seconds before they are compared, so a midnight or month end
  // between them does no harm. The 120 seconds leave room for the time between the stamp and the
  // reading of the clock.
  EXPECT_LE(std::abs(static_cast<long>(timegm(&got) - timegm(&e))), 120L)
      << t.year << "-" << t.month << "-" << t.day << " " << t.hour << ":" << t.minute;
}

TEST_F(Records, MissingLibrariesAreNamed) {
  // The folder is still empty, so both libraries are missing. The record library is looked for
  // first and is the one named.
  plat::Error e = Raised([&] { plxnative::load_libraries(dir.path()); });
  EXPECT_EQ(e.Number(), kErrFileNotFound);
  EXPECT_NE(e.Description().find("libplxrec.so"), std::string::npos) << e.Description();
  EXPECT_NE(e.Description().find(dir.path()), std::string::npos) << e.Description();
  // With the record library beside it but not the utility library, the latter is named.
  std::filesystem::copy_file(plx.path(), dir.file("libplxrec.so"));
  e = Raised([&] { plxnative::load_libraries(dir.path()); });
  EXPECT_EQ(e.Number(), kErrFileNotFound);
  EXPECT_NE(e.Description().find("libvesklib.so"), std::string::npos) << e.Description();
  // The binding already made is kept.
  cplxa w;
  w.CreatePlx("KELPGN", 1);
  w.FreePlx();
}

// A library in the place of the other (a copy of one under the other's name) lacks the exports the
// wrapper calls: the load is refused naming the first entry point missing and the file, and nothing
// of it is bound: the wrapper then binds the libraries beside the program.
TEST_F(Records, ALibraryWithoutTheExportsIsRefused) {
  struct Case {
    const char* name;
    const NativeLibrary& plxrec;   // the file laid as libplxrec.so
    const NativeLibrary& vesklib;  // the file laid as libvesklib.so
    const char* message;
  };
  // The same file is laid under both names, so exactly one of the two is wrong. The record library
  // is checked first: in the second case it passes, and the error names the utility library's
  // entry point.
  const Case cases[] = {
      {"the utility library as the record library", vesk, vesk,
       "Can't find DLL entry point plx_CreatePlx in libplxrec.so"},
      {"the record library as the utility library", plx, plx,
       "Can't find DLL entry point vesk_AllocateMemVar in libvesklib.so"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh folder for each case is needed because copy_file fails when the target is already
    // there.
    TempDir folder;
    std::filesystem::copy_file(c.plxrec.path(), folder.file("libplxrec.so"));
    std::filesystem::copy_file(c.vesklib.path(), folder.file("libvesklib.so"));
    plat::Error e = Raised([&] { plxnative::load_libraries(folder.path()); });
    EXPECT_EQ(e.Number(), kErrNoEntryPoint);
    EXPECT_EQ(e.Description(), c.message);
  }
  const plxnative::exports& bound = plxnative::libraries();
  // Equal addresses mean that the wrapper and the fixture use the same loaded copy. Otherwise the
  // open-record count in TearDown would watch a different table from the one the wrappers fill.
  EXPECT_EQ(bound.CreatePlx, NATIVE_EXPORT(plx, plx_CreatePlx));
  EXPECT_EQ(bound.AllocateMemVar, NATIVE_EXPORT(vesk, vesk_AllocateMemVar));
  cplxa w;
  w.CreatePlx("KELPGN", 1);
  w.FreePlx();
}

TEST(ByteArrayText, TrimStringAndFBA) {
  cbastr s;
  EXPECT_EQ(s.Module(), "cbastr");
  // The text is cut at the first zero byte and then trimmed at both ends, so the "b" after the
  // zero is lost. A zero in front leaves nothing.
  EXPECT_EQ(s.TrimString({' ', 'a', 0, 'b', ' '}), "a");
  EXPECT_EQ(s.TrimString({'a', 'b', 0, 'c'}), "ab");
  EXPECT_EQ(s.TrimString({0, 'a', 'b'}), "");
  EXPECT_EQ(s.TrimString({' ', 'K', 'E', 'L', ' '}), "KEL");
  // The array keeps its size: the trimmed word is cut to fit or filled up with blanks. Starting
  // from 'x' shows that the unused elements are overwritten, so "word" in eight bytes ends in four
  // blanks.
  std::vector<uint8_t> two(2, 'x');
  s.FBA("  word  ", two);
  EXPECT_EQ(std::string(two.begin(), two.end()), "wo");
  std::vector<uint8_t> eight(8, 'x');
  s.FBA("  word  ", eight);
  EXPECT_EQ(std::string(eight.begin(), eight.end()), "word    ");
  s.FBA("", eight);
  EXPECT_EQ(std::string(eight.begin(), eight.end()), "        ");
  std::vector<uint8_t> none;
  // An array without elements raises an error in both methods, unlike an empty text, which FBA
  // accepts and turns into blanks.
  EXPECT_THROW(s.TrimString(none), plat::Error);
  EXPECT_THROW(s.FBA("a", none), plat::Error);
}

}  // namespace
}  // namespace tav
