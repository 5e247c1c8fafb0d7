/* Helpers shared by both native libraries (libplxrec.so and libvesklib.so).
 *
 * Everything here has no state of its own beyond what is written below, and is compiled
 * with hidden visibility: a library links the static target `native_common` and exports only its
 * own front ends (see each library's version script).
 *
 * Memory variables. A memory variable is a heap block with a 16-byte header in front of it:
 *     { uint32 magic, uint32 size, uint64 check }   then `size` data bytes.
 * The handle IS the address of the first data byte (as a fixed block's handle is its address), so
 * handle, address and size agree in both libraries. `check` is the data address mixed with a
 * constant, so a stray pointer almost never passes for a block. Blocks are taken from the process's
 * malloc, which both libraries share: a block made by one library can be checked, adopted, resized
 * and freed by the other. Every block is zero-filled when made, and the new part of a grown block
 * is zero-filled too. A handle handed in from outside is always checked with nc_MemVarValid (which
 * never reads memory that is not mapped) before it is used.
 *
 * Texts are single-byte strings ended by a zero byte. Truth values returned to callers of the
 * exports are -1 (true) and 0 (false); the nc_ helpers below return 1 and 0 unless said otherwise.
 */
#ifndef NATIVE_COMMON_NCOMMON_H
#define NATIVE_COMMON_NCOMMON_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define NC_EXPORT __attribute__((visibility("default")))

/* ---------------------------------------------------------------------------------------------
 * Memory variables
 * ------------------------------------------------------------------------------------------- */

typedef intptr_t nc_MemVar; /* 0 = no block */

enum {
  NC_MEMVAR_HEADER = 16,
  NC_MEMVAR_MAGIC = 0x5241564Du, /* "MVAR" */
  NC_MEMVAR_DEAD = 0x44414544u,  /* "DEAD": written over the magic when a block is freed */
  NC_MEMVAR_HELD = 0x444C4856u   /* "VHLD": a live block that an open record holds */
};
/* Largest data size of one block: sizes are 32-bit and signed at the interfaces. */
#define NC_MEMVAR_MAX_SIZE ((int64_t)INT32_MAX - NC_MEMVAR_HEADER)

/* A new zero-filled block of `size` bytes (0 allowed); 0 when the size is negative or too big, or
 * memory runs out. */
nc_MemVar nc_MemVarAlloc(int64_t size);
/* 1 when `h` is a live block made by nc_MemVarAlloc in this process (either library), else 0. */
int nc_MemVarValid(nc_MemVar h);
/* Address of a valid block, NULL otherwise. */
void* nc_MemVarPtr(nc_MemVar h);
/* Size of a valid block, 0 otherwise. */
int32_t nc_MemVarSize(nc_MemVar h);
/* Resizes a valid block, keeping its content up to the smaller size and zero-filling a grown part.
 * On success *h is the (possibly new) handle and the result is 0; on failure the block and *h stay
 * as they were and the result is -1. */
int nc_MemVarResize(nc_MemVar* h, int64_t new_size);
/* Frees a valid block; anything else is ignored (0). A block that an open record holds is not
 * freed: -1. */
int nc_MemVarFree(nc_MemVar h);
/* Marks a live block as held by an open record (held != 0) or as free to be freed again. The mark
 * lives in the block's header, so both libraries see it. */
void nc_MemVarHold(nc_MemVar h, int held);

/* The same for a block the caller made or already checked (its own blocks): no look at the process
 * mappings, only at the header, so they are cheap. A header that is not a live block's makes them
 * give 0, -1 and do nothing. */
int32_t nc_MemVarSizeTrusted(nc_MemVar h);
int nc_MemVarResizeTrusted(nc_MemVar* h, int64_t new_size);
void nc_MemVarFreeTrusted(nc_MemVar h);

/* Record-engine style helpers: the handle goes into / comes out of the caller's variable. */
void* kovAllocZeroed(nc_MemVar* var, int32_t size);
/* Same as kovAllocZeroed: new blocks are always zero-filled, so no stale heap bytes can leak. */
void* kovAllocFixed(nc_MemVar* var, int32_t size);
/* Frees the block in *var when there is one, then sets *var to 0 (a second call does nothing).
 * For the library's own blocks (checked as nc_MemVarFreeTrusted does). */
void kovFreeBlock(nc_MemVar* var);

/* ---------------------------------------------------------------------------------------------
 * Address checks: caller memory is probed through the kernel, which reports a bad address
 * instead of faulting; the cost follows the size of the range, not the process's mappings, and
 * no lock is taken.
 * ------------------------------------------------------------------------------------------- */

/* 1 when every byte of [p, p + n) lies in readable (writable) mapped memory; a count of 0 is always
 * accepted, a negative count never. The writable check writes one byte of each page back with the
 * value it has. */
int nc_RangeReadable(const void* p, int64_t n);
int nc_RangeWritable(const void* p, int64_t n);
/* Copies n bytes from p into out when all of them are readable: 1, else 0 (out then undefined). */
int nc_ReadChecked(const void* p, void* out, int64_t n);
/* Length of a zero-ended text when the text and its terminator are readable, else -1. */
int64_t nc_TextLength(const char* text);

/* ---------------------------------------------------------------------------------------------
 * Bytes and numbers
 * ------------------------------------------------------------------------------------------- */

int32_t kovAbs(int32_t v);   /* INT32_MIN gives INT32_MAX */
int16_t kovAbs16(int16_t v); /* INT16_MIN gives INT16_MAX */
/* 0 when the first n bytes are equal (n <= 0 included); else -1 or 1 by the first differing byte,
 * compared unsigned. */
int32_t nc_Compare(const void* a, const void* b, int64_t n);
/* Copies n bytes; overlapping ranges are copied as if through a temporary buffer (memmove). */
void nc_Copy(void* dst, const void* src, int64_t n);

/* Removes leading and trailing blanks and cuts every inner run of blanks to one; only code 32. */
void kovSqueezeBlanks(char* text);

/* Base 36: six digits 0-9A-Z, most significant first. */
extern const uint32_t nc_b36_powers[6]; /* 1, 36, ..., 36^5 */
/* Writes six digits and a zero byte into buf (7 bytes); a negative number gives "000000". 0. */
int32_t kovB36String(int32_t number, char* buf);
/* Value of the last six characters (cleaned); "" or NULL gives 0; wraps modulo 2^32. */
int32_t kovB36Value(const char* text);
/* Upper-cases; every character then not 0-9 or A-Z becomes '0'. */
void kovB36Clean(char* text);

/* ---------------------------------------------------------------------------------------------
 * Files. A file handle is a POSIX descriptor; NC_INVALID_FILE is the invalid handle.
 * Sharing is imitated with advisory flock locks: an exclusive opener (share code 16, or an unknown
 * code, or kovCreateFile) takes an exclusive lock, every other opener a shared one, both without
 * waiting; a lock that cannot be had makes the open fail.
 * ------------------------------------------------------------------------------------------- */

#define NC_INVALID_FILE (-1)
#define NC_FILE_TOO_BIG ((int64_t)INT32_MAX) /* files of 2 GiB or more are refused */

int16_t kovCloseFile(int fd);
/* Creates the file or cuts it to 0 bytes; read and write, exclusive. NC_INVALID_FILE on failure. */
int kovCreateFile(const char* name);
/* -1 when the name's status can be read (files and folders), else 0. */
int32_t kovFileExists(const char* name);
/* Size from stat; 0 when unreadable or 2 GiB or more. */
int32_t kovFileSizeByName(const char* name);
/* Size of an open file; 0 when unknown or 2 GiB or more. */
int32_t kovFileSize(int fd);
/* Full sizes: -1 when the status cannot be read. Callers compare with NC_FILE_TOO_BIG. */
int64_t nc_FileSize64(int fd);
int64_t nc_FileSizeByName64(const char* name);
/* Deletes the file when it exists; 0. */
int16_t kovDeleteFile(const char* name);
/* Opens an existing file. access: 0 read, 1 write, 2 both (others: refused). share: 0, 32, 48, 64
 * shared; 16 and others exclusive. 0 and *fd set, or 4 with *fd = 0. */
int16_t kovOpenFile(const char* name, int16_t access, int16_t share, int* fd);
/* 0 when exactly n bytes were read at the current position, else 1 (also for n < 0). */
int16_t kovReadFile(int fd, void* buf, int32_t n);
/* 0 when the position was set, else 1 (a negative position included). */
int16_t kovSeekFile(int fd, int64_t pos);
/* 0 when all n bytes were written, else 1: short and failed writes are reported. */
int16_t kovWriteFile(int fd, const void* buf, int32_t n);
/* Writes all n bytes at the current position, again after an interruption: 0, or 1 when a write
 * failed or came up short. */
int nc_WriteAll(int fd, const void* buf, int64_t n);
/* Writes `size` bytes as the whole new content of `name`. A name that is a symbolic link stands for
 * the file it names (the link stays). The new content goes into an unnamed file in the target's
 * folder, is synced, linked in and renamed over the target, and the folder is synced: a failure,
 * or the process killed at any moment, leaves the old file whole. The permission bits of an old
 * file are kept. A target the caller may not write is refused untouched. Where the folder takes no
 * new file, or refuses the rename over the target, but the target may be written, the content is
 * written over the target in place, holding it exclusively, and a failed write then leaves it
 * neither old nor new. Only the copies killed replacements of the same target left are ever
 * removed. 0 success; 1 the target exists but is not a regular file or may not be written, is held
 * by another opener when it is to be written in place, or the new file cannot be created; 2
 * writing, linking or renaming failed. */
int nc_ReplaceFile(const char* name, const void* data, int64_t size);

/* ---------------------------------------------------------------------------------------------
 * Version section (docs/version-section.md). A deliverable carries it through NC_VERSION_NOTE in
 * native/common/version_note.h; these functions read it back from a file by path.
 * ------------------------------------------------------------------------------------------- */

enum { NC_VERSION_TEXT_MAX = 256 };

typedef struct nc_VersionInfo {
  int has_fixed;            /* the numeric file and product versions are present */
  uint16_t file_version[4]; /* major, minor, patch, build */
  uint16_t product_version[4];
  int has_company, has_file_version, has_product_version, has_copyright;
  char company[NC_VERSION_TEXT_MAX];              /* "CompanyName" */
  char file_version_text[NC_VERSION_TEXT_MAX];    /* "FileVersion" */
  char product_version_text[NC_VERSION_TEXT_MAX]; /* "ProductVersion" */
  char copyright[NC_VERSION_TEXT_MAX];            /* "LegalCopyright" */
} nc_VersionInfo;

/* 0 when the file is an ELF file carrying the section with a valid note; -1 otherwise (the info is
 * then all zero). Every offset and size read from the file is checked. */
int nc_VersionRead(const char* path, nc_VersionInfo* info);
/* Version text of a file into a blank-filled buffer whose current length is its capacity (see
 * nc_TextToBuffer): the fixed file version "a.b.c.d" when present, else the FileVersion text when
 * a CompanyName text exists, else empty. 0, or the number of characters that did not fit. */
int16_t nc_FileVersionText(const char* path, char* buf);
/* LegalCopyright text when a CompanyName text exists, else empty; as above. */
int16_t nc_FileCopyrightText(const char* path, char* buf);
/* Copies `text` into a buffer whose capacity is its current length: whole with its terminator when
 * it fits (0), else its first capacity characters without a terminator and the number left out. */
int16_t nc_TextToBuffer(const char* text, char* buf);

/* ---------------------------------------------------------------------------------------------
 * System facts, gathered the same way by both libraries.
 * ------------------------------------------------------------------------------------------- */

/* Platform id (always 2 here: the family with a major, minor and build number), major and minor
 * version and build number of the running kernel, from uname's release ("6.1.0-13" gives 6, 1, 0).
 */
void nc_OsVersionInfo(int32_t* platform, int32_t* major, int32_t* minor, int32_t* build);
/* OS type code 0..5 from the table of the platform id and version. */
int16_t nc_OsTypeFrom(int32_t platform, int32_t major, int32_t minor);
int16_t nc_ReadOsType(void);
/* Whole hours of UTC minus local standard time (5 for a zone 5 hours behind UTC). */
int16_t nc_ReadZuluDif(void);
/* Nine-field broken-down times: second, minute, hour, day, month 0..11, years since 1900, weekday,
 * day of the year, daylight-saving flag. Either output may be NULL. */
void nc_LocalAndZulu(int32_t* local9, int32_t* zulu9);
/* Full path of the shared object (or program) holding `address`; 0, or -1 (out set to ""). */
int nc_ModulePath(const void* address, char* out, size_t capacity);

#ifdef __cplusplus
}
#endif

#endif
