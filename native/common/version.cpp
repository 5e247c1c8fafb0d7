/* Reading the version section back from an ELF file by path. */
#include "native/common/ncommon.h"
#include "native/common/guards.h"
#include "native/common/version_note.h"

#include <elf.h>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

// Finds a version record inside an ELF file and hands its fields out as text. nc_VersionRead opens
// the file, FindNote walks the section headers to the named section, ParseNotes picks the matching
// note in it and ParseDesc fills the caller's structure. Sizes and offsets come from the file
// itself, so each is checked against the file size, the buffer or these limits before it is used.
// The two text functions at the end read the file anew on each call and pass their result through
// nc_TextToBuffer.
enum { MAX_SECTIONS = 1 << 16, MAX_NAMES = 1 << 24, MAX_NOTE_SECTION = 1 << 16 };

/* Reads exactly n bytes at off; 0 on success. */
static int ReadAt(int fd, int64_t file_size, uint64_t off, void* buf, uint64_t n) {
  // Subtracting after the first test keeps the check free of wrap-around, which off + n could
  // suffer for huge values.
  if (off > (uint64_t)file_size || n > (uint64_t)file_size - off) return -1;
  char* p = (char*)buf;
  uint64_t done = 0;
  while (done < n) {
    ssize_t got = pread(fd, p + done, (size_t)(n - done), (off_t)(off + done));
    // pread may return less than asked, hence the loop; 0 means the file ended early, for example
    // because it shrank after its size was taken.
    if (got <= 0) return -1;
    done += (uint64_t)got;
  }
  return 0;
}

typedef struct ElfSection {
  uint32_t name;
  uint64_t offset, size;
  uint32_t link;
  uint32_t type;
} ElfSection;

static int ReadSection(int fd, int64_t file_size, int is64, uint64_t shoff, uint16_t shentsize,
                       uint64_t index, ElfSection* out) {
  // The stride is the entry size the file states, which may be larger than the structure; only a
  // smaller one is refused.
  uint64_t off = shoff + index * shentsize;
  if (is64) {
    Elf64_Shdr sh;
    if (shentsize < sizeof sh || ReadAt(fd, file_size, off, &sh, sizeof sh)) return -1;
    out->name = sh.sh_name, out->offset = sh.sh_offset, out->size = sh.sh_size;
    out->link = sh.sh_link, out->type = sh.sh_type;
  } else {
    Elf32_Shdr sh;
    if (shentsize < sizeof sh || ReadAt(fd, file_size, off, &sh, sizeof sh)) return -1;
    out->name = sh.sh_name, out->offset = sh.sh_offset, out->size = sh.sh_size;
    out->link = sh.sh_link, out->type = sh.sh_type;
  }
  return 0;
}

// Built byte by byte, so neither the alignment of p nor the byte order of the host matters.
static uint32_t Le32(const unsigned char* p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

static uint16_t Le16(const unsigned char* p) { return (uint16_t)(p[0] | p[1] << 8); }

static void TakeText(char* dst, const char* src, size_t len) {
  // Longer text is cut to leave room for the terminator.
  if (len >= NC_VERSION_TEXT_MAX) len = NC_VERSION_TEXT_MAX - 1;
  memcpy(dst, src, len);
  dst[len] = '\0';
}

/* Parses one note descriptor; 0 when it is a valid version record. */
static int ParseDesc(const unsigned char* d, uint32_t size, nc_VersionInfo* info) {
  // The fixed part takes 24 bytes: format at 0, flags at 4, four 16-bit file version numbers at 8
  // and four product version numbers at 16. The texts follow it.
  if (size < 24 || Le32(d) != NC_VERSION_NOTE_FORMAT) return -1;
  uint32_t flags = Le32(d + 4);
  if (flags & NC_VERSION_FLAG_FIXED) {
    info->has_fixed = 1;
    for (int i = 0; i < 4; i++) {
      info->file_version[i] = Le16(d + 8 + 2 * i);
      info->product_version[i] = Le16(d + 16 + 2 * i);
    }
  }
  const char* p = (const char*)d + 24;
  const char* end = (const char*)d + size;
  while (p < end) {
    // Texts come as key, NUL, value, NUL. An empty key, such as zero padding, or a pair without
    // its terminator ends the walk, and what was read before it still counts.
    const char* key_end = static_cast<const char*>(memchr(p, '\0', (size_t)(end - p)));
    if (!key_end || key_end == p) break;
    const char* value = key_end + 1;
    const char* value_end =
        value < end ? static_cast<const char*>(memchr(value, 0, (size_t)(end - value))) : nullptr;
    if (!value_end) break;
    size_t key_len = (size_t)(key_end - p), value_len = (size_t)(value_end - value);
#define KEY_IS(k) (key_len == sizeof(k) - 1 && memcmp(p, k, key_len) == 0)
    if (KEY_IS("CompanyName")) {
      info->has_company = 1;
      TakeText(info->company, value, value_len);
    } else if (KEY_IS("FileVersion")) {
      info->has_file_version = 1;
      TakeText(info->file_version_text, value, value_len);
    } else if (KEY_IS("ProductVersion")) {
      info->has_product_version = 1;
      TakeText(info->product_version_text, value, value_len);
    } else if (KEY_IS("LegalCopyright")) {
      info->has_copyright = 1;
      TakeText(info->copyright, value, value_len);
    }
#undef KEY_IS
    p = value_end + 1;
  }
  return 0;
}

/* Walks the notes of the section; 0 when one of them is ours and valid. */
static int ParseNotes(const unsigned char* s, uint64_t size, nc_VersionInfo* info) {
  uint64_t pos = 0;
  // pos never exceeds size, so this unsigned subtraction cannot wrap; the check of next below
  // keeps that true.
  while (size - pos >= 12) {
    uint32_t namesz = Le32(s + pos), descsz = Le32(s + pos + 4), type = Le32(s + pos + 8);
    uint64_t name_at = pos + 12;
    // Name and descriptor are each padded to four bytes: a namesz of 5 puts the descriptor 8 bytes
    // after the name's start.
    uint64_t desc_at = name_at + (((uint64_t)namesz + 3) & ~3ull);
    uint64_t next = desc_at + (((uint64_t)descsz + 3) & ~3ull);
    // With desc_at inside the section the whole name is too, so the memcmp below stays in bounds.
    if (desc_at > size || descsz > size - desc_at) return -1;
    if (type == NC_VERSION_NOTE_TYPE && namesz == sizeof(NC_VERSION_NOTE_NAME) &&
        memcmp(s + name_at, NC_VERSION_NOTE_NAME, sizeof(NC_VERSION_NOTE_NAME)) == 0) {
      return ParseDesc(s + desc_at, descsz, info);
    }
    // Tested only when moving on, so a matching last note may lack its trailing padding.
    if (next > size) return -1;
    pos = next;
  }
  return -1;
}

static int FindNote(int fd, nc_VersionInfo* info) {
  int64_t file_size;
  {
    off_t end = lseek(fd, 0, SEEK_END);
    if (end < 0) return -1;
    file_size = (int64_t)end;
  }
  unsigned char ident[EI_NIDENT];
  if (ReadAt(fd, file_size, 0, ident, sizeof ident)) return -1;
  // Only little-endian files are taken, since the header fields are read straight into the
  // structures without swapping.
  if (memcmp(ident, ELFMAG, SELFMAG) != 0 || ident[EI_DATA] != ELFDATA2LSB) return -1;
  int is64 = ident[EI_CLASS] == ELFCLASS64;
  if (!is64 && ident[EI_CLASS] != ELFCLASS32) return -1;
  uint64_t shoff;
  uint16_t shentsize;
  uint64_t shnum;
  uint32_t shstrndx;
  if (is64) {
    Elf64_Ehdr eh;
    if (ReadAt(fd, file_size, 0, &eh, sizeof eh)) return -1;
    shoff = eh.e_shoff, shentsize = eh.e_shentsize, shnum = eh.e_shnum, shstrndx = eh.e_shstrndx;
  } else {
    Elf32_Ehdr eh;
    if (ReadAt(fd, file_size, 0, &eh, sizeof eh)) return -1;
    shoff = eh.e_shoff, shentsize = eh.e_shentsize, shnum = eh.e_shnum, shstrndx = eh.e_shstrndx;
  }
  if (shoff == 0 || shentsize == 0) return -1;
  ElfSection first;
  if (ReadSection(fd, file_size, is64, shoff, shentsize, 0, &first)) return -1;
  // A file with too many sections for the 16-bit header fields keeps the real count in the size of
  // section 0 and the index of the name table in its link.
  if (shnum == 0) shnum = first.size; /* extended numbering */
  if (shstrndx == SHN_XINDEX) shstrndx = first.link;
  if (shnum == 0 || shnum > MAX_SECTIONS || shstrndx >= shnum) return -1;
  ElfSection names;
  if (ReadSection(fd, file_size, is64, shoff, shentsize, shstrndx, &names)) return -1;
  if (names.size == 0 || names.size > MAX_NAMES) return -1;
  char* strtab = (char*)malloc((size_t)names.size + 1);
  if (!strtab) return -1;
  int rc = -1;
  if (ReadAt(fd, file_size, names.offset, strtab, names.size) == 0) {
    // The added terminator stops strcmp inside the buffer even when the table's last name has
    // none.
    strtab[names.size] = '\0';
    // Section 0 is the reserved null entry. The first section with the right name decides:
    // whatever its outcome, no later one is tried.
    for (uint64_t i = 1; i < shnum; i++) {
      ElfSection sec;
      if (ReadSection(fd, file_size, is64, shoff, shentsize, i, &sec)) break;
      if (sec.name >= names.size || strcmp(strtab + sec.name, NC_VERSION_SECTION) != 0) continue;
      if (sec.type == SHT_NOBITS || sec.size == 0 || sec.size > MAX_NOTE_SECTION) break;
      unsigned char* data = (unsigned char*)malloc((size_t)sec.size);
      if (!data) break;
      if (ReadAt(fd, file_size, sec.offset, data, sec.size) == 0)
        rc = ParseNotes(data, sec.size, info);
      free(data);
      break;
    }
  }
  free(strtab);
  return rc;
}

int nc_VersionRead(const char* path, nc_VersionInfo* info) {
  if (!info) return -1;
  memset(info, 0, sizeof *info);
  if (!path || nc_TextLength(path) < 1) return -1; /* no name, or one that cannot be read */
  /* Opened without waiting (a FIFO would block until a writer came); only a regular file is read.
   */
  native::FileHandle file(open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!file) return -1;
  struct stat st;
  int rc = fstat(file.get(), &st) == 0 && S_ISREG(st.st_mode) ? FindNote(file.get(), info) : -1;
  if (rc != 0) memset(info, 0, sizeof *info);
  return rc;
}

int16_t nc_TextToBuffer(const char* text, char* buf) {
  if (!buf) return 0;
  // The text already in buf sets the room, so the caller fills it beforehand, with blanks for
  // instance. An empty buf has no room at all.
  int64_t held = nc_TextLength(buf);
  if (held < 0 || !nc_RangeWritable(buf, held + 1)) return 0; /* not a buffer that can be used */
  size_t capacity = (size_t)held;
  size_t len = text ? strlen(text) : 0;
  if (len <= capacity) {
    memcpy(buf, text ? text : "", len + 1);
    return 0;
  }
  // The old terminator at buf[capacity] stays and ends the cut text. The result is the number of
  // bytes left out: 14 bytes into a buffer holding 10 give 4.
  memcpy(buf, text, capacity);
  size_t left = len - capacity;
  return (int16_t)(left > INT16_MAX ? INT16_MAX : left);
}

int16_t nc_FileVersionText(const char* path, char* buf) {
  if (!buf) return 0;
  nc_VersionInfo info;
  char text[NC_VERSION_TEXT_MAX];
  text[0] = '\0';
  if (nc_VersionRead(path, &info) == 0) {
    // The numeric version wins over the text one, which counts only when a company name is present
    // as well. With neither, or when reading fails, buf becomes an empty string and the result is
    // 0.
    if (info.has_fixed) {
      snprintf(text, sizeof text, "%u.%u.%u.%u", info.file_version[0], info.file_version[1],
               info.file_version[2], info.file_version[3]);
    } else if (info.has_company && info.has_file_version) {
      snprintf(text, sizeof text, "%s", info.file_version_text);
    }
  }
  return nc_TextToBuffer(text, buf);
}

int16_t nc_FileCopyrightText(const char* path, char* buf) {
  if (!buf) return 0;
  nc_VersionInfo info;
  const char* text = "";
  if (nc_VersionRead(path, &info) == 0 && info.has_company && info.has_copyright)
    text = info.copyright;
  return nc_TextToBuffer(text, buf);
}
