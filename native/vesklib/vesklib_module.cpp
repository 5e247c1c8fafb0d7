/* The utility library: start-up and shut-down, and its exports. Everything it does with memory
 * variables, texts, base 36, version sections and system facts is done by native/common. */
#include "native/vesklib/vesklib.h"

#include <dlfcn.h>
#include <climits>
#include <link.h>
#include <cstdlib>
#include <cstring>
#include <sys/statvfs.h>

#include <mutex>

#include "native/common/forklock.h"
#include "native/common/ncommon.h"
#include "native/common/version_note.h"
#include "native/vesklib/version_lock.h"

NC_VERSION_NOTE(vesklib_version_note, VESKLIB_VERSION_1, VESKLIB_VERSION_2, VESKLIB_VERSION_3,
                VESKLIB_VERSION_4, "Brevalt", "Copyright (C) 2026 Brevalt");

enum { VERSION_BLOCK = 200 };

/* State from load to Unload. The version block is the only state that changes (shut-down frees
 * it), so only it is guarded. The lock is held across a fork (native/common/forklock.h): a child of
 * a process that forks while another thread reads the version finds it free. */
static std::mutex version_lock;
static nc_MemVar version_block; /* 0 when there is none */

/* Test hook: a test program built with this file holds the lock as an export does. */
std::mutex& HeldVersionLock(void) { return version_lock; }
static int16_t os_type;
static int16_t zulu_dif;

/* Reads this library's version text into a new 200-byte block (199 characters at most). */
static void ReadLibraryVersion(void) noexcept {
  char own_path[PATH_MAX + 1];
  if (nc_ModulePath((const void*)&version_lock, own_path, sizeof own_path) != 0) own_path[0] = '\0';
  nc_MemVar block = 0;
  char* text = (char*)kovAllocZeroed(&block, VERSION_BLOCK);
  if (text) {
    memset(text, ' ', VERSION_BLOCK - 1);
    text[VERSION_BLOCK - 1] = '\0';
    nc_FileVersionText(own_path, text);
    /* A text cut at the capacity carries no terminator of its own; the block's last byte is 0. */
  }
  try {
    std::lock_guard<std::mutex> guard(version_lock);
    kovFreeBlock(&version_block);
    version_block = block;
  } catch (...) {
    kovFreeBlock(&block); /* the lock cannot be had: no version text */
  }
}

__attribute__((constructor)) static void StartUp(void) {
  native::HoldAcrossFork<version_lock>();
  ReadLibraryVersion();
  os_type = nc_ReadOsType();
  zulu_dif = nc_ReadZuluDif();
}

/* Frees the version block; a second shut-down finds nothing to free. */
static void ShutDown(void) noexcept {
  try {
    std::lock_guard<std::mutex> guard(version_lock);
    kovFreeBlock(&version_block);
  } catch (...) {
    /* the lock cannot be had: the block stays until the process ends */
  }
}

__attribute__((destructor)) static void Unload(void) { ShutDown(); }

/* ---- version texts ---- */

NC_EXPORT int32_t exeGetFileVersion(const char* file_name, char* buffer) {
  return nc_FileVersionText(file_name, buffer);
}

NC_EXPORT int32_t vesk_GetFileVersion(const char* file_name, char* buffer) {
  return nc_FileVersionText(file_name, buffer);
}

NC_EXPORT int32_t vesk_GetFileCopyright(const char* file_name, char* buffer) {
  return nc_FileCopyrightText(file_name, buffer);
}

NC_EXPORT int32_t vesk_GetDllVersion(char* buffer) {
  if (!buffer) return 0;
  /* Copied out under the lock, handed over after it: the caller's buffer is checked unlocked. */
  char text[VERSION_BLOCK] = "";
  try {
    std::lock_guard<std::mutex> guard(version_lock);
    /* No version block: after the shut-down, or when it could not be made; the text is empty. */
    if (version_block) memcpy(text, (const char*)version_block, VERSION_BLOCK);
  } catch (...) {
    text[0] = '\0';
  }
  text[VERSION_BLOCK - 1] = '\0';
  size_t n = strlen(text) + 1;
  if (nc_RangeWritable(buffer, (int64_t)n)) memcpy(buffer, text, n);
  return 0;
}

NC_EXPORT int32_t WEP(int32_t unused) {
  ShutDown();
  return 1;
}

/* ---- memory variables, copies and comparisons ---- */

NC_EXPORT intptr_t vesk_AllocateMemVar(int32_t size, int32_t flag) {
  /* Blocks are always zero-filled, so no flag can hand out stale heap bytes. */
  return nc_MemVarAlloc(size);
}

/* 122, with the variable left as it is, for a block that an open record holds. */
enum { HELD_BY_RECORD = 122 };

NC_EXPORT int32_t vesk_FreeMemVar(intptr_t* variable) {
  if (!variable || !nc_RangeWritable(variable, sizeof *variable)) return 0;
  if (*variable && nc_MemVarFree(*variable) != 0) return HELD_BY_RECORD;
  *variable = 0;
  return 0;
}

NC_EXPORT int32_t vesk_MemVarIsValid(intptr_t handle) { return nc_MemVarValid(handle) ? -1 : 0; }

NC_EXPORT void* vesk_MemVarPtr(intptr_t handle) { return nc_MemVarPtr(handle); }

NC_EXPORT int32_t vesk_MemVarSize(intptr_t handle) { return nc_MemVarSize(handle); }

NC_EXPORT int32_t vesk_BufferIsValid(void* address, int32_t size) {
  return nc_RangeWritable(address, size) ? -1 : 0;
}

NC_EXPORT intptr_t vesk_VarPtr(intptr_t value) { return value; }

/* Caller addresses are checked against the process's mappings before any byte is touched: a range
 * that is not there is neither copied nor compared. */
static char* AtOffset(const void* base, int32_t offset) {
  return (char*)((uintptr_t)base + (uintptr_t)(intptr_t)offset);
}

static int CanCopy(const void* destination, const void* source, int32_t n) {
  return destination && source && n > 0 && nc_RangeWritable(destination, n) &&
         nc_RangeReadable(source, n);
}

NC_EXPORT int32_t kovCopyVar(void* destination, const void* source, int32_t n) {
  if (CanCopy(destination, source, n)) nc_Copy(destination, source, n);
  return 0;
}

NC_EXPORT int32_t vesk_VarCopy(void* destination, int32_t destination_offset, const void* source,
                               int32_t source_offset, int32_t n) {
  if (!destination || !source) return 0;
  char* to = AtOffset(destination, destination_offset);
  const char* from = AtOffset(source, source_offset);
  if (CanCopy(to, from, n)) nc_Copy(to, from, n);
  return 0;
}

NC_EXPORT int32_t vesk_VarCompare(const void* a, const void* b, int32_t n) {
  if (n <= 0 || a == b || !a || !b || !nc_RangeReadable(a, n) || !nc_RangeReadable(b, n)) return 0;
  return nc_Compare(a, b, n);
}

NC_EXPORT int32_t kovMemFreeSpace(void) { return 1048576; }

/* ---- base 36 ---- */

NC_EXPORT int32_t vesk_B36String(int32_t number, char* buffer) {
  return nc_RangeWritable(buffer, 7) ? kovB36String(number, buffer) : 0;
}

NC_EXPORT int32_t vesk_B36Value(const char* text) {
  return nc_TextLength(text) >= 0 ? kovB36Value(text) : 0;
}

/* ---- clipboard: a library has no display, so the clipboard cannot be opened ---- */

NC_EXPORT int32_t vesk_ClipboardIsEmpty(intptr_t window) { return 0; }

NC_EXPORT int32_t vesk_EmptyClipboard(intptr_t window) { return 1; }

NC_EXPORT intptr_t vesk_GetClipboardDib(intptr_t window) { return 0; }

/* ---- free disk space ---- */

/* A drive name: one letter, alone or followed by ":" and anything after it. */
static int IsDriveName(const char* text) {
  unsigned char c = (unsigned char)text[0];
  int letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return letter && (text[1] == '\0' || text[1] == ':');
}

/* Free bytes available to the caller, or -1. */
static int64_t FreeBytes(const char* drive) {
  if (os_type == 0) return -1;
  if (drive && nc_TextLength(drive) < 0) return -1;
  const char* path = (!drive || !*drive || IsDriveName(drive)) ? "/" : drive;
  struct statvfs fs;
  if (statvfs(path, &fs) != 0) return -1;
  uint64_t bytes = (uint64_t)fs.f_bavail * (uint64_t)fs.f_frsize;
  return bytes > (uint64_t)INT64_MAX ? INT64_MAX : (int64_t)bytes;
}

static int32_t FreeUnits(const char* drive, int64_t unit) {
  int64_t bytes = FreeBytes(drive);
  if (bytes < 0) return -1;
  int64_t units = bytes / unit;
  return units > INT32_MAX ? INT32_MAX : (int32_t)units;
}

NC_EXPORT int32_t vesk_DiskFreeKB(const char* drive) { return FreeUnits(drive, 1024); }

NC_EXPORT int32_t vesk_DiskFreeMB(const char* drive) { return FreeUnits(drive, 1048576); }

/* ---- libraries and the system ---- */

NC_EXPORT int32_t vesk_GetDllPath(const char* name, char* buffer) {
  if (!name || nc_TextLength(name) < 1) return 1;
  void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (!library) return 1;
  struct link_map* map = nullptr;
  const char* loaded = "";
  if (dlinfo(library, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name) loaded = map->l_name;
  char* full = realpath(*loaded ? loaded : "/proc/self/exe", nullptr);
  nc_TextToBuffer(full ? full : loaded, buffer);
  free(full);
  dlclose(library);
  return 0;
}

NC_EXPORT int32_t vesk_GetOSVersionInfo(int32_t* platform, int32_t* major, int32_t* minor,
                                        int32_t* build) {
  auto out = [](int32_t* p) { return nc_RangeWritable(p, sizeof *p) ? p : nullptr; };
  nc_OsVersionInfo(out(platform), out(major), out(minor), out(build));
  return 0;
}

NC_EXPORT int32_t vesk_OSType(void) { return os_type; }

NC_EXPORT int32_t vesk_ZuluHourDifference(void) { return zulu_dif; }
