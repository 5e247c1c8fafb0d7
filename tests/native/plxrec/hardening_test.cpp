// What a careless or hostile caller can do to the record library: save over links, devices and
// FIFOs, kill a save half-way, hand in garbage addresses, and free a block a record holds.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "plxrec_testing.h"
#include "support/ordinary_user.h"
#include "support/tempdir.h"

namespace {

using plxtest::Bytes;

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), {});
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* e = readdir(dir)) {
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
        names.emplace_back(e->d_name);
    }
    closedir(dir);
  }
  return names;
}

using testing_support::AsOrdinaryUser;
using testing_support::ExitStatus;
using testing_support::kNobody;
using testing_support::StartAsOrdinaryUser;

// Makes a file or folder the ordinary user's (nothing to do when the test is that user).
void GiveToOrdinaryUser(const std::string& path) {
  ASSERT_TRUE(testing_support::GiveToOrdinaryUser(path)) << path;
}

class Hardening : public plxtest::Library {
 protected:
  testing_support::TempDir dir;

  // A record whose data segment holds `text` compressed.
  int32_t WithText(const Bytes& text) {
    int32_t id = Create();
    EXPECT_EQ(plx_ReplaceData(id, 0, text.data(), static_cast<int32_t>(text.size()), 1, 1), 0);
    return id;
  }
  Bytes LoadAndRead(const std::string& path) {
    int32_t id = 0;
    EXPECT_EQ(plx_LoadPlxFile(&id, 0, path.c_str(), 0), 0) << path;
    if (id <= 0) return {};
    Bytes data = ReadAll(id, 1);
    plx_ReleasePlx(id);
    return data;
  }
};

TEST_F(Hardening, SavingThroughALinkWritesTheFileItNamesAndKeepsTheLink) {
  const Bytes old_text = plxtest::PgnLike(5000, 1), new_text = plxtest::PgnLike(9000, 2);
  std::string target = dir.file("games.kel"), link = dir.file("link.kel");
  ASSERT_EQ(plx_SavePlxFile(WithText(old_text), 0, target.c_str()), 0);
  ASSERT_EQ(symlink("games.kel", link.c_str()), 0);  // relative, as links usually are
  chmod(target.c_str(), 0640);

  int32_t id = WithText(new_text);
  ASSERT_EQ(plx_SavePlxFile(id, 0, link.c_str()), 0);
  struct stat st;
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link is still a link";
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u) << "the target keeps its permission bits";
  EXPECT_EQ(ReadFile(target), RecordBytes(id));
  EXPECT_EQ(LoadAndRead(link), new_text);

  // A dangling link makes the file it names; a loop of links is refused.
  std::string dangling = dir.file("dangling.kel");
  ASSERT_EQ(symlink(dir.file("made.kel").c_str(), dangling.c_str()), 0);
  ASSERT_EQ(plx_SavePlxFile(id, 0, dangling.c_str()), 0);
  ASSERT_EQ(lstat(dangling.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(LoadAndRead(dir.file("made.kel")), new_text);
  ASSERT_EQ(symlink("loop-b", dir.file("loop-a").c_str()), 0);
  ASSERT_EQ(symlink("loop-a", dir.file("loop-b").c_str()), 0);
  EXPECT_EQ(plx_SavePlxFile(id, 0, dir.file("loop-a").c_str()), 126);
  EXPECT_EQ(FolderEntries(dir.path()).size(), 6u) << "no temporary file is left";
}

TEST_F(Hardening, ATargetThatIsNotARegularFileIsRefusedAndLeftAlone) {
  int32_t id = WithText(plxtest::PgnLike(3000));
  std::string fifo = dir.file("pipe"), folder = dir.file("folder"), to_fifo = dir.file("to-pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);  // stands in for a device: not a regular file
  ASSERT_EQ(symlink(fifo.c_str(), to_fifo.c_str()), 0);
  for (const std::string& path : {fifo, folder, to_fifo}) {
    EXPECT_EQ(plx_SavePlxFile(id, 0, path.c_str()), 126) << path;
  }
  struct stat st;
  ASSERT_EQ(stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_TRUE(FolderEntries(folder).empty());
  ASSERT_EQ(lstat(to_fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(FolderEntries(dir.path()).size(), 3u) << "no temporary file is left";
}

// Permission bits do not stop a superuser, so a file system that takes no new files stands for a
// read-only place: the kernel's process information.
TEST_F(Hardening, AFolderThatTakesNoNewFileGives126AndTheOldFileStays) {
  const std::string target = "/proc/version";
  Bytes before = ReadFile(target);
  if (before.empty()) GTEST_SKIP() << "no " << target << " on this system";
  EXPECT_EQ(plx_SavePlxFile(WithText(plxtest::PgnLike(100)), 0, target.c_str()), 126);
  EXPECT_EQ(ReadFile(target), before);
}

// A child saves two records in turn, over and over, and is killed at some moment: the file then
// always loads as one of the two. A save killed between naming its new file and the rename leaves
// a whole copy under a name of its own (".record.kel.<inode>.new"); the next save clears it, and
// nothing else ever appears in the folder.
TEST_F(Hardening, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewFileWhole) {
  const Bytes text_a = plxtest::PgnLike(40000, 11), text_b = plxtest::Noise(70000, 12);
  int32_t a = WithText(text_a), b = WithText(text_b);
  std::string path = dir.file("record.kel");
  ASSERT_EQ(plx_SavePlxFile(a, 0, path.c_str()), 0);
  auto ours = [](const std::string& name) {
    return name.rfind(".record.kel.", 0) == 0 && name.size() > 16 &&
           name.compare(name.size() - 4, 4, ".new") == 0;
  };
  uint32_t x = 12345;
  for (int round = 0; round < 100; round++) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0;; i++) plx_SavePlxFile(i % 2 ? a : b, 0, path.c_str());
    }
    x = x * 1103515245u + 12345u;
    usleep(200 + (x >> 8) % 5000);
    kill(child, SIGKILL);
    int wstatus = 0;
    ASSERT_EQ(waitpid(child, &wstatus, 0), child);
    ASSERT_TRUE(WIFSIGNALED(wstatus));
    Bytes data = LoadAndRead(path);
    ASSERT_TRUE(data == text_a || data == text_b)
        << "round " << round << ": " << data.size() << " bytes";
    for (const std::string& name : FolderEntries(dir.path())) {
      ASSERT_TRUE(name == "record.kel" || ours(name)) << "round " << round << ": " << name;
    }
  }
  ASSERT_EQ(plx_SavePlxFile(a, 0, path.c_str()), 0);
  EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"record.kel"});
  EXPECT_EQ(LoadAndRead(path), text_a);
}

// Files beside a record that bear names like the ones a save uses are a person's: a load deletes
// none of them, and a save deletes only the copy a killed save left (a file whose name carries its
// own inode number) and only when no running save holds it.
TEST_F(Hardening, ALoadDeletesNothingAndASaveOnlyWhatAKilledSaveLeft) {
  const Bytes text = plxtest::PgnLike(3000);
  int32_t id = WithText(text);
  std::string path = dir.file("games.kel");
  ASSERT_EQ(plx_SavePlxFile(id, 0, path.c_str()), 0);
  // A person's files: the old temporary name, and one like the new names with a number that is
  // not the file's own.
  const std::vector<std::string> persons = {".games.kel.new", ".games.kel.1.new",
                                            ".games.kel.new.new"};
  for (const std::string& name : persons) std::ofstream(dir.file(name)) << "mine: " << name;
  auto persons_intact = [&] {
    for (const std::string& name : persons) {
      std::ifstream in(dir.file(name));
      std::string got((std::istreambuf_iterator<char>(in)), {});
      EXPECT_EQ(got, "mine: " + name) << name;
    }
  };
  for (int mode : {0, 1, 2}) {
    int32_t loaded = 0;
    ASSERT_EQ(plx_LoadPlxFile(&loaded, 0, path.c_str(), mode), 0) << mode;
    plx_ReleasePlx(loaded);
  }
  persons_intact();
  ASSERT_EQ(plx_SavePlxFile(id, 0, path.c_str()), 0);
  persons_intact();
  EXPECT_EQ(FolderEntries(dir.path()).size(), 1u + persons.size());

  // The copy a killed save leaves, made here by hand: a whole file named after its inode number.
  auto leftover = [&](const char* text) {
    std::string made = dir.file("made");
    std::ofstream(made) << text;
    struct stat st;
    EXPECT_EQ(stat(made.c_str(), &st), 0);
    char name[64];
    std::snprintf(name, sizeof name, ".games.kel.%llx.new",
                  static_cast<unsigned long long>(st.st_ino));
    EXPECT_EQ(rename(made.c_str(), dir.file(name).c_str()), 0);
    return dir.file(name);
  };
  std::string killed = leftover("left by a killed save");
  EXPECT_EQ(LoadAndRead(path), text);
  EXPECT_EQ(access(killed.c_str(), F_OK), 0) << "a load deletes nothing";
  ASSERT_EQ(plx_SavePlxFile(id, 0, path.c_str()), 0);
  EXPECT_NE(access(killed.c_str(), F_OK), 0) << "the next save clears it";

  // A save marks its new file with a shared lock; an earlier build marked it exclusively.
  for (int lock : {LOCK_SH, LOCK_EX}) {
    SCOPED_TRACE(lock == LOCK_SH ? "shared" : "exclusive");
    std::string running = leftover("a save under way");
    int held = open(running.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, lock), 0);
    ASSERT_EQ(plx_SavePlxFile(id, 0, path.c_str()), 0);
    EXPECT_EQ(access(running.c_str(), F_OK), 0) << "a locked one is a save under way";
    close(held);
    ASSERT_EQ(plx_SavePlxFile(id, 0, path.c_str()), 0);
    EXPECT_NE(access(running.c_str(), F_OK), 0);
  }
  persons_intact();
  EXPECT_EQ(FolderEntries(dir.path()).size(), 1u + persons.size());
  EXPECT_EQ(LoadAndRead(path), text);
}

// A person's protection of a file holds against a save: a file the user may not write is refused
// with 126 and left as it was, in a folder the user may write or not, whatever is saved over it.
// A file the user may write in a folder that takes no new file is written in place; a new file
// there cannot be made (126). Run as an ordinary user: a superuser may write anything.
TEST_F(Hardening, AProtectedFileIsRefusedAndAWritableOneInAReadOnlyFolderIsWrittenInPlace) {
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);  // the user reaches the folders below
  const Bytes old_text = plxtest::PgnLike(20000, 5), new_text = plxtest::PgnLike(900, 6);
  int32_t old_id = WithText(old_text), new_id = WithText(new_text);
  const Bytes old_bytes = RecordBytes(old_id), new_bytes = RecordBytes(new_id);
  ASSERT_GT(old_bytes.size(), new_bytes.size()) << "the new file is shorter than the old";

  std::string open_folder = dir.file("mine"), closed_folder = dir.file("shared");
  ASSERT_EQ(mkdir(open_folder.c_str(), 0755), 0);
  GiveToOrdinaryUser(open_folder);
  ASSERT_EQ(mkdir(closed_folder.c_str(), 0755), 0);  // the superuser's, or read-only below
  struct Case {
    const char* what;
    std::string folder;
    mode_t file_mode;
    int32_t record;  // 0: the null record (an empty file)
    int expected;
  };
  const std::vector<Case> cases = {
      {"protected, open folder", open_folder, 0444, new_id, 126},
      {"protected, open folder, null record", open_folder, 0444, 0, 126},
      {"owner may not write, others may", open_folder, 0466, new_id, 126},
      {"protected, closed folder", closed_folder, 0444, new_id, 126},
      {"writable, closed folder", closed_folder, 0644, new_id, 0},
      {"writable, closed folder, null record", closed_folder, 0600, 0, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = c.folder + "/game" + std::to_string(n++) + ".kel";
    ASSERT_EQ(plx_SavePlxFile(old_id, 0, path.c_str()), 0);
    GiveToOrdinaryUser(path);
    ASSERT_EQ(chmod(path.c_str(), c.file_mode), 0);
    if (c.folder == closed_folder && geteuid() != 0) ASSERT_EQ(chmod(c.folder.c_str(), 0555), 0);
    std::vector<std::string> before = FolderEntries(c.folder);
    int32_t record = c.record;
    EXPECT_EQ(AsOrdinaryUser([&] { return plx_SavePlxFile(record, 0, path.c_str()); }), c.expected);
    if (geteuid() != 0) chmod(closed_folder.c_str(), 0755);
    const Bytes expected = c.expected != 0 ? old_bytes : (record != 0 ? new_bytes : Bytes{});
    EXPECT_EQ(ReadFile(path), expected);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.file_mode) << "the file keeps its permission bits";
    if (geteuid() == 0) {
      EXPECT_EQ(st.st_uid, kNobody) << "and its owner";
    }
    EXPECT_EQ(FolderEntries(c.folder), before) << "no other file was made or removed";
  }
  // A file that is not there cannot be made in a folder that takes none.
  if (geteuid() != 0) ASSERT_EQ(chmod(closed_folder.c_str(), 0555), 0);
  std::string fresh = closed_folder + "/new.kel";
  EXPECT_EQ(AsOrdinaryUser([&] { return plx_SavePlxFile(new_id, 0, fresh.c_str()); }), 126);
  if (geteuid() != 0) chmod(closed_folder.c_str(), 0755);
  EXPECT_NE(access(fresh.c_str(), F_OK), 0);
  // What was written in place loads as the record saved.
  EXPECT_EQ(LoadAndRead(closed_folder + "/game4.kel"), new_text);
}

// In a folder with the sticky bit (as /tmp) only a file's owner may replace it. Another user's file
// that the user may write is then written in place: it keeps its owner and permission bits. One the
// user may not write is refused, and so is one a load holds meanwhile; the user's own file there is
// replaced as anywhere. Run as root, the user is nobody and the other user root.
TEST_F(Hardening, AWritableFileOfAnotherUserInAStickyFolderIsWrittenInPlace) {
  if (geteuid() != 0) GTEST_SKIP() << "a file of another user needs a superuser to make";
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  const std::string sticky = dir.file("shared");
  ASSERT_EQ(mkdir(sticky.c_str(), 0700), 0);
  ASSERT_EQ(chmod(sticky.c_str(), 01777), 0);
  const Bytes old_text = plxtest::PgnLike(20000, 7), new_text = plxtest::PgnLike(900, 8);
  int32_t old_id = WithText(old_text), new_id = WithText(new_text);
  const Bytes old_bytes = RecordBytes(old_id), new_bytes = RecordBytes(new_id);
  ASSERT_GT(old_bytes.size(), new_bytes.size()) << "the new file is shorter than the old";
  struct Case {
    const char* what;
    bool users;  // the saving user's own file, else root's
    mode_t file_mode;
    bool loading;  // a load holds the file while it is saved
    int expected;
  };
  const std::vector<Case> cases = {
      {"another user's, writable", false, 0666, false, 0},
      {"another user's, protected", false, 0644, false, 126},
      {"another user's, writable, held by a load", false, 0666, true, 126},
      {"the user's own", true, 0644, false, 0},
      {"the user's own, held by a load", true, 0644, true, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = sticky + "/game" + std::to_string(n++) + ".kel";
    ASSERT_EQ(plx_SavePlxFile(old_id, 0, path.c_str()), 0);
    if (c.users) GiveToOrdinaryUser(path);
    ASSERT_EQ(chmod(path.c_str(), c.file_mode), 0);
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    const std::vector<std::string> names = FolderEntries(sticky);
    int load = -1;
    if (c.loading) {  // as a load opens the file: shared
      load = open(path.c_str(), O_RDONLY | O_CLOEXEC);
      ASSERT_EQ(flock(load, LOCK_SH | LOCK_NB), 0);
    }
    EXPECT_EQ(AsOrdinaryUser([&] { return plx_SavePlxFile(new_id, 0, path.c_str()); }), c.expected);
    if (load >= 0) close(load);
    EXPECT_EQ(ReadFile(path), c.expected == 0 ? new_bytes : old_bytes);
    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, c.file_mode) << "the file keeps its permission bits";
    EXPECT_EQ(after.st_uid, c.users ? kNobody : 0u) << "and its owner";
    // Another user's file is the same file still; the user's own was replaced by a new one.
    EXPECT_EQ(after.st_ino == before.st_ino, !c.users || c.expected != 0);
    EXPECT_EQ(FolderEntries(sticky), names) << "no other file was made or removed";
  }
  EXPECT_EQ(LoadAndRead(sticky + "/game0.kel"), new_text);
}

// Two processes save one record file over and over while a third loads it: every load reads one of
// the two records whole and none is refused, and no file but the record is left at the end.
TEST_F(Hardening, LoadsBesideTwoSavesAreNeverRefusedAndReadAWholeRecord) {
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  const std::string folder = dir.file("saves");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  GiveToOrdinaryUser(folder);
  const Bytes text_a = plxtest::PgnLike(30000, 21), text_b = plxtest::Noise(50000, 22);
  int32_t a = WithText(text_a), b = WithText(text_b);
  const std::string path = folder + "/record.kel";
  ASSERT_EQ(plx_SavePlxFile(a, 0, path.c_str()), 0);
  GiveToOrdinaryUser(path);

  // Counts the children keep in memory they share with the test.
  struct Counts {
    std::atomic<int> saves[2], failed_saves, loads, refused, broken, stop;
  };
  void* shared =
      mmap(nullptr, sizeof(Counts), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  Counts& counts = *new (shared) Counts{};
  constexpr int kLoads = 300;

  std::vector<pid_t> savers;
  for (int s = 0; s < 2; s++) {
    savers.push_back(StartAsOrdinaryUser([&, s] {
      for (int i = 0; !counts.stop; i++) {
        if (plx_SavePlxFile((i + s) % 2 ? a : b, 0, path.c_str()) != 0) counts.failed_saves++;
        counts.saves[s]++;
      }
      return 0;
    }));
  }
  pid_t loader = StartAsOrdinaryUser([&] {
    while (counts.saves[0] == 0 || counts.saves[1] == 0) sched_yield();  // both savers under way
    for (int i = 0; i < kLoads; i++) {
      int32_t id = 0;
      int rc = plx_LoadPlxFile(&id, 0, path.c_str(), 0);
      if (rc == 126) counts.refused++;
      if (rc != 0 || id <= 0) {
        counts.broken += rc != 126;
        continue;
      }
      Bytes data(Segment(id, 1).DataSize);
      bool read = plx_ReadData(id, 0, 1, 0, static_cast<int32_t>(data.size()), data.data(), 0) == 0;
      if (!read || (data != text_a && data != text_b)) counts.broken++;
      plx_ReleasePlx(id);
      counts.loads++;
    }
    return 0;
  });
  EXPECT_EQ(ExitStatus(loader), 0);
  counts.stop = 1;
  for (pid_t saver : savers) EXPECT_EQ(ExitStatus(saver), 0);

  EXPECT_EQ(counts.refused, 0) << "of " << kLoads << " loads";
  EXPECT_EQ(counts.broken, 0);
  EXPECT_EQ(counts.loads, kLoads);
  EXPECT_EQ(counts.failed_saves, 0);
  EXPECT_GT(counts.saves[0] + counts.saves[1], 2) << "the loads ran beside the saves";
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"record.kel"});
  const Bytes last = LoadAndRead(path);
  EXPECT_TRUE(last == text_a || last == text_b);
  counts.~Counts();
  munmap(shared, sizeof(Counts));
}

// Pages that are not there and pages that cannot be written, for the address tables below.
class Garbage : public Hardening {
 protected:
  void SetUp() override {
    Hardening::SetUp();
    none_ = mmap(nullptr, 2 * 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    read_only_ = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(none_, MAP_FAILED);
    ASSERT_NE(read_only_, MAP_FAILED);
  }
  void TearDown() override {
    munmap(none_, 2 * 4096);
    munmap(read_only_, 4096);
    Hardening::TearDown();
  }
  // Addresses no caller may hand in for output: unmapped, read-only, and past the address space.
  std::vector<void*> BadOutputs() const {
    return {none_, static_cast<char*>(none_) + 4095, read_only_,
            reinterpret_cast<void*>(~uintptr_t{0} - 15)};
  }
  // Addresses no caller may hand in for input: unmapped ones (a read-only page is fine to read).
  std::vector<const char*> BadInputs() const {
    return {static_cast<const char*>(none_), static_cast<const char*>(none_) + 4097,
            reinterpret_cast<const char*>(uintptr_t{8})};
  }
  void* none_ = nullptr;
  void* read_only_ = nullptr;
};

struct OutputCase {
  const char* what;
  std::function<int32_t(int32_t id, void* out)> call;
  int32_t expected;
};

TEST_F(Garbage, EveryOutputAddressIsCheckedBeforeUse) {
  const Bytes text = plxtest::PgnLike(70000);
  int32_t id = WithText(text);
  // clang-format off
  const std::vector<OutputCase> cases = {
      {"CreatePlx id", [](int32_t, void* p) { return plx_CreatePlx("KELPGN", 0, 0, 2, static_cast<int32_t*>(p)); }, 131},
      {"HPLXToPlx id", [](int32_t, void* p) { return plx_HPLXToPlx(0, 0, 0, static_cast<int32_t*>(p)); }, 131},
      {"LoadPlxFile id", [](int32_t, void* p) { return plx_LoadPlxFile(static_cast<int32_t*>(p), 0, "x", 0); }, 131},
      {"PlxPtrAndSize address", [](int32_t i, void* p) { return plx_PlxPtrAndSize(i, 0, static_cast<intptr_t*>(p), nullptr); }, 131},
      {"PlxPtrAndSize size", [](int32_t i, void* p) { return plx_PlxPtrAndSize(i, 0, nullptr, static_cast<int32_t*>(p)); }, 131},
      {"PlxToHPLX", [](int32_t i, void* p) { return plx_PlxToHPLX(i, 0, static_cast<intptr_t*>(p)); }, 131},
      {"GetPlxPfx", [](int32_t i, void* p) { return plx_GetPlxPfx(i, 0, p); }, 131},
      {"VBGetPfxInfo", [](int32_t i, void* p) { return plx_VBGetPfxInfo(i, 0, p); }, 131},
      {"VBGetSegInfo", [](int32_t i, void* p) { return plx_VBGetSegInfo(i, 0, 1, p); }, 131},
      {"PfxStampString", [](int32_t i, void* p) { return plx_PfxStampString(i, 0, static_cast<char*>(p)); }, 131},
      {"ReadData 0", [](int32_t i, void* p) { return plx_ReadData(i, 0, 0, 0, 2, p, 0); }, 131},
      {"ReadData 1", [](int32_t i, void* p) { return plx_ReadData(i, 0, 1, 100, 64, p, 0); }, 131},
      {"ReadDataHandle", [](int32_t i, void* p) { return plx_ReadDataHandle(i, 0, 1, 0, 10, static_cast<intptr_t*>(p)); }, 131},
      {"PlxToHDta block", [](int32_t i, void* p) { int32_t n; return plx_PlxToHDta(i, 0, 1, static_cast<intptr_t*>(p), &n); }, 131},
      {"PlxToHDta size", [](int32_t i, void* p) { intptr_t h; return plx_PlxToHDta(i, 0, 1, &h, static_cast<int32_t*>(p)); }, 131},
      {"PlxToPDta", [](int32_t i, void* p) { return plx_PlxToPDta(i, 0, 1, p); }, 131},
      {"GetHPLXPfx", [](int32_t i, void* p) {
         intptr_t block = 0;
         plx_PlxToHPLX(i, 0, &block);
         return plx_GetHPLXPfx(block, 0, p); }, 131},
      {"B36String", [](int32_t, void* p) { return plx_B36String(5, static_cast<char*>(p)); }, 0},
      {"GetOSVersionInfo", [](int32_t, void* p) {
         auto* q = static_cast<int32_t*>(p);
         return plx_GetOSVersionInfo(q, q, q, q); }, 0},
      {"LocalAndZulu", [](int32_t, void* p) { return plx_LocalAndZulu(static_cast<int32_t*>(p), static_cast<int32_t*>(p)); }, 0},
      {"GetDllVersion", [](int32_t, void* p) { plx_GetDllVersion(static_cast<char*>(p)); return 0; }, 0},
      {"kovIsValidBuffer", [](int32_t, void* p) { return kovIsValidBuffer(p, 8); }, 0},
      {"kovMemCopy", [](int32_t, void* p) { return kovMemCopy(p, 0, "abcdefgh", 0, 8); }, 0},
      {"kovCopyVar", [](int32_t, void* p) { return kovCopyVar(p, "abcdefgh", 8); }, 0},
      {"kovBStrHandle", [](int32_t, void* p) { return static_cast<int32_t>(kovBStrHandle(static_cast<char**>(p))); }, -4},
  };
  // clang-format on
  for (void* bad : BadOutputs()) {
    for (const OutputCase& c : cases) {
      EXPECT_EQ(c.call(id, bad), c.expected) << c.what << " at " << bad;
    }
  }
  EXPECT_EQ(plx_PlxCount(), 1) << "no record was made by a refused call";
  EXPECT_EQ(ReadAll(id, 1), text) << "the record is untouched";
}

TEST_F(Garbage, EveryInputAddressAndTextIsCheckedBeforeUse) {
  const Bytes text = plxtest::PgnLike(5000);
  int32_t id = WithText(text);
  Bytes record = RecordBytes(id);
  for (const char* bad : BadInputs()) {
    SCOPED_TRACE(static_cast<const void*>(bad));
    int32_t out = -1;
    EXPECT_EQ(plx_CreatePlx(bad, 0, 0, 2, &out), 123);
    EXPECT_EQ(plx_LoadPlxFile(&out, 0, bad, 0), 126);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(plx_SavePlxFile(id, 0, bad), 126);
    EXPECT_EQ(plx_LoadDataFile(id, 0, bad, 1, 0, -1, 0, 0), 128);
    EXPECT_EQ(plx_SaveDataFile(id, 0, 1, 0, bad, 0, -1), 126);
    EXPECT_EQ(plx_WriteData(id, 0, 1, bad, 0, 10, 0), 131);
    EXPECT_EQ(plx_WriteData(id, 0, 0, bad, 0, 10, 0), 131);
    EXPECT_EQ(plx_InsertData(id, 0, bad, 0, 10, 1, 0), 131);
    EXPECT_EQ(plx_ReplaceData(id, 0, bad, 10, 1, 1), 131);
    EXPECT_EQ(plx_B36Value(bad), 0);
    intptr_t handle = reinterpret_cast<intptr_t>(bad);
    EXPECT_EQ(plx_HPLXToPlx(handle, 0, 0, &out), 122);
    char prefix[68];
    EXPECT_EQ(plx_GetHPLXPfx(handle, 0, prefix), 122);
    EXPECT_EQ(kovIsValidMemVar(handle), 0);
    EXPECT_EQ(kovMemVarPtr(handle), 0);
    EXPECT_EQ(kovMemVarSize(handle), 0);
    EXPECT_EQ(kovFreeMemVar(handle), 0);
    char into[8];
    EXPECT_EQ(kovMemCopy(into, 0, bad, 0, 8), 0);
    EXPECT_EQ(kovCopyVar(into, bad, 8), 0);
    EXPECT_EQ(kovCompareMemVars(bad, "abcdefgh", 8), 0);
    EXPECT_EQ(kovCompareMemVars("abcdefgh", bad, 8), 0);
    char version[] = "          ";
    EXPECT_EQ(exeGetFileVersion(bad, version), 0);
    EXPECT_EQ(exeGetFileVersion(PLXREC_LIBRARY_PATH, const_cast<char*>(bad)), 0);
  }
  EXPECT_EQ(plx_PlxCount(), 1);
  EXPECT_EQ(RecordBytes(id), record) << "the record is untouched";
}

// A block the caller handed over, and the block the record made for itself later, are the record's:
// the free export refuses them while the record is open.
TEST_F(Hardening, FreeingABlockThatARecordHoldsGives122AndTheRecordStaysReadable) {
  const Bytes text = plxtest::PgnLike(20000);
  int32_t source = WithText(text);
  Bytes bytes = RecordBytes(source);
  intptr_t block = kovAllocMemVar(static_cast<int32_t>(bytes.size()), 0);
  ASSERT_EQ(
      kovCopyVar(reinterpret_cast<void*>(block), bytes.data(), static_cast<int32_t>(bytes.size())),
      static_cast<int32_t>(bytes.size()));
  int32_t id = 0;
  ASSERT_EQ(plx_HPLXToPlx(block, 0, 0, &id), 0);
  EXPECT_EQ(kovFreeMemVar(block), 122);
  EXPECT_EQ(kovIsValidMemVar(block), -1);
  EXPECT_EQ(ReadAll(id, 1), text);

  ASSERT_EQ(plx_WriteData(id, 0, 1, "xyz", 0, 3, 10), 0);  // the record moves to a block of its own
  intptr_t own = 0;
  ASSERT_EQ(plx_PlxToHPLX(id, 0, &own), 0);
  EXPECT_EQ(kovFreeMemVar(own), 122);
  Bytes expected = text;
  std::memcpy(expected.data() + 10, "xyz", 3);
  EXPECT_EQ(ReadAll(id, 1), expected);

  // Once the record is released its block goes with it; a block a refused adoption left is free.
  EXPECT_EQ(plx_ReleasePlx(id), 0);
  intptr_t refused = kovAllocMemVar(100, 0);
  EXPECT_EQ(plx_HPLXToPlx(refused, 0, 0, &id), 122);
  EXPECT_EQ(kovFreeMemVar(refused), 0);
  EXPECT_EQ(kovIsValidMemVar(refused), 0);
}

}  // namespace
