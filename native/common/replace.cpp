// Replacing a file's whole content so that no moment leaves a half-written file behind.
//
// The new bytes go into an unnamed file (O_TMPFILE) in the target's folder; only when they are all
// written and synced does the file get a name beside the target, and is renamed over it. A process
// killed before that leaves nothing behind. Linux has no call that links a file over an existing
// name, so one killed in the short step between link and rename leaves a whole copy under that
// name: ".<target>.<inode>.new", the file's own inode number in hex. A later replacement of the
// same target removes such a copy when its name still carries the number of the file it stands for
// and no running replacement holds it locked. Nothing else is ever removed, and loading removes
// nothing: a file a person gave a name like ours is the person's. The lock a replacement holds on
// its new file is a shared one: once renamed the file is the target, and a load's shared open of
// it goes through, while a clearer's exclusive try still finds the file held.
//
// A target the caller may not write is refused and left as it is. Where the folder takes no new
// file, or refuses the rename over the target (a folder with the sticky bit, the file another
// user's), but the target may be written, the bytes are written over the target itself, which is
// held exclusively meanwhile: the old content is then not kept whole when the write fails half-way.
//
// Where the file system has no unnamed files, a named file is used from the start, under a name of
// its own that no later replacement takes for a leftover: a process killed then leaves it.
#include "native/common/ncommon.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "native/common/guards.h"

namespace {

using native::FileHandle;

constexpr int kMaxLinks = 40;  // as the kernel's own limit on symbolic links in one lookup

// The file a name stands for: symbolic links followed (a dangling one names the file it would
// make). False for a loop of links or a link that cannot be read.
bool ResolveTarget(const char* name, std::string& path) {
  path = name;
  for (int hops = 0; hops <= kMaxLinks; hops++) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    ssize_t n = readlink(path.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<size_t>(n) >= link.size()) return false;
    link.resize(static_cast<size_t>(n));
    if (link[0] == '/') {
      path = link;
    } else {
      size_t slash = path.rfind('/');
      path = slash == std::string::npos ? link : path.substr(0, slash + 1) + link;
    }
  }
  return false;
}

// The process's umask, read without changing it (umask() would, for a moment, for every thread).
mode_t CurrentUmask() {
  mode_t mask = 022;
  FILE* status = std::fopen("/proc/self/status", "re");
  if (!status) return mask;
  char line[256];
  while (std::fgets(line, sizeof line, status)) {
    unsigned int value;
    if (std::sscanf(line, "Umask: %o", &value) == 1) {
      mask = static_cast<mode_t>(value);
      break;
    }
  }
  std::fclose(status);
  return mask;
}

// The folder of a path ("." when it names none) and the last name in it.
void SplitPath(const std::string& path, std::string& folder, std::string& base) {
  size_t slash = path.rfind('/');
  folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  base = slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr size_t kTagRoom = 1 + 16 + 5;  // "." + 16 hex digits + ".part" or ".new"

// The start of the names a replacement of `base` gives its new file: "." and the target's name. A
// name near the system's limit keeps only its start, followed by a hash of the whole name, so that
// the full temporary name stays within the limit and is the same at every replacement.
std::string TemporaryStem(const std::string& base) {
  std::string stem = "." + base;
  if (stem.size() + kTagRoom <= NAME_MAX) return stem;
  uint32_t hash = 2166136261u;  // FNV-1a
  for (unsigned char c : base) hash = (hash ^ c) * 16777619u;
  char tail[16];
  std::snprintf(tail, sizeof tail, ".%08x", static_cast<unsigned>(hash));
  return "." + base.substr(0, NAME_MAX - kTagRoom - 1 - std::strlen(tail)) + tail;
}

// The name an unnamed file of inode `ino` gets between link and rename.
std::string TemporaryName(const std::string& stem, ino_t ino) {
  char tag[32];
  std::snprintf(tag, sizeof tag, ".%llx.new", static_cast<unsigned long long>(ino));
  return stem + tag;
}

// Removes `name` when it is the copy a killed replacement left: a regular file whose name carries
// its own inode number, that no running replacement holds locked.
void ClearLeftover(int dir_fd, const std::string& stem, const std::string& name) {
  struct stat named;
  if (fstatat(dir_fd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) ||
      TemporaryName(stem, named.st_ino) != name)
    return;  // not ours
  FileHandle file(openat(dir_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat held;
  if (!file || fstat(file.get(), &held) != 0 || held.st_ino != named.st_ino ||
      held.st_dev != named.st_dev)
    return;
  if (flock(file.get(), LOCK_EX | LOCK_NB) != 0) return;  // a replacement is under way
  // Renamed over its target meanwhile, the name is gone or stands for another file.
  if (fstatat(dir_fd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
      named.st_ino != held.st_ino || named.st_dev != held.st_dev)
    return;
  unlinkat(dir_fd, name.c_str(), 0);
}

// Clears what killed replacements of the target left in its folder.
void ClearLeftovers(int dir_fd, const std::string& stem) {
  int listing = openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* folder = fdopendir(listing);
  if (!folder) {
    close(listing);
    return;
  }
  const std::string end = ".new";
  std::vector<std::string> found;
  while (dirent* e = readdir(folder)) {
    std::string name = e->d_name;
    if (name.size() > stem.size() + 1 + end.size() && name.compare(0, stem.size(), stem) == 0 &&
        name[stem.size()] == '.' && name.compare(name.size() - end.size(), end.size(), end) == 0)
      found.push_back(name);
  }
  closedir(folder);
  for (const std::string& name : found) ClearLeftover(dir_fd, stem, name);
}

// Gives the unnamed file `fd` the name `temp` in the folder; a name already there stays as it is.
bool LinkIn(int fd, int dir_fd, const std::string& temp) {
  std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (linkat(AT_FDCWD, self.c_str(), dir_fd, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  return errno != EEXIST && linkat(fd, "", dir_fd, temp.c_str(), AT_EMPTY_PATH) == 0;
}

// A new named file in the folder, for file systems without unnamed files; its name in `temp`.
int CreateNamed(int dir_fd, const std::string& stem, mode_t mode, std::string& temp) {
  for (int attempt = 0; attempt < 8; attempt++) {
    uint64_t token = 0;
    if (getrandom(&token, sizeof token, 0) != static_cast<ssize_t>(sizeof token)) {
      token = (static_cast<uint64_t>(getpid()) << 32) ^ static_cast<uint64_t>(attempt);
    }
    char tag[32];
    std::snprintf(tag, sizeof tag, ".%016llx.part", static_cast<unsigned long long>(token));
    temp = stem + tag;
    int fd = openat(dir_fd, temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Writes the bytes over the open target itself, from its start, and cuts it to their length. A
// target that a load or another writer holds is left as it is (1): a load meanwhile is refused.
int WriteInPlace(FileHandle& target, const void* data, int64_t size) {
  if (flock(target.get(), LOCK_EX | LOCK_NB) != 0) return 1;
  bool failed = lseek(target.get(), 0, SEEK_SET) != 0 ||
                nc_WriteAll(target.get(), data, size) != 0 || ftruncate(target.get(), size) != 0 ||
                fsync(target.get()) != 0;
  if (close(target.release()) != 0) failed = true;
  return failed ? 2 : 0;
}

int ReplaceFile(const char* name, const void* data, int64_t size) {
  if (!name || !*name || size < 0 || (size > 0 && !data)) return 1;
  std::string path;
  if (!ResolveTarget(name, path)) return 1;

  // A target that is there must be a regular file (not a folder, a device or a FIFO) that the
  // caller may write; it is opened for writing (not changed) to know. Its permission bits are
  // kept; a new file gets the usual 0666 less umask.
  struct stat old_st;
  bool exists = stat(path.c_str(), &old_st) == 0;
  if (!exists && errno != ENOENT) return 1;
  FileHandle target;
  if (exists) {
    if (!S_ISREG(old_st.st_mode)) return 1;
    target.reset(open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!target || fstat(target.get(), &old_st) != 0 || !S_ISREG(old_st.st_mode)) return 1;
  }
  mode_t mode = exists ? (old_st.st_mode & 07777) : (0666 & ~CurrentUmask());

  std::string folder, base;
  SplitPath(path, folder, base);
  if (base.empty()) return 1;
  FileHandle dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir) return 1;

  std::string stem = TemporaryStem(base);
  std::string temp;  // the new file's name, once it has one
  // Opened for reading too: some file systems give a shared lock only to a reader.
  FileHandle file(openat(dir.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
  if (!file) {
    file.reset(CreateNamed(dir.get(), stem, mode, temp));
    if (!file) {
      // The folder takes no new file: a target the caller may write is written in place.
      if (exists && (errno == EACCES || errno == EPERM || errno == EROFS))
        return WriteInPlace(target, data, size);
      return 1;
    }
  }
  // Held until the file is renamed and closed: a lock that no one holds marks a leftover. Shared,
  // so that it refuses no load of the file once it bears the target's name.
  if (flock(file.get(), LOCK_SH | LOCK_NB) != 0) {
    if (!temp.empty()) unlinkat(dir.get(), temp.c_str(), 0);
    return 1;
  }
  if (exists && fchown(file.get(), old_st.st_uid, old_st.st_gid) != 0) {
    // Another owner cannot be given by an ordinary user; the file is then the saver's.
  }
  bool failed = fchmod(file.get(), mode) != 0 || nc_WriteAll(file.get(), data, size) != 0 ||
                fsync(file.get()) != 0;
  if (!failed && temp.empty()) {
    struct stat made;
    failed = fstat(file.get(), &made) != 0;
    if (!failed) {
      std::string linked = TemporaryName(stem, made.st_ino);
      failed = !LinkIn(file.get(), dir.get(), linked);
      if (!failed) temp = linked;
    }
  }
  bool refused = false;  // the folder refuses the rename over the target
  if (!failed && renameat(dir.get(), temp.c_str(), dir.get(), base.c_str()) != 0) {
    failed = true;
    refused = exists && (errno == EPERM || errno == EACCES);
  }
  if (close(file.release()) != 0) failed = true;
  if (failed) {
    if (!temp.empty()) unlinkat(dir.get(), temp.c_str(), 0);
    return refused ? WriteInPlace(target, data, size) : 2;
  }
  fsync(dir.get());
  try {
    ClearLeftovers(dir.get(), stem);
  } catch (...) {
    // no memory for the names: the leftovers stay for the next time
  }
  return 0;
}

}  // namespace

int nc_ReplaceFile(const char* name, const void* data, int64_t size) {
  try {
    return ReplaceFile(name, data, size);
  } catch (...) {
    return 1;  // no memory for a name: nothing was touched
  }
}
