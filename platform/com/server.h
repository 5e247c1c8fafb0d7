// Registration of components for the user, and the work behind a library's four entry points
// (DllGetClassObject, DllCanUnloadNow, DllRegisterServer, DllUnregisterServer).
//
// The registration file is $XDG_CONFIG_HOME/brevalt/components ($HOME/.config when the variable is
// not set): one registration a line, its fields parted by tabs:
//   class    {class id}    program id     library path
//   typelib  {library id}  major.minor    library path
// A line may end in LF or CR LF; a class id is exactly the braced form GuidToString writes. Lines
// of any other form are kept as they are. The file is read again only when it has changed, and one
// longer than 1 MiB is not read (it holds no registration, and is not replaced by a write).
#pragma once

#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/com/dispatch.h"
#include "platform/com/objects.h"

namespace plat::com {

struct Registration {
  std::string kind;  // "class" or "typelib"
  GUID id;
  std::string name;  // program id, or the version of a type library
  std::string path;
};

// The registration file's path; empty when neither XDG_CONFIG_HOME nor HOME is set.
std::string RegistrationFile();
// The registrations in the file; none when it is missing, unreadable or too long.
std::vector<Registration> ReadRegistrations();
// Adds the entries, each replacing any entry of the same kind and id (and a class entry of the same
// program id). The file and its folder are made when missing; the write replaces the file whole.
// E_FAIL, the file left as it was, when it cannot be read or written or would grow too long.
HRESULT AddRegistrations(const std::vector<Registration>& entries);
// Removes the entries of these kinds and ids.
HRESULT RemoveRegistrations(const std::vector<Registration>& entries);
// The registered class of a program id (letter case ignored) or of a class id.
bool FindRegisteredClass(const std::string& prog_id, Registration& found);
bool FindRegisteredClass(const CLSID& clsid, Registration& found);
// The lock of the registration file as last read: taken by every read and write of the
// registrations, and held across a fork; a test holds it as such a call does.
std::mutex& RegistrationsLock();

// A class a library serves.
struct ServerClass {
  const ClassInfo* info;
  ComPtr<IUnknown> (*make)();
};

HRESULT ServerGetClassObject(std::span<const ServerClass> classes, const CLSID& clsid,
                             const IID& iid, void** out);
// S_OK when no object of the library lives and no lock is held; S_FALSE otherwise.
HRESULT ServerCanUnloadNow();
// Registers the type library and every creatable class of `library` with the path of the library
// holding `address` (one of its functions).
HRESULT ServerRegister(const LibraryInfo& library, const void* address);
HRESULT ServerUnregister(const LibraryInfo& library);

}  // namespace plat::com
