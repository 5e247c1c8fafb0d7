#include "platform/com/server.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/sys/fork_lock.h"
#include "platform/sys/sysfiles.h"

namespace plat::com {

namespace {

constexpr const char* kHeader =
    "# Components registered for this user: kind, id, name, library path.\n";

// The registration file holds a few lines per library; a longer one is no registration file of
// ours and is not read.
constexpr uint64_t kMaxRegistrationBytes = 1 << 20;

struct Line {
  std::string text;  // the line as read, for a line that is not a registration
  bool is_entry = false;
  Registration entry;
};

std::vector<Line> ParseLines(const std::string& data) {
  std::vector<Line> lines;
  size_t from = 0;
  while (from < data.size()) {
    size_t end = data.find('\n', from);
    if (end == std::string::npos) end = data.size();
    Line line;
    line.text = data.substr(from, end - from);
    from = end + 1;
    // A line may end in CR LF (the CRs before its LF are dropped, so that a line written back
    // reads the same).
    while (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
    const std::string& text = line.text;
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
      size_t tab = text.find('\t', start);
      fields.push_back(
          text.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    if (fields.size() == 4 && (fields[0] == "class" || fields[0] == "typelib") &&
        GuidFromString(fields[1], line.entry.id) && !fields[3].empty() &&
        fields[2].find('\r') == std::string::npos && fields[3].find('\r') == std::string::npos) {
      line.is_entry = true;
      line.entry.kind = fields[0];
      line.entry.name = fields[2];
      line.entry.path = fields[3];
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// What identifies one version of the file: a write replaces it (another file) or changes its
// length or times.
struct Stamp {
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};

  bool operator==(const Stamp& o) const {
    return path == o.path && device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
           changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
  }
};

// The file as last read, read again only when it has changed; under g_cache_lock.
struct Cache {
  bool valid = false;
  Stamp stamp;
  bool readable = false;
  std::vector<Line> lines;
};

Cache& TheCache() {
  static Cache c;
  return c;
}

// The cache's lock, held across a fork: taken before the process forks and let go after it in the
// parent and the child, so that a child of a process that forks while another thread reads or
// writes the registrations finds it free and the cache whole.
constinit std::mutex g_cache_lock;

// Registered as the program or library is loaded.
[[maybe_unused]] const int g_fork_handlers = plat::HoldAcrossFork<RegistrationsLock>();

// The lines of the registration file; none when it is missing. False when it is there but cannot
// be read or is too long, so that no write replaces what it holds.
bool ReadLines(std::vector<Line>& lines) {
  lines.clear();
  const std::string path = RegistrationFile();
  if (path.empty()) return true;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR;
  Stamp stamp{path, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
  std::lock_guard<std::mutex> lock(g_cache_lock);
  Cache& c = TheCache();
  if (!c.valid || !(c.stamp == stamp)) {
    std::string data;
    c.readable =
        S_ISREG(st.st_mode) && plat::sys::ReadWholeFile(path, data, nullptr, kMaxRegistrationBytes);
    c.lines = c.readable ? ParseLines(data) : std::vector<Line>();
    c.stamp = stamp;
    c.valid = true;
  }
  lines = c.lines;
  return c.readable;
}

HRESULT WriteLines(const std::vector<Line>& lines) {
  std::string path = RegistrationFile();
  if (path.empty()) return E_FAIL;
  std::error_code ec;
  std::filesystem::create_directories(plat::sys::FolderOf(path), ec);
  std::string data;
  bool has_header = !lines.empty() && lines.front().text.rfind("# Components", 0) == 0;
  if (!has_header) data = kHeader;
  for (const Line& line : lines) {
    if (line.is_entry)
      data += line.entry.kind + "\t" + GuidToString(line.entry.id) + "\t" + line.entry.name + "\t" +
              line.entry.path + "\n";
    else
      data += line.text + "\n";
  }
  if (data.size() > kMaxRegistrationBytes) return E_FAIL;
  const bool written = plat::sys::WriteWholeFile(path, data);
  {
    // Read again at the next look, even where the new file looks like the old one to stat.
    std::lock_guard<std::mutex> lock(g_cache_lock);
    TheCache().valid = false;
  }
  return written ? S_OK : E_FAIL;
}

bool FitsAField(const std::string& text) {
  return text.find_first_of("\t\r\n") == std::string::npos;
}

bool Same(const Registration& a, const Registration& b) {
  if (a.kind != b.kind) return false;
  if (a.id == b.id) return true;
  return a.kind == "class" && NameEquals(a.name.c_str(), b.name);
}

}  // namespace

std::mutex& RegistrationsLock() { return g_cache_lock; }

std::string RegistrationFile() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string folder;
  if (config && *config == '/') {
    folder = config;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return "";
    folder = std::string(home) + "/.config";
  }
  return folder + "/brevalt/components";
}

std::vector<Registration> ReadRegistrations() {
  std::vector<Registration> entries;
  std::vector<Line> lines;
  ReadLines(lines);
  for (Line& line : lines)
    if (line.is_entry) entries.push_back(std::move(line.entry));
  return entries;
}

HRESULT AddRegistrations(const std::vector<Registration>& entries) {
  for (const Registration& e : entries)
    if (!FitsAField(e.name) || !FitsAField(e.path) || e.path.empty()) return E_INVALIDARG;
  std::vector<Line> lines;
  if (!ReadLines(lines)) return E_FAIL;
  std::vector<Line> kept;
  for (Line& line : lines) {
    bool replaced = false;
    if (line.is_entry)
      for (const Registration& e : entries) replaced = replaced || Same(line.entry, e);
    if (!replaced) kept.push_back(std::move(line));
  }
  for (const Registration& e : entries) {
    Line line;
    line.is_entry = true;
    line.entry = e;
    kept.push_back(std::move(line));
  }
  return WriteLines(kept);
}

HRESULT RemoveRegistrations(const std::vector<Registration>& entries) {
  std::vector<Line> lines;
  if (!ReadLines(lines)) return E_FAIL;
  std::vector<Line> kept;
  for (Line& line : lines) {
    bool removed = false;
    if (line.is_entry)
      for (const Registration& e : entries)
        removed = removed || (line.entry.kind == e.kind && line.entry.id == e.id);
    if (!removed) kept.push_back(std::move(line));
  }
  return WriteLines(kept);
}

bool FindRegisteredClass(const std::string& prog_id, Registration& found) {
  for (Registration& r : ReadRegistrations()) {
    if (r.kind == "class" && NameEquals(r.name.c_str(), prog_id)) {
      found = std::move(r);
      return true;
    }
  }
  return false;
}

bool FindRegisteredClass(const CLSID& clsid, Registration& found) {
  for (Registration& r : ReadRegistrations()) {
    if (r.kind == "class" && r.id == clsid) {
      found = std::move(r);
      return true;
    }
  }
  return false;
}

HRESULT ServerGetClassObject(std::span<const ServerClass> classes, const CLSID& clsid,
                             const IID& iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  for (const ServerClass& c : classes) {
    if (c.info->clsid == clsid && !(c.info->flags & kTypeNonCreatable)) {
      auto factory = Make<ClassFactory>(c.make);
      return factory->QueryInterface(iid, out);
    }
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT ServerCanUnloadNow() { return LiveObjects() == 0 && ModuleLocks() == 0 ? S_OK : S_FALSE; }

HRESULT ServerRegister(const LibraryInfo& library, const void* address) {
  std::string path = plat::sys::ModulePathOf(address);
  if (path.empty()) return SELFREG_E_TYPELIB;
  std::vector<Registration> entries;
  entries.push_back({"typelib", library.libid,
                     std::to_string(library.major) + "." + std::to_string(library.minor), path});
  for (const ClassInfo* c : library.classes)
    if (!(c->flags & kTypeNonCreatable) && *c->prog_id)
      entries.push_back({"class", c->clsid, c->prog_id, path});
  HRESULT hr = AddRegistrations(entries);
  return Failed(hr) ? SELFREG_E_CLASS : S_OK;
}

HRESULT ServerUnregister(const LibraryInfo& library) {
  std::vector<Registration> entries;
  entries.push_back({"typelib", library.libid, "", ""});
  for (const ClassInfo* c : library.classes) entries.push_back({"class", c->clsid, "", ""});
  HRESULT hr = RemoveRegistrations(entries);
  return Failed(hr) ? SELFREG_E_CLASS : S_OK;
}

}  // namespace plat::com
