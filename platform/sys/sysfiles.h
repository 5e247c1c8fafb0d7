// Plain system services for the whole product: files, paths, the executable and library folders,
// and the local clock. No Qt here, so the native libraries and the trace object can use it too.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace plat::sys {

// Reads the whole file into `data`. False (with `error` set when given) when it cannot be read, or
// when it is longer than `limit` bytes (then no more than the limit is read).
bool ReadWholeFile(const std::string& path, std::string& data, std::string* error = nullptr,
                   uint64_t limit = UINT64_MAX);

// Reads a regular file into `data` with one open, its start judged before the rest is read: false
// when `path` is no regular file (a FIFO or a device is not opened), cannot be read, is longer than
// `limit` bytes, or when `accept` refuses its first `start` bytes (all of a shorter file). `data`
// changes only when the read succeeds.
bool ReadRegularFile(const std::string& path, std::string& data, uint64_t limit, size_t start,
                     const std::function<bool(std::string_view)>& accept);

// What a whole-file write does where the folder refuses the rename over the old file for
// permission (a folder with the sticky bit, the old file another user's).
enum class RenameRefused {
  Fail,          // the write fails and the old file stays
  WriteInPlace,  // an old file the caller may write is written over from its start
};

// Writes `data` as the whole new content of `path`: first to a temporary file in the same folder,
// then renamed over the old file, so a failure leaves the old file as it was. The temporary file's
// name is kept within the folder's name length limit, so any name the folder can hold is written.
// Written in place, the old file keeps its owner and permission bits, and a write that fails
// half-way leaves it neither old nor new.
bool WriteWholeFile(const std::string& path, const std::string& data, std::string* error = nullptr,
                    RenameRefused refused = RenameRefused::Fail);

// Why the file cannot be opened for reading, in the system's words ("No such file or directory",
// "Permission denied", "Is a directory"); "" when it can.
std::string OpenFailure(const std::string& path);

// Appends `text` to the file (created when missing): open, write, close. False when any step fails.
bool AppendToFile(const std::string& path, const std::string& text);

// Length of the file in bytes; 0 for a missing or unreadable file.
int64_t FileLength(const std::string& path);

bool FileExists(const std::string& path);

// Delete and rename that ignore every error (a missing file is not an error for their callers).
void DeleteFileQuietly(const std::string& path);
void RenameFileQuietly(const std::string& from, const std::string& to);

// Full path of the running executable, its folder, and its name without folder and extension.
std::string ExecutablePath();
std::string ExecutableFolder();
std::string ExecutableName();

// Folder of the shared object (or executable) that holds the given function; empty when unknown.
std::string ModuleFolderOf(const void* address);
std::string ModulePathOf(const void* address);

// Folder and name with one separator between them: "/" is added unless the folder is empty or
// already ends in "/" or "\" (folders as settings and users write them). Neither part is trimmed:
// callers that take written parts trim them first.
std::string JoinPath(std::string_view folder, std::string_view name);

// The folder part of a path ("" for a bare name); the name part.
std::string FolderOf(const std::string& path);
std::string FileNameOf(const std::string& path);

// The local time of day as "hh:mm:ss", 24-hour clock.
std::string LocalTimeHMS();

}  // namespace plat::sys
