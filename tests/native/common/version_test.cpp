// The version section: written into this test program at build time and read back by path.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "native/common/ncommon.h"
#include "native/common/version_note.h"
#include "support/tempdir.h"

// Embeds a version note in this test program and reads it back through the native version calls.
// The fixture loads the running executable's bytes, and tests that need an odd note patch a copy
// on disk and pass its path to the readers. Text results go through one helper that prepares the
// caller's buffer, because its initial length tells the callee how much fits.
NC_VERSION_NOTE(test_version_note, 1, 0, 0, 1, "Brevalt Test", "Copyright test text");

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::string Blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

class VersionSection : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  std::string self = ReadAll("/proc/self/exe");

  // Writes a copy of this program with `edit` applied to the bytes of its note.
  template <class Edit>
  std::string PatchedCopy(Edit edit) {
    std::string bytes = self;
    // The explicit length keeps the terminating zero in the search text; a plain literal would
    // stop before it.
    size_t at = bytes.find(std::string("Brevalt\0", 8));
    EXPECT_NE(at, std::string::npos);
    edit(bytes, at + 8);  // offset of the descriptor
    // The name is fixed, so a second copy within one test replaces the first.
    std::string path = dir.file("patched");
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  static std::string Text(int16_t (*fn)(const char*, char*), const std::string& path, int capacity,
                          int16_t* result) {
    // The callee gets no size argument, so the blanks mark the capacity: the text before the
    // terminator is the room it may fill.
    std::string buf = Blanks(capacity);
    *result = fn(path.c_str(), buf.data());
    // Going through c_str() cuts the buffer at the terminator the callee wrote and drops leftover
    // blanks.
    return std::string(buf.c_str());
  }
};

TEST_F(VersionSection, ReadsTheNoteOfThisProgram) {
  nc_VersionInfo info;
  ASSERT_EQ(nc_VersionRead("/proc/self/exe", &info), 0);
  EXPECT_TRUE(info.has_fixed);
  EXPECT_EQ(info.file_version[0], 1);
  EXPECT_EQ(info.file_version[3], 1);
  EXPECT_STREQ(info.company, "Brevalt Test");
  EXPECT_STREQ(info.file_version_text, "1.0.0.1");
  EXPECT_STREQ(info.product_version_text, "1.0.0.1");
  EXPECT_STREQ(info.copyright, "Copyright test text");
}

TEST_F(VersionSection, VersionTextFitsTheCapacity) {
  int16_t result = -1;
  EXPECT_EQ(Text(nc_FileVersionText, "/proc/self/exe", 199, &result), "1.0.0.1");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Text(nc_FileVersionText, "/proc/self/exe", 3, &result), "1.0");
  // The version has 7 characters and 3 fit, so the result is the 4 that were cut off.
  EXPECT_EQ(result, 4);
  EXPECT_EQ(Text(nc_FileCopyrightText, "/proc/self/exe", 199, &result), "Copyright test text");
  EXPECT_EQ(result, 0);
}

TEST_F(VersionSection, FilesWithoutTheSectionGiveEmptyTexts) {
  std::string plain = dir.file("plain.txt");
  std::ofstream(plain) << "not an ELF file";
  for (const std::string& path : {plain, dir.file("missing"), dir.path()}) {
    int16_t result = -1;
    EXPECT_EQ(Text(nc_FileVersionText, path, 20, &result), "");
    // A file without a version is no error: the text is empty and nothing was cut off.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Text(nc_FileCopyrightText, path, 20, &result), "");
  }
}

TEST_F(VersionSection, PartsUpTo65535) {
  std::string path = PatchedCopy([](std::string& b, size_t desc) {
    // Parts are two bytes wide from offset 8, so part 1 starts at 8 + 2. With both bytes set it
    // must read as 65535, not -1.
    b[desc + 8 + 2] = '\xff';  // file_version[1] = 65535
    b[desc + 8 + 3] = '\xff';
  });
  int16_t result = -1;
  EXPECT_EQ(Text(nc_FileVersionText, path, 199, &result), "1.65535.0.1");
}

TEST_F(VersionSection, WithoutFixedVersionTheTextsNeedACompany) {
  // Clearing this byte turns off the fixed version numbers, leaving only the texts.
  std::string path = PatchedCopy([](std::string& b, size_t desc) { b[desc + 4] = 0; });
  int16_t result = -1;
  EXPECT_EQ(Text(nc_FileVersionText, path, 199, &result), "1.0.0.1");  // the FileVersion text
  // Overwrites the file checked above, so that check has to come first.
  std::string no_company = PatchedCopy([](std::string& b, size_t desc) {
    b[desc + 4] = 0;
    // The new key has the same 11 characters, so no later offset moves. The search starts at the
    // descriptor to pass over earlier uses of the word in the program.
    b.replace(b.find("CompanyName", desc), 11, "CompanyNamX");
  });
  EXPECT_EQ(Text(nc_FileVersionText, no_company, 199, &result), "");
  EXPECT_EQ(Text(nc_FileCopyrightText, no_company, 199, &result), "");
  EXPECT_EQ(result, 0);
}

TEST_F(VersionSection, CorruptNotesAreRefused) {
  std::string path = PatchedCopy([](std::string& b, size_t desc) {
    // An ELF note header is three 4-byte words, the second being descsz. With the 8-byte name
    // after it, the header starts 20 bytes before the descriptor and descsz 16 before.
    b[desc - 16] = '\x7f';  // descsz far beyond the section
    b[desc - 15] = '\x7f';
  });
  nc_VersionInfo info;
  EXPECT_EQ(nc_VersionRead(path.c_str(), &info), -1);
  EXPECT_FALSE(info.has_company);
}

}  // namespace
