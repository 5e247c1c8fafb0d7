#include "platform/sys/sysfiles.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>

namespace plat::sys {

namespace {

void SetError(std::string* error, const std::string& what, const std::string& path) {
  if (error) *error = what + " " + path + ": " + std::strerror(errno);
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The file that a write to `path` really changes: symbolic links are followed to the file they
// name (which may not exist yet). False when the links loop or end at something that is not a
// regular file.
bool ResolveWriteTarget(const std::string& path, std::string& target, std::string* error) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0) {
      // Missing: the write creates it (a missing folder fails when the write begins).
      target = current;
      return true;
    }
    if (!S_ISLNK(st.st_mode)) {
      if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        SetError(error, "not a regular file:", path);
        return false;
      }
      target = current;
      return true;
    }
    std::string link(4096, '\0');
    ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
    if (n < 0 || static_cast<size_t>(n) >= link.size()) {
      SetError(error, "cannot read the link", current);
      return false;
    }
    link.resize(static_cast<size_t>(n));
    // A relative link names a file in the link's own folder (whatever its name ends in).
    current = link.front() == '/' ? link : current.substr(0, current.rfind('/') + 1) + link;
  }
  errno = ELOOP;
  SetError(error, "cannot follow the links of", path);
  return false;
}

}  // namespace

std::string OpenFailure(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::strerror(errno);
  struct stat st {};
  const bool folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
  ::close(fd);
  return folder ? std::strerror(EISDIR) : std::string();
}

bool ReadWholeFile(const std::string& path, std::string& data, std::string* error, uint64_t limit) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    SetError(error, "cannot open", path);
    return false;
  }
  auto too_long = [&] {
    ::close(fd);
    errno = EFBIG;
    SetError(error, "cannot read", path);
    return false;
  };
  std::string out;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    if (static_cast<uint64_t>(st.st_size) > limit) return too_long();
    out.reserve(static_cast<size_t>(st.st_size));
  }
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      SetError(error, "cannot read", path);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    // A file that grows while it is read is held to the limit too.
    if (static_cast<uint64_t>(n) > limit - out.size()) return too_long();
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  data.swap(out);
  return true;
}

namespace {

// Appends the file's bytes to `out` until its end (then `at_end` is set) or until `out` holds
// `stop` bytes; false on a read error. Reads into the room `out` holds already, else 64 KiB at a
// time.
bool ReadInto(int fd, std::string& out, uint64_t stop, bool& at_end) {
  while (!at_end && out.size() < stop) {
    const size_t had = out.size();
    size_t room = out.capacity() > had ? out.capacity() - had : size_t{65536};
    if (room > stop - had) room = static_cast<size_t>(stop - had);
    out.resize(had + room);
    const ssize_t n = ::read(fd, out.data() + had, room);
    out.resize(had + (n > 0 ? static_cast<size_t>(n) : 0));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    at_end = n == 0;
  }
  return true;
}

}  // namespace

bool ReadRegularFile(const std::string& path, std::string& data, uint64_t limit, size_t start,
                     const std::function<bool(std::string_view)>& accept) {
  // Only a regular file is opened: a FIFO would wait for a writer, a device might never end.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  // What was opened is checked again: the name may name another file by now.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > limit) return false;
  std::string out;
  // One byte more than the size, so that the read that finds the end needs no larger block.
  out.reserve(static_cast<size_t>(st.st_size) + 1);
  bool at_end = false;
  if (!ReadInto(fd, out, start, at_end) || !accept(out)) return false;
  // A file that grows while it is read is held to the limit too.
  if (!ReadInto(fd, out, limit == UINT64_MAX ? limit : limit + 1, at_end) || out.size() > limit)
    return false;
  data.swap(out);
  return true;
}

namespace {

// The longest file name the folder holds (255 bytes where the system does not say).
size_t NameLimit(const std::string& folder) {
  long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  return limit > 0 && limit <= 255 ? static_cast<size_t>(limit) : 255;
}

// Writes `data` over the regular file at `path` from its start and cuts it to that length.
bool WriteInPlace(const std::string& path, const std::string& data, std::string* error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    SetError(error, "cannot replace", path);
    return false;
  }
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            WriteAll(fd, data.data(), data.size()) &&
            ::ftruncate(fd, static_cast<off_t>(data.size())) == 0 && ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  if (!ok) SetError(error, "cannot write", path);
  return ok;
}

}  // namespace

bool WriteWholeFile(const std::string& given_path, const std::string& data, std::string* error,
                    RenameRefused refused) {
  // Through a symbolic link the file it names is replaced; the link stays.
  std::string path;
  if (!ResolveWriteTarget(given_path, path, error)) return false;
  std::string folder = FolderOf(path);
  std::string base = FileNameOf(path);
  // The temporary name is "." + the file's name + "." + 8 random hex digits + ".tmp", the file's
  // name cut short where the whole would pass the limit; the random part and the exclusive create
  // keep it unique.
  constexpr size_t kAdded = 1 + 1 + 8 + 4;
  const size_t limit = NameLimit(folder);
  if (limit > kAdded && base.size() > limit - kAdded) base.resize(limit - kAdded);
  std::random_device rd;
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(rd()));
    temp = (folder.empty() ? std::string() : folder + "/") + "." + base + "." + suffix + ".tmp";
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    SetError(error, "cannot create a temporary file for", path);
    return false;
  }
  // Keep the permissions of the file being replaced.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
  bool ok = WriteAll(fd, data.data(), data.size());
  if (!ok) SetError(error, "cannot write", path);
  if (ok && ::fsync(fd) != 0) {
    SetError(error, "cannot write", path);
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    SetError(error, "cannot write", path);
    ok = false;
  }
  bool in_place = false;
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    in_place = (errno == EPERM || errno == EACCES) && refused == RenameRefused::WriteInPlace;
    if (!in_place) SetError(error, "cannot replace", path);
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return in_place && WriteInPlace(path, data, error);
  }
  // The rename lasts through a crash only once the folder is on disk.
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

bool AppendToFile(const std::string& path, const std::string& text) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, text.data(), text.size());
  if (::close(fd) != 0) ok = false;
  return ok;
}

int64_t FileLength(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return static_cast<int64_t>(st.st_size);
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void DeleteFileQuietly(const std::string& path) { ::unlink(path.c_str()); }

void RenameFileQuietly(const std::string& from, const std::string& to) {
  ::rename(from.c_str(), to.c_str());
}

std::string ExecutablePath() {
  std::string buf(4096, '\0');
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
  if (n <= 0 || static_cast<size_t>(n) >= buf.size()) return {};
  buf.resize(static_cast<size_t>(n));
  return buf;
}

std::string ExecutableFolder() { return FolderOf(ExecutablePath()); }

std::string ExecutableName() {
  std::string name = FileNameOf(ExecutablePath());
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

std::string ModulePathOf(const void* address) {
  Dl_info info{};
  if (::dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
  std::string path = info.dli_fname;
  // The main program is reported by the name it was started with; resolve it.
  if (path.find('/') == std::string::npos) return ExecutablePath();
  char* real = ::realpath(path.c_str(), nullptr);
  if (real) {
    path = real;
    std::free(real);
  }
  return path;
}

std::string ModuleFolderOf(const void* address) { return FolderOf(ModulePathOf(address)); }

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  path += name;
  return path;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string FileNameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string LocalTimeHMS() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  if (::localtime_r(&now, &tm) == nullptr) return {};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

}  // namespace plat::sys
