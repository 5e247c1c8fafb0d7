/*
 * Creates objects from shared libraries and holds a control on behalf of a container. A program id
 * is turned into a path and a class id, the file's ELF tables are read for the entry point, and
 * only then is the library loaded and its class factory asked for the object. Handles sit in one
 * process-wide map keyed by real path, from which FreeUnusedLibraries later drops those that
 * report no use. A ControlSite gets its control this way or takes a ready one, gives it a Site for
 * change notices, loads or initialises it, and then attaches and places it.
 */
#include "platform/com/host.h"

#include <dlfcn.h>
#include <elf.h>
#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/com/server.h"
#include "platform/sys/sysfiles.h"

namespace plat::com {

namespace {

using GetClassObjectFn = HRESULT(const CLSID&, const IID&, void**);
using CanUnloadNowFn = HRESULT();

// The libraries loaded for objects, by their real path.
std::map<std::string, void*>& Loaded() {
  // Keyed by real path so that a symbolic link and its target share one entry and one handle.
  static std::map<std::string, void*> libraries;
  return libraries;
}

std::string RealPath(const std::string& path) {
  char buffer[PATH_MAX];
  // Empty when the path does not resolve, for instance because the file is gone; Load takes that
  // as a failure.
  return ::realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

// The library at `path`, loaded once; nullptr when it cannot be loaded.
void* Load(const std::string& path, bool& fresh) {
  fresh = false;
  std::string key = RealPath(path);
  if (key.empty()) return nullptr;
  auto it = Loaded().find(key);
  if (it != Loaded().end()) return it->second;
  // RTLD_NOW makes an unresolved function fail here, not at its first call. RTLD_LOCAL keeps the
  // library's symbols out of later lookups by others, which matters because every component
  // library exports the same entry point names.
  void* handle = ::dlopen(key.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return nullptr;
  // Tells the caller that this call did the loading, so it may undo it; an older handle may have
  // live objects behind it.
  fresh = true;
  Loaded()[key] = handle;
  return handle;
}

void UnloadLibrary(const std::string& path) {
  auto it = Loaded().find(RealPath(path));
  if (it == Loaded().end()) return;
  ::dlclose(it->second);
  Loaded().erase(it);
}

}  // namespace

bool LibraryExports(const std::string& path, const char* wanted) {
  // Each table is read once and only after its place is checked against the file's length, so the
  // work is linear in the file's size whatever its headers claim.
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  file.seekg(0, std::ios::end);
  // A failed tellg gives -1, so the test below covers both that and an empty file.
  const std::streamoff end = file.tellg();
  if (end <= 0) return false;
  const uint64_t size = static_cast<uint64_t>(end);
  auto fits = [&](uint64_t offset, uint64_t length) {
    // Written as a subtraction because offset + length could wrap round in 64 bits. With size 100,
    // offset 90 and length 20, the check is 20 <= 10 and fails.
    return offset <= size && length <= size - offset;
  };
  auto read_at = [&](uint64_t offset, void* out, uint64_t length) {
    if (!fits(offset, length)) return false;
    if (length == 0) return true;
    file.seekg(static_cast<std::streamoff>(offset));
    return static_cast<bool>(
        file.read(static_cast<char*>(out), static_cast<std::streamsize>(length)));
  };
  Elf64_Ehdr header;
  if (!read_at(0, &header, sizeof header)) return false;
  // The structures are read straight into the Elf64 types, so only 64-bit little-endian files with
  // section headers of exactly that size go further.
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
      header.e_ident[EI_DATA] != ELFDATA2LSB || header.e_shentsize != sizeof(Elf64_Shdr) ||
      header.e_shnum == 0)
    return false;
  // Widened before multiplying; the 16-bit count keeps the table below 4 MB. The vector is
  // allocated only once the table is known to fit in the file.
  const uint64_t table_bytes = uint64_t{header.e_shnum} * sizeof(Elf64_Shdr);
  if (!fits(header.e_shoff, table_bytes)) return false;
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  if (!read_at(header.e_shoff, sections.data(), table_bytes)) return false;
  // A file has at most one dynamic symbol table; a second one makes it no library of ours.
  const Elf64_Shdr* symbols = nullptr;
  for (const Elf64_Shdr& section : sections) {
    if (section.sh_type != SHT_DYNSYM) continue;
    if (symbols) return false;
    symbols = &section;
  }
  // The size must be a whole number of symbols, and sh_link must be a valid index because it picks
  // the string table just below.
  if (!symbols || symbols->sh_entsize != sizeof(Elf64_Sym) ||
      symbols->sh_size % sizeof(Elf64_Sym) != 0 || symbols->sh_link >= sections.size())
    return false;
  const Elf64_Shdr& strings = sections[symbols->sh_link];
  // Both extents are checked before the buffers are sized from them, so a false header cannot ask
  // for more memory than the file is long.
  if (strings.sh_type != SHT_STRTAB || !fits(symbols->sh_offset, symbols->sh_size) ||
      !fits(strings.sh_offset, strings.sh_size))
    return false;
  std::vector<Elf64_Sym> table(symbols->sh_size / sizeof(Elf64_Sym));
  std::string names(strings.sh_size, '\0');
  if (!read_at(symbols->sh_offset, table.data(), symbols->sh_size) ||
      !read_at(strings.sh_offset, names.data(), names.size()))
    return false;
  const size_t wanted_length = std::strlen(wanted);
  for (const Elf64_Sym& sym : table) {
    // An undefined symbol is one the library imports, so it does not count as an export.
    if (sym.st_shndx == SHN_UNDEF || sym.st_name >= names.size()) continue;
    // Strictly greater leaves room for the closing zero: the 17 letters of DllGetClassObject need
    // at least 18 bytes from st_name on. Testing that zero keeps a longer name with the same
    // beginning from matching.
    if (names.size() - sym.st_name > wanted_length &&
        names.compare(sym.st_name, wanted_length, wanted) == 0 &&
        names[sym.st_name + wanted_length] == '\0')
      return true;
  }
  return false;
}

namespace {

HRESULT CreateFrom(void* handle, const CLSID& clsid, const IID& iid, void** out) {
  // Looked up through the handle, so the answer comes from this library although others export the
  // same name.
  auto* get = reinterpret_cast<GetClassObjectFn*>(::dlsym(handle, "DllGetClassObject"));
  if (!get) return CO_E_ERRORINDLL;
  IClassFactory* raw = nullptr;
  HRESULT hr = get(clsid, IClassFactory::iid, reinterpret_cast<void**>(&raw));
  if (Failed(hr)) return hr;
  if (!raw) return E_UNEXPECTED;
  // Attach takes over the reference the library handed out. The factory is released when this
  // function returns, before the caller may unload the library.
  auto factory = ComPtr<IClassFactory>::Attach(raw);
  return factory->CreateInstance(nullptr, iid, out);
}

}  // namespace

HRESULT CreateInstanceFrom(const std::string& path, const CLSID& clsid, const IID& iid,
                           void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!plat::sys::FileExists(path)) return CO_E_DLLNOTFOUND;
  // Read for its exports before it is loaded, so that no library's start-up code runs merely for
  // being named.
  if (!LibraryExports(path, "DllGetClassObject")) return CO_E_ERRORINDLL;
  bool fresh = false;
  void* handle = Load(path, fresh);
  if (!handle) return CO_E_DLLNOTFOUND;
  HRESULT hr = CreateFrom(handle, clsid, iid, out);
  // The unload is limited to a library loaded by this very call, since objects from an earlier
  // load may still run its code.
  if (hr == CO_E_ERRORINDLL && fresh) UnloadLibrary(path);  // not a component library after all
  return hr;
}

HRESULT CreateInstance(const std::string& prog_id, const IID& iid, void** out,
                       std::string* library) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (prog_id.empty()) return CO_E_CLASSSTRING;
  Registration r;
  if (FindRegisteredClass(prog_id, r)) {
    HRESULT hr = CreateInstanceFrom(r.path, r.id, iid, out);
    // A registered library that is gone, is no component library or does not serve the class is
    // passed over as if the program id were not registered.
    if (hr != CO_E_DLLNOTFOUND && hr != CO_E_ERRORINDLL && hr != CLASS_E_CLASSNOTAVAILABLE) {
      if (library) *library = r.path;
      return hr;
    }
  }
  // Not registered: the libraries beside the executable, in name order.
  CLSID clsid = ClassIdOfProgId(prog_id);
  std::vector<std::string> candidates;
  std::error_code ec;
  // With the error code overload, a folder that cannot be opened gives an empty range instead of
  // an exception.
  for (const auto& entry : std::filesystem::directory_iterator(plat::sys::ExecutableFolder(), ec)) {
    std::string name = entry.path().filename().string();
    // The length test asks for at least one character between the prefix and the suffix: libx.so
    // has 7 and passes, lib.so has 6 and does not.
    if (name.rfind("lib", 0) == 0 && name.size() > 6 &&
        name.compare(name.size() - 3, 3, ".so") == 0 && entry.is_regular_file(ec))
      candidates.push_back(entry.path().string());
  }
  // Directory order is unspecified; sorting makes the choice repeatable when several libraries
  // serve the class.
  std::sort(candidates.begin(), candidates.end());
  for (const std::string& path : candidates) {
    HRESULT hr = CreateInstanceFrom(path, clsid, iid, out);
    if (hr == CO_E_DLLNOTFOUND || hr == CO_E_ERRORINDLL || hr == CLASS_E_CLASSNOTAVAILABLE)
      continue;
    if (library) *library = path;
    return hr;
  }
  return REGDB_E_CLASSNOTREG;
}

void FreeUnusedLibraries() {
  // Paths are gathered first because UnloadLibrary erases from the map, which would invalidate the
  // iterator of the loop over it. A library without DllCanUnloadNow stays loaded.
  std::vector<std::string> unused;
  for (auto& [path, handle] : Loaded()) {
    auto* can = reinterpret_cast<CanUnloadNowFn*>(::dlsym(handle, "DllCanUnloadNow"));
    if (can && can() == S_OK) unused.push_back(path);
  }
  for (const std::string& path : unused) UnloadLibrary(path);
}

// ---- the site ----

// Named in full: inside ControlSite the member Object() hides the template.
class ControlSite::Site : public plat::com::Object<IControlSite> {
 public:
  // The owner pointer is not counted. A control may keep its Site longer than the ControlSite
  // lives, so Close must call Forget first; notices after that answer CO_E_OBJNOTCONNECTED.
  explicit Site(ControlSite* owner) : owner_(owner) {}
  HRESULT PropertyChanged(const std::string& name) override {
    if (!owner_) return CO_E_OBJNOTCONNECTED;
    owner_->Heard(name);
    return S_OK;
  }
  void Forget() { owner_ = nullptr; }

 private:
  ControlSite* owner_;
};

// Defined here and not in the header because the ComPtr<Site> member needs the complete Site type.
ControlSite::ControlSite() = default;

ControlSite::~ControlSite() { Close(); }

void ControlSite::Heard(const std::string& name) {
  // Each name is kept once, in order of first report; the comparison heeds letter case.
  if (std::find(changed_.begin(), changed_.end(), name) == changed_.end()) changed_.push_back(name);
}

HRESULT ControlSite::Create(const std::string& prog_id, QWidget* parent, IPropertyBag* bag,
                            int32_t left, int32_t top, int32_t width, int32_t height) {
  // The old control goes first, so it is gone even when the new one cannot be created.
  Close();
  if (width < 0 || height < 0) return E_INVALIDARG;
  IDispatch* raw = nullptr;
  std::string library;
  HRESULT hr = CreateInstance(prog_id, IDispatch::iid, reinterpret_cast<void**>(&raw), &library);
  if (Failed(hr)) return hr;
  hr = Place(ComPtr<IDispatch>::Attach(raw), parent, bag, left, top, width, height);
  // Set after Place, which clears library_.
  if (Succeeded(hr)) library_ = library;
  return hr;
}

HRESULT ControlSite::Place(ComPtr<IDispatch> object, QWidget* parent, IPropertyBag* bag,
                           int32_t left, int32_t top, int32_t width, int32_t height) {
  // The object parameter holds its own reference, so passing the control already held here
  // survives this Close.
  Close();
  library_.clear();
  if (!object) return E_POINTER;
  if (width < 0 || height < 0) return E_INVALIDARG;
  HRESULT hr = S_OK;
  auto control = object.As<IControl>();
  if (!control) return E_NOINTERFACE;
  object_ = object;
  control_ = control;
  site_ = Make<Site>(this);
  // The site is set before Load or InitNew, so the control can already report to it while it reads
  // its properties.
  control_->SetSite(site_.get());
  hr = bag ? control_->Load(bag) : control_->InitNew();
  if (Failed(hr)) {
    Close();
    return hr;
  }
  // Changes reported during loading are not edits, so the list starts empty.
  changed_.clear();
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  control_->Attach(parent);
  control_->SetExtent(left, top, width, height);
  // Uses the visibility last asked for, which may have been set while the site was empty.
  control_->SetVisible(visible_);
  return S_OK;
}

HRESULT ControlSite::Move(int32_t left, std::optional<int32_t> top, std::optional<int32_t> width,
                          std::optional<int32_t> height) {
  int32_t w = width.value_or(width_);
  int32_t h = height.value_or(height_);
  // Checked before anything is stored, so a refused move leaves the old place intact. An omitted
  // value keeps the current one: Move(100) changes the left edge alone.
  if (w < 0 || h < 0) return E_INVALIDARG;
  left_ = left;
  top_ = top.value_or(top_);
  width_ = w;
  height_ = h;
  return control_ ? control_->SetExtent(left_, top_, width_, height_) : S_OK;
}

HRESULT ControlSite::SetVisible(bool visible) {
  visible_ = visible;
  return control_ ? control_->SetVisible(visible) : S_OK;
}

HRESULT ControlSite::Save(IPropertyBag* bag) {
  if (!control_) return CO_E_OBJNOTCONNECTED;
  if (!bag) return E_POINTER;
  HRESULT hr = control_->Save(bag);
  // A failed save keeps the list, so the changes still count as unsaved.
  if (Succeeded(hr)) changed_.clear();
  return hr;
}

HRESULT ControlSite::Advise(const IID& event_iid, IDispatch* sink, uint32_t* cookie) {
  auto points = object_.As<IConnectionPointContainer>();
  // Without a control the site is not connected; with one, the control simply offers no events.
  if (!points) return control_ ? E_NOINTERFACE : CO_E_OBJNOTCONNECTED;
  IConnectionPoint* raw = nullptr;
  HRESULT hr = points->FindConnectionPoint(event_iid, &raw);
  if (Failed(hr)) return hr;
  return ComPtr<IConnectionPoint>::Attach(raw)->Advise(sink, cookie);
}

HRESULT ControlSite::Unadvise(const IID& event_iid, uint32_t cookie) {
  auto points = object_.As<IConnectionPointContainer>();
  if (!points) return CO_E_OBJNOTCONNECTED;
  IConnectionPoint* raw = nullptr;
  HRESULT hr = points->FindConnectionPoint(event_iid, &raw);
  if (Failed(hr)) return hr;
  return ComPtr<IConnectionPoint>::Attach(raw)->Unadvise(cookie);
}

// May be called repeatedly or on an empty site. The control is told to close while its site is
// still connected, then both directions are cut, and the references are dropped last.
void ControlSite::Close() {
  if (control_) {
    control_->Close();
    control_->SetSite(nullptr);
  }
  if (site_) site_->Forget();
  site_ = nullptr;
  control_ = nullptr;
  object_ = nullptr;
}

}  // namespace plat::com
