/* Exports of the utility library libvesklib.so: memory variables, byte copy and compare, base-36
 * numbers, clipboard tests, free disk space, library paths, version and copyright texts and facts
 * about the system gathered when the library is loaded.
 *
 * Plain C ABI. Handles and addresses are pointer-sized; sizes, counts and codes are 32-bit. Truth
 * values are -1 (true) and 0 (false). A function that returns text writes it into a caller buffer
 * filled with blanks: the buffer's current text length is its capacity; a longer text is cut to the
 * capacity (no terminator is written then) and the result counts the characters left out.
 *
 * Memory variables are those of native/common (ncommon.h): a block made here can be used and freed
 * through libplxrec.so and the other way round.
 *
 * Callers load the library by name (dlopen) and look the functions up; the declarations below give
 * their exact types (e.g. decltype(&vesk_VarCopy) for a looked-up pointer).
 */
#ifndef NATIVE_VESKLIB_VESKLIB_H
#define NATIVE_VESKLIB_VESKLIB_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Version text of a file ("a.b.c.d"), empty when the file carries none. 0 or the count cut off
 * (a 16-bit value, widened with its sign). */
int32_t exeGetFileVersion(const char* file_name, char* buffer);
/* Copies n bytes (overlap allowed); always 0. Nothing is copied unless both ranges are mapped, the
 * destination writable (the same holds for vesk_VarCopy and vesk_VarCompare). */
int32_t kovCopyVar(void* destination, const void* source, int32_t n);
/* Always 1048576. */
int32_t kovMemFreeSpace(void);

/* A new memory variable of `size` bytes; 0 when it cannot be made. Every block is zero-filled, the
 * flag (0: cleared, other: not cleared) is accepted for compatibility. */
intptr_t vesk_AllocateMemVar(int32_t size, int32_t flag);
/* Six base-36 digits and a terminator into buffer (7 bytes); 0. */
int32_t vesk_B36String(int32_t number, char* buffer);
/* Value of the last six characters of text read as base 36. */
int32_t vesk_B36Value(const char* text);
/* -1 when every byte of [address, address + size) is writable, else 0. */
int32_t vesk_BufferIsValid(void* address, int32_t size);
/* Clipboard tests. A library has no display here: the clipboard can never be opened, which gives
 * 0 (not empty), 1 and 0 (no bitmap). */
int32_t vesk_ClipboardIsEmpty(intptr_t window);
int32_t vesk_EmptyClipboard(intptr_t window);
intptr_t vesk_GetClipboardDib(intptr_t window);
/* Free space available to the caller, in KiB or MiB (rounded down, at most 2147483647), of the
 * file system holding `drive`: an empty text or a drive name ("c", "d:", "d:\data") means "/", any
 * other text is a path. -1 when it cannot be read. */
int32_t vesk_DiskFreeKB(const char* drive);
int32_t vesk_DiskFreeMB(const char* drive);
/* Frees the block in *variable when there is one and sets *variable to 0; 0. A block that an open
 * record of the record library holds is not freed: 122, the variable unchanged. */
int32_t vesk_FreeMemVar(intptr_t* variable);
/* Loads the library `name`, writes its full path into buffer, releases it: 0; 1 when it cannot be
 * loaded (buffer untouched). */
int32_t vesk_GetDllPath(const char* name, char* buffer);
/* Copies the version text of this library's own file with its terminator (at most 200 bytes); 0. */
int32_t vesk_GetDllVersion(char* buffer);
/* Copyright text of a file, empty when it has none or no company name; 0 or the count cut off. */
int32_t vesk_GetFileCopyright(const char* file_name, char* buffer);
/* As exeGetFileVersion, widened to 32 bits. */
int32_t vesk_GetFileVersion(const char* file_name, char* buffer);
/* Platform id (2), major and minor version and build number of the running kernel; 0. */
int32_t vesk_GetOSVersionInfo(int32_t* platform, int32_t* major, int32_t* minor, int32_t* build);
/* -1 when handle is a live memory variable, else 0. */
int32_t vesk_MemVarIsValid(intptr_t handle);
/* Address of a memory variable; NULL for anything that is not one. */
void* vesk_MemVarPtr(intptr_t handle);
/* Size of a memory variable in bytes; 0 for anything that is not one. */
int32_t vesk_MemVarSize(intptr_t handle);
/* OS type code 0..5 found when the library was loaded. */
int32_t vesk_OSType(void);
/* 0 when the first n bytes are equal, else -1 or 1 by the first differing byte (unsigned); 0 when
 * either range is not readable. */
int32_t vesk_VarCompare(const void* a, const void* b, int32_t n);
/* Copies n bytes from source + source_offset to destination + destination_offset; always 0. */
int32_t vesk_VarCopy(void* destination, int32_t destination_offset, const void* source,
                     int32_t source_offset, int32_t n);
/* Returns its argument: a caller passing the address of a variable gets that address. */
intptr_t vesk_VarPtr(intptr_t value);
/* Whole hours of UTC minus local standard time, found when the library was loaded. */
int32_t vesk_ZuluHourDifference(void);
/* Runs the shut-down (frees the version text); 1. */
int32_t WEP(int32_t unused);

#ifdef __cplusplus
}
#endif

#endif
