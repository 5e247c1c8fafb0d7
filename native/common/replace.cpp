// Replacing a file's whole content so that no moment leaves a half-written file behind.
//
// The new bytes go into an unnamed file (O_TMPFILE) in the target's folder; only when they are all
// written and synced does the file get a name, ".<target>.new" next to the target, and is renamed
// over it. A process killed before that leaves nothing behind. Linux has no call that links a file
// over an existing name, so one killed in the short step between link and rename leaves a whole
// copy under the temporary name: the saver holds a lock on its file until the end, and the next
// load or save of that target removes a temporary file that no live save holds. Where the file
// system has no unnamed files, the temporary name is used from the start.
#include "native/common/ncommon.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

// The name the new file has between link and rename. A target name near the system's limit keeps
// only the start of its name, followed by a hash of the whole name, so the temporary name stays
// within the limit and is still the same at every save (a leftover is found and removed).
std::string TemporaryName(const std::string& base) {
  std::string temp = "." + base + ".new";
  if (temp.size() <= NAME_MAX) return temp;
  uint32_t hash = 2166136261u;  // FNV-1a
  for (unsigned char c : base) hash = (hash ^ c) * 16777619u;
  char tail[16];
  std::snprintf(tail, sizeof tail, ".%08x.new", static_cast<unsigned>(hash));
  return "." + base.substr(0, NAME_MAX - 1 - std::strlen(tail)) + tail;
}

// Removes the temporary name when it names a leftover: a regular file that no save holds locked.
// True when the name is free afterwards.
bool ClearLeftover(int dir_fd, const std::string& temp) {
  FileHandle file(openat(dir_fd, temp.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file) return errno == ENOENT;
  struct stat held, named;
  if (fstat(file.get(), &held) != 0 || !S_ISREG(held.st_mode)) return false;  // not ours
  if (flock(file.get(), LOCK_EX | LOCK_NB) != 0) return false;                // a save is under way
  if (fstatat(dir_fd, temp.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  if (named.st_ino != held.st_ino || named.st_dev != held.st_dev) return false;
  return unlinkat(dir_fd, temp.c_str(), 0) == 0 || errno == ENOENT;
}

// Gives the unnamed file `fd` the name `temp` in the folder, clearing a leftover under that name.
bool LinkIn(int fd, int dir_fd, const std::string& temp) {
  std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 2; attempt++) {
    if (linkat(AT_FDCWD, self.c_str(), dir_fd, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != EEXIST && linkat(fd, "", dir_fd, temp.c_str(), AT_EMPTY_PATH) == 0) return true;
    if (errno != EEXIST || !ClearLeftover(dir_fd, temp)) return false;
  }
  return false;
}

int ReplaceFile(const char* name, const void* data, int64_t size) {
  if (!name || !*name || size < 0 || (size > 0 && !data)) return 1;
  std::string path;
  if (!ResolveTarget(name, path)) return 1;

  // Keep the old file's permission bits where there is one; else the usual 0666 less umask. A
  // target that is there but is not a regular file (a folder, a device, a FIFO) is left alone.
  struct stat old_st;
  bool exists = stat(path.c_str(), &old_st) == 0;
  if (exists && !S_ISREG(old_st.st_mode)) return 1;
  if (!exists && errno != ENOENT) return 1;
  mode_t mode = exists ? (old_st.st_mode & 07777) : (0666 & ~CurrentUmask());

  std::string folder, base;
  SplitPath(path, folder, base);
  if (base.empty()) return 1;
  FileHandle dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir) return 1;

  std::string temp = TemporaryName(base);
  FileHandle file(openat(dir.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
  bool named = false;
  if (!file) {
    // No unnamed files here: a named one, removed again on every failure below.
    if (!ClearLeftover(dir.get(), temp)) return 1;
    file.reset(openat(dir.get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (!file) return 1;
    named = true;
  }
  // Held until the file is renamed and closed: a lock that no one holds marks a leftover.
  if (flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
    if (named) unlinkat(dir.get(), temp.c_str(), 0);
    return 1;
  }
  if (exists && fchown(file.get(), old_st.st_uid, old_st.st_gid) != 0) {
    // Another owner cannot be given by an ordinary user; the file is then the saver's.
  }
  bool failed = fchmod(file.get(), mode) != 0 || nc_WriteAll(file.get(), data, size) != 0 ||
                fsync(file.get()) != 0;
  if (!failed && !named) {
    failed = !LinkIn(file.get(), dir.get(), temp);
    named = !failed;
  }
  if (!failed && renameat(dir.get(), temp.c_str(), dir.get(), base.c_str()) != 0) failed = true;
  if (close(file.release()) != 0) failed = true;
  if (failed) {
    if (named) unlinkat(dir.get(), temp.c_str(), 0);
    return 2;
  }
  fsync(dir.get());
  return 0;
}

void RemoveReplaceLeftovers(const char* name) {
  std::string path;
  if (!name || !*name || !ResolveTarget(name, path)) return;
  std::string folder, base;
  SplitPath(path, folder, base);
  FileHandle dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir && !base.empty()) ClearLeftover(dir.get(), TemporaryName(base));
}

}  // namespace

int nc_ReplaceFile(const char* name, const void* data, int64_t size) {
  try {
    return ReplaceFile(name, data, size);
  } catch (...) {
    return 1;  // no memory for a name: nothing was touched
  }
}

void nc_RemoveReplaceLeftovers(const char* name) {
  try {
    RemoveReplaceLeftovers(name);
  } catch (...) {
    // no memory for a name: the leftover stays for the next time
  }
}
