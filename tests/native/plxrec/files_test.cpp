// Record files (load modes 0, 1, 2; saving) and data files of a segment.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "plxrec_testing.h"
#include "support/tempdir.h"

namespace {

using plxtest::Bytes;

class Files : public plxtest::Library {
 protected:
  testing_support::TempDir dir;

  std::string WriteFile(const std::string& name, const Bytes& bytes) {
    std::string path = dir.file(name);
    // The temporary stream closes at the end of this statement, so the path returned names a file
    // already flushed. Opening also truncates, which lets the loops below reuse one name.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  static Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that is missing or cannot be opened gives empty Bytes too, so a size of 0 here does
    // not prove that the file exists.
    return Bytes((std::istreambuf_iterator<char>(in)), {});
  }
  int32_t Load(const std::string& path, int mode, int32_t* status) {
    // It starts at -1, a value no test expects, so an id of 0 in the checks must have been written
    // by the library.
    int32_t id = -1;
    *status = plx_LoadPlxFile(&id, 0, path.c_str(), mode);
    return id;
  }
  // A KEL-like record: CR LF in segment 0, compressed text in segment 1.
  int32_t Kel(const Bytes& text) {
    int32_t id = Create();
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this helper
    // returns an id.
    EXPECT_EQ(plx_WriteData(id, 0, 0, "\r\n", 0, 2, 0), 0);
    EXPECT_EQ(plx_ReplaceData(id, 0, text.data(), static_cast<int32_t>(text.size()), 1, 1), 0);
    return id;
  }
};

TEST_F(Files, MissingEmptyAndUnknownModeGiveTheNullRecord) {
  int32_t status = -1;
  for (int mode : {0, 1, 2}) {
    EXPECT_EQ(Load(dir.file("missing"), mode, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Load(WriteFile("empty", {}), mode, &status), 0);
    EXPECT_EQ(status, 0);
  }
  std::string path = dir.file("rec");
  // A well-formed file, so that only the unknown mode 3 can explain the null record below. The
  // record made here stays open and is the one plx_PlxCount finds.
  ASSERT_EQ(plx_SavePlxFile(Create(), 0, path.c_str()), 0);
  EXPECT_EQ(Load(path, 3, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(plx_PlxCount(), 1);  // the null record took no slot
}

TEST_F(Files, SaveAndLoadWhole) {
  Bytes text = plxtest::PgnLike(70000);
  int32_t id = Kel(text);
  std::string path = dir.file("game.kel");
  ASSERT_EQ(plx_SavePlxFile(id, 0, path.c_str()), 0);
  Bytes file = ReadFile(path);
  EXPECT_EQ(file, RecordBytes(id));
  int32_t status = -1;
  int32_t loaded = Load(path, 0, &status);
  ASSERT_EQ(status, 0);
  ASSERT_GT(loaded, 0);
  RecordPrefix a{}, b{};
  plx_GetPlxPfx(id, 0, &a);
  plx_GetPlxPfx(loaded, 0, &b);
  // The comparison covers the whole prefix, header keys and stored offsets included, so a load
  // must keep them as saved and not make new ones.
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
  EXPECT_EQ(ReadAll(loaded, 1), text);
  EXPECT_EQ(ReadAll(loaded, 0), plxtest::AsBytes("\r\n"));

  // The empty record: same type, stamp and password key, both segments empty.
  int32_t empty = Create(2, 31337);
  ASSERT_EQ(plx_SavePlxFile(empty, 31337, path.c_str()), 0);
  // 68 bytes of prefix and 4 of trailer, with nothing stored between them.
  EXPECT_EQ(ReadFile(path).size(), 72u);
  int32_t back = Load(path, 0, &status);
  ASSERT_EQ(status, 0);
  plx_GetPlxPfx(empty, 31337, &a);
  EXPECT_EQ(plx_GetPlxPfx(back, 1, &b), 132);  // the password travels with the record
  EXPECT_EQ(plx_GetPlxPfx(back, 31337, &b), 0);
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
}

TEST_F(Files, PartialModesReadThePrefixAsItIs) {
  std::string path = dir.file("part.kel");
  int32_t empty = Create();
  ASSERT_EQ(plx_SavePlxFile(empty, 0, path.c_str()), 0);  // 72 bytes
  int32_t status = -1;
  int32_t header = Load(path, 2, &status);
  EXPECT_EQ(status, 0);
  ASSERT_GT(header, 0);
  char buf[4];
  // Even a read of no bytes is refused with 133, because mode 2 left segment 0 unloaded. The same
  // read gives 0 after mode 1 below, so the range is not the cause.
  EXPECT_EQ(plx_ReadData(header, 0, 0, 0, 0, buf, 0), 133);
  int32_t seg0 = Load(path, 1, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(plx_ReadData(seg0, 0, 0, 0, 0, buf, 0), 0);

  // Segment 1 with only a few stored bytes: mode 1 still loads segment 0.
  int32_t small = Create();
  plx_WriteData(small, 0, 0, "\r\n", 0, 2, 0);
  // Kept raw, 3 bytes store 3 + 4 * 2 = 11. With the 10 stored bytes of segment 0 the file is 68 +
  // 10 + 11 + 4 = 93 bytes long.
  plx_ReplaceData(small, 0, "abc", 3, 1, 0);
  ASSERT_EQ(plx_SavePlxFile(small, 0, path.c_str()), 0);
  int32_t part = Load(path, 1, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(ReadAll(part, 0), plxtest::AsBytes("\r\n"));
  EXPECT_EQ(plx_ReadData(part, 0, 1, 0, 1, buf, 0), 133);
  // A record loaded in part cannot be saved, and the refusal must come before the target file is
  // made.
  EXPECT_EQ(plx_SavePlxFile(part, 0, dir.file("never").c_str()), 133);
  EXPECT_EQ(kovFileExists(dir.file("never").c_str()), 0);

  // A file whose record starts 4 bytes in loads in every mode.
  Bytes shifted = plxtest::AsBytes("JUNK");
  // The path still holds the record of two segments, since the refused save went to another name.
  Bytes rec = ReadFile(path);
  shifted.insert(shifted.end(), rec.begin(), rec.end());
  std::string lead = WriteFile("lead.kel", shifted);
  for (int mode : {0, 1, 2}) {
    int32_t r = Load(lead, mode, &status);
    EXPECT_EQ(status, 0) << mode;
    EXPECT_GT(r, 0);
  }
}

TEST_F(Files, BadFiles) {
  int32_t id = Kel(plxtest::PgnLike(3000));
  std::string good = dir.file("good.kel");
  ASSERT_EQ(plx_SavePlxFile(id, 0, good.c_str()), 0);
  Bytes rec = ReadFile(good);
  int32_t status = -1;

  // The signature is right, so the error comes from the length: 50 bytes cannot hold the 68-byte
  // prefix that every mode needs.
  Bytes fifty = plxtest::AsBytes("PLXA");
  fifty.resize(50, 0);
  for (int mode : {0, 1, 2}) {
    EXPECT_EQ(Load(WriteFile("fifty", fifty), mode, &status), 0);
    EXPECT_EQ(status, 127) << mode;
  }
  // The last byte belongs to the trailer, so the prefix and both segments are still complete.
  Bytes cut(rec.begin(), rec.end() - 1);
  EXPECT_EQ(Load(WriteFile("cut", cut), 0, &status), 0);
  EXPECT_EQ(status, 122);
  Bytes unsigned_rec = rec;
  unsigned_rec[1] = 'Z';
  EXPECT_EQ(Load(WriteFile("nosig", unsigned_rec), 0, &status), 0);
  EXPECT_EQ(status, 122);
  // 200 bytes whose prefix claims a segment of 1000 stored bytes.
  int32_t liar = Create();
  Bytes small = plxtest::Noise(120);
  plx_ReplaceData(liar, 0, small.data(), 120, 1, 0);
  // Taken before the prefix is fetched, because handing out the bytes is what brings the stored
  // offsets up to date. 120 raw bytes store 128, so the record already has 68 + 128 + 4 = 200
  // bytes.
  Bytes liar_bytes = RecordBytes(liar);
  liar_bytes.resize(200, 0);
  RecordPrefix p{};
  plx_GetPlxPfx(liar, 0, &p);
  p.Segment[1].StoredSize = 1000;
  // plx_GetPlxPfx gives the plain prefix, while a file holds it scrambled. Without this step the
  // load would unscramble plain fields and could fail for some reason other than the false size.
  ScramblePrefix(&p);
  std::memcpy(liar_bytes.data(), &p, sizeof p);
  EXPECT_EQ(Load(WriteFile("liar", liar_bytes), 0, &status), 0);
  EXPECT_EQ(status, 122);
  // Mode 1 of a file cut inside segment 0.
  plx_GetPlxPfx(id, 0, &p);
  // The prefix and half of the 10 bytes stored for segment 0: too short for mode 1, enough for
  // mode 2.
  Bytes short0(rec.begin(), rec.begin() + 68 + 5);
  EXPECT_EQ(Load(WriteFile("short0", short0), 1, &status), 0);
  EXPECT_EQ(status, 127);
  EXPECT_GT(Load(WriteFile("short0b", short0), 2, &status), 0);  // the prefix alone is there
  EXPECT_EQ(status, 0);
  EXPECT_EQ(plx_PlxCount(), 3);  // id, liar, and that header-only record

  // A file of 2 GiB is an error, not an empty record.
  std::string big = dir.file("big");
  int fd = ::open(big.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, rec.data(), rec.size()), static_cast<ssize_t>(rec.size()));
  // Extends the file without writing the data. 1 << 31 is 2147483648, one more than an int32_t can
  // hold, and off_t keeps the shift itself from overflowing.
  ASSERT_EQ(::ftruncate(fd, off_t{1} << 31), 0);
  ::close(fd);
  EXPECT_EQ(Load(big, 0, &status), 0);
  EXPECT_EQ(status, 127);
  // Ten bytes from the start would fit, yet the size of the whole file decides.
  EXPECT_EQ(plx_LoadDataFile(id, 0, big.c_str(), 1, 0, 10, 0, 0), 127);
}

TEST_F(Files, SavingTheNullRecordAndFailedSaves) {
  std::string path = WriteFile("old", plxtest::AsBytes("old content"));
  ASSERT_EQ(plx_SavePlxFile(0, 0, path.c_str()), 0);
  EXPECT_EQ(ReadFile(path).size(), 0u);
  EXPECT_EQ(plx_SavePlxFile(Create(), 0, dir.file("no/folder/x").c_str()), 126);
  EXPECT_EQ(plx_SavePlxFile(0, 0, dir.file("no/folder/x").c_str()), 126);
  EXPECT_EQ(plx_SaveDataFile(0, 0, 1, 0, dir.file("empty.dat").c_str(), 0, -1), 0);
  // -1 means the file exists and 0 that it does not. ReadFile could not tell an empty file from a
  // missing one.
  EXPECT_EQ(kovFileExists(dir.file("empty.dat").c_str()), -1);
}

TEST_F(Files, DataFiles) {
  int32_t id = Create();
  Bytes fifty = plxtest::PgnLike(50);
  std::string src = WriteFile("fifty", fifty);
  // From offset 10 to the end (-1) is 40 bytes. The final 1 asks for compression, which shows
  // below as a negative BlockSize.
  int32_t status = plx_LoadDataFile(id, 0, src.c_str(), 1, 10, -1, 0, 1);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(ReadAll(id, 1), Bytes(fifty.begin() + 10, fifty.end()));
  EXPECT_LT(Segment(id, 1).BlockSize, 0);
  // The source has 50 bytes: offset 51 lies past the end, 40 + 11 reaches 51, and -1 is no offset.
  // Offset 50 is the end itself and is accepted, leaving the segment's 40 bytes as they were.
  EXPECT_EQ(plx_LoadDataFile(id, 0, src.c_str(), 1, 51, -1, 0, 0), 130);
  EXPECT_EQ(plx_LoadDataFile(id, 0, src.c_str(), 1, 40, 11, 0, 0), 130);
  EXPECT_EQ(plx_LoadDataFile(id, 0, src.c_str(), 1, -1, 5, 0, 0), 130);
  EXPECT_EQ(plx_LoadDataFile(id, 0, src.c_str(), 1, 50, -1, 0, 0), 0);  // nothing to load
  EXPECT_EQ(ReadAll(id, 1).size(), 40u);
  EXPECT_EQ(plx_LoadDataFile(id, 0, dir.file("missing").c_str(), 1, 0, -1, 0, 0), 128);
  ASSERT_EQ(plx_LoadDataFile(id, 0, src.c_str(), 0, 0, 4, 0, 0), 0);  // segment 0 on its own
  EXPECT_EQ(ReadAll(id, 0), Bytes(fifty.begin(), fifty.begin() + 4));
  EXPECT_EQ(ReadAll(id, 1).size(), 40u);

  Bytes hundred = plxtest::Noise(100);
  std::string target = WriteFile("hundred", hundred);
  // Saving part of a segment overwrites in place: the first 10 bytes change and the other 90 of
  // the existing file stay.
  ASSERT_EQ(plx_SaveDataFile(id, 0, 1, 0, target.c_str(), 0, 10), 0);
  Bytes after = ReadFile(target);
  ASSERT_EQ(after.size(), 100u);
  EXPECT_EQ(Bytes(after.begin(), after.begin() + 10),
            Bytes(fifty.begin() + 10, fifty.begin() + 20));
  EXPECT_EQ(Bytes(after.begin() + 10, after.end()), Bytes(hundred.begin() + 10, hundred.end()));
  std::string all = dir.file("all");
  ASSERT_EQ(plx_SaveDataFile(id, 0, 1, 0, all.c_str(), 0, -1), 0);
  EXPECT_EQ(ReadFile(all), Bytes(fifty.begin() + 10, fifty.end()));
  std::string none = dir.file("none");
  ASSERT_EQ(plx_SaveDataFile(id, 0, 1, 0, none.c_str(), 0, 0), 0);
  EXPECT_EQ(ReadFile(none).size(), 0u);
  EXPECT_EQ(plx_SaveDataFile(id, 0, 1, 0, all.c_str(), -5, 3), 130);
  // Only -1 stands for "to the end"; another negative length gives 129, while a negative offset
  // gives 130.
  EXPECT_EQ(plx_SaveDataFile(id, 0, 1, 0, all.c_str(), 0, -7), 129);
  EXPECT_EQ(plx_SaveDataFile(id, 0, 1, 0, dir.file("no/folder/x").c_str(), 0, -1), 126);
  // Writes to this device fail as if the disk were full. The check skips the case on systems that
  // lack it.
  if (::access("/dev/full", W_OK) == 0) {
    EXPECT_EQ(plx_SaveDataFile(id, 0, 1, 0, "/dev/full", 0, -1),
              127);  // a failed write is reported
  }
}

}  // namespace
