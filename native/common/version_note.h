/* The version section that each deliverable carries (docs/version-section.md).
 *
 * One use in a source file of the deliverable, at file scope:
 *     NC_VERSION_NOTE(plxrec_version_note, 1, 0, 0, 0, "Brevalt", "Copyright (C) 2026 Brevalt");
 * puts an ELF note named "Brevalt" of type 1 into the section ".note.brevalt.version": the numeric
 * file and product versions and the texts CompanyName, FileVersion, ProductVersion and
 * LegalCopyright. nc_VersionRead (ncommon.h) reads it back from the file by path.
 */
#ifndef NATIVE_COMMON_VERSION_NOTE_H
#define NATIVE_COMMON_VERSION_NOTE_H

#include <stdint.h>

#define NC_VERSION_SECTION ".note.brevalt.version"
#define NC_VERSION_NOTE_NAME "Brevalt"
#define NC_VERSION_NOTE_TYPE 1u
#define NC_VERSION_NOTE_FORMAT 1u
#define NC_VERSION_FLAG_FIXED 1u

#define NC_VERSION_STR_(x) #x
#define NC_VERSION_STR(x) NC_VERSION_STR_(x)

#define NC_VERSION_DOTTED_(v1, v2, v3, v4) \
  NC_VERSION_STR(v1) "." NC_VERSION_STR(v2) "." NC_VERSION_STR(v3) "." NC_VERSION_STR(v4)

/* Key/value texts, each ended by a zero byte; an empty key ends the list. */
#define NC_VERSION_TEXTS_(v1, v2, v3, v4, company, copyright) \
  "CompanyName" "\0" company "\0" "FileVersion" "\0" NC_VERSION_DOTTED_(v1, v2, v3, v4) "\0"  \
  "ProductVersion" "\0" NC_VERSION_DOTTED_(v1, v2, v3, v4) "\0" "LegalCopyright" "\0"          \
  copyright "\0"

#define NC_VERSION_PADDED_(n) (((n) + 3u) & ~3u)

#define NC_VERSION_NOTE_WITH_(ident, v1, v2, v3, v4, strings_)                         \
  __attribute__((section(NC_VERSION_SECTION), used, aligned(4))) static const struct { \
    uint32_t namesz, descsz, type;                                                     \
    char name[8];                                                                      \
    uint32_t format, flags;                                                            \
    uint16_t file_version[4], product_version[4];                                      \
    char texts[NC_VERSION_PADDED_(sizeof(strings_))];                                  \
  } ident = {8u,                                                                       \
             24u + NC_VERSION_PADDED_(sizeof(strings_)),                               \
             NC_VERSION_NOTE_TYPE,                                                     \
             NC_VERSION_NOTE_NAME,                                                     \
             NC_VERSION_NOTE_FORMAT,                                                   \
             NC_VERSION_FLAG_FIXED,                                                    \
             {v1, v2, v3, v4},                                                         \
             {v1, v2, v3, v4},                                                         \
             strings_}

#define NC_VERSION_NOTE(ident, v1, v2, v3, v4, company, copyright) \
  NC_VERSION_NOTE_WITH_(ident, v1, v2, v3, v4,                     \
                        NC_VERSION_TEXTS_(v1, v2, v3, v4, company, copyright))

#endif
