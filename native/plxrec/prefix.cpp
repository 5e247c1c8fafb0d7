/* The record format: making, stamping, scrambling and reading the 68-byte prefix, and the block
 * size and compression mark of a segment's descriptor. */
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "native/plxrec/plxrec_internal.h"

/* Header scramble (docs/record-header-scramble.md). Word i of a group after the permutation holds
 * the plain word PERM[i]; then addends are added modulo 65536. */
static const uint8_t kGroup1Perm[12] = {7, 2, 10, 0, 5, 11, 3, 8, 1, 9, 4, 6};
// Must hold each of 0..7 once: unscrambling stores through these indexes and would otherwise leave
// a word unset. Another order would make records already written unreadable.
static const uint8_t kDescriptorPerm[8] = {5, 0, 7, 2, 6, 1, 4, 3};

// An even HeaderKeyB is the key itself; an odd one selects HeaderKeyA. Both lie at bytes 8..11,
// ahead of the scrambled bytes, so both directions find the same key.
static uint16_t ScrambleKey(const RecordPrefix* p) {
  return (p->HeaderKeyB & 1u) ? p->HeaderKeyA : p->HeaderKeyB;
}

static uint16_t Group1Addend(uint16_t key, unsigned i) {
  return (uint16_t)(key * (2u * i + 1u) + 0x3C6Fu * i);
}

// The index runs 0..15 over both descriptors: word j of descriptor s has index 8 * s + j.
static uint16_t Group2Addend(uint16_t key, unsigned i) {
  return (uint16_t)(key * (i + 3u) + 0x1D2Bu * i + 0x55AAu);
}

static void LoadWords(const uint8_t* bytes, uint16_t* words, unsigned count) {
  memcpy(words, bytes, 2u * count);
}

static void StoreWords(uint8_t* bytes, const uint16_t* words, unsigned count) {
  memcpy(bytes, words, 2u * count);
}

// SegmentCount lies at byte 6, outside the scrambled bytes, so it reads the same in either form.
// The cap keeps the loops inside the two descriptors.
static unsigned ScrambledSegments(const RecordPrefix* p) {
  return p->SegmentCount > PLX_MAX_SEGMENTS ? unsigned{PLX_MAX_SEGMENTS} : p->SegmentCount;
}

// Bytes 12..35 form the first group, then each used descriptor is a group of its own. A zero in
// either header key marks a plain image, which both directions leave alone. With key 8192, word 0
// becomes plain word 7 plus 8192.
void ScramblePrefix(RecordPrefix* image) {
  if (image->HeaderKeyA == 0 || image->HeaderKeyB == 0) return;
  uint16_t key = ScrambleKey(image);
  uint8_t* bytes = (uint8_t*)image;
  uint16_t plain[12], out[12];
  LoadWords(bytes + 12, plain, 12);
  for (unsigned i = 0; i < 12; i++)
    out[i] = (uint16_t)(plain[kGroup1Perm[i]] + Group1Addend(key, i));
  StoreWords(bytes + 12, out, 12);
  for (unsigned s = 0; s < ScrambledSegments(image); s++) {
    uint16_t d[8], o[8];
    LoadWords(bytes + 36 + 16 * s, d, 8);
    for (unsigned j = 0; j < 8; j++)
      o[j] = (uint16_t)(d[kDescriptorPerm[j]] + Group2Addend(key, 8 * s + j));
    StoreWords(bytes + 36 + 16 * s, o, 8);
  }
}

// Subtracts the addend first and then puts the word back at its permuted place, the reverse of
// ScramblePrefix.
void UnscramblePrefix(RecordPrefix* image) {
  if (image->HeaderKeyA == 0 || image->HeaderKeyB == 0) return;
  uint16_t key = ScrambleKey(image);
  uint8_t* bytes = (uint8_t*)image;
  uint16_t in[12], plain[12];
  LoadWords(bytes + 12, in, 12);
  for (unsigned i = 0; i < 12; i++)
    plain[kGroup1Perm[i]] = (uint16_t)(in[i] - Group1Addend(key, i));
  StoreWords(bytes + 12, plain, 12);
  for (unsigned s = 0; s < ScrambledSegments(image); s++) {
    uint16_t in8[8], d[8];
    LoadWords(bytes + 36 + 16 * s, in8, 8);
    for (unsigned j = 0; j < 8; j++)
      d[kDescriptorPerm[j]] = (uint16_t)(in8[j] - Group2Addend(key, 8 * s + j));
    StoreWords(bytes + 36 + 16 * s, d, 8);
  }
}

static uint16_t KeyFromBytes(uint8_t lo, uint8_t hi) {
  int16_t word = (int16_t)(uint16_t)(lo | (hi << 8));
  int16_t v = kovAbs16(word);
  // Lifts small values so that 0 becomes 8192; a zero key would switch the scramble off.
  if (v < 8192) v = (int16_t)(v + 8192);
  return (uint16_t)v;
}

// Works on a copy of the type because squeezing and upper-casing change it in place; the length
// limit applies to the squeezed text. On failure the prefix is left untouched.
int MakePrefix(RecordPrefix* prefix, const char* type_text, int segment_count) {
  if (!type_text) return PLX_BAD_TYPE;
  char* type = strdup(type_text);
  if (!type) return PLX_NO_MEMORY;
  kovSqueezeBlanks(type);
  for (char* c = type; *c; c++) *c = (char)toupper((unsigned char)*c);
  size_t len = strlen(type);
  if (len == 0 || len > 8 || segment_count < 1 || segment_count > PLX_MAX_SEGMENTS) {
    free(type);
    // A bad type takes precedence over a bad segment count.
    return (len == 0 || len > 8) ? PLX_BAD_TYPE : PLX_NO_SEGMENT;
  }

  memset(prefix, 0, sizeof *prefix);
  memcpy(prefix->Signature, "PLXA", 4);
  prefix->Version = 1;
  prefix->SegmentCount = (uint16_t)segment_count;
  // The type is padded with blanks and has no terminator, so eight characters fill the field.
  memset(prefix->RecordType, ' ', 8);
  memcpy(prefix->RecordType, type, len);
  free(type);
  for (int s = 0; s < segment_count; s++) prefix->Segment[s].BlockSize = PLX_DEFAULT_BLOCK;
  SetStamp(prefix);

  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  uint32_t tick = (uint32_t)((uint64_t)ts.tv_sec * 1000u + (uint64_t)ts.tv_nsec / 1000000u);
  uint8_t b[4] = {(uint8_t)tick, (uint8_t)(tick >> 8), (uint8_t)(tick >> 16),
                  (uint8_t)(tick >> 24)};
  // Tick 0x00012345 gives the words 0x0145 and 0x0023, hence keys 8517 and 8227; the second is
  // odd, so ScrambleKey takes 8517.
  prefix->HeaderKeyA = KeyFromBytes(b[0], b[2]);
  prefix->HeaderKeyB = KeyFromBytes(b[1], b[3]);
  return PLX_OK;
}

// Stores the time in UTC. If the conversion fails, the stamp stays all zero.
void StampFromTime(RecordPrefix* prefix, int64_t unix_seconds) {
  time_t t = (time_t)unix_seconds;
  struct tm u;
  memset(prefix->Stamp, 0, sizeof prefix->Stamp);
  if (!gmtime_r(&t, &u)) return;
  int year = u.tm_year;
  if (year < 70)
    year += 2000;
  else if (year < 1900)
    year += 1900;
  prefix->Stamp[0] = (uint8_t)(u.tm_mon + 1);
  prefix->Stamp[1] = (uint8_t)u.tm_mday;
  // Low byte first: 2026 is 0x07EA, stored as 0xEA, 0x07.
  prefix->Stamp[2] = (uint8_t)(year & 0xFF);
  prefix->Stamp[3] = (uint8_t)((year >> 8) & 0xFF);
  prefix->Stamp[4] = (uint8_t)u.tm_hour;
  prefix->Stamp[5] = (uint8_t)u.tm_min;
  prefix->Stamp[6] = (uint8_t)u.tm_sec;
  prefix->Stamp[7] = 0;
}

void SetStamp(RecordPrefix* prefix) { StampFromTime(prefix, (int64_t)time(nullptr)); }

// The sign of BlockSize is the compression mark: -32000 means compressed blocks of 32000 bytes.
int32_t SegmentBlockSize(const SegmentDescriptor* d) {
  return d->BlockSize < 0 ? -(int32_t)d->BlockSize : (int32_t)d->BlockSize;
}

int SegmentIsCompressed(const SegmentDescriptor* d) { return d->BlockSize < 0; }

// Sums in 64 bits, as two 32-bit stored sizes could wrap. Stored sizes of 100 and 50 give 68 + 4 +
// 150 = 222.
int64_t RecordTotalSize(const RecordPrefix* p) {
  int64_t total = PLX_PREFIX_SIZE + PLX_TRAILER_SIZE;
  for (unsigned s = 0; s < p->SegmentCount && s < PLX_MAX_SEGMENTS; s++)
    total += p->Segment[s].StoredSize;
  return total;
}

int32_t RecordStart(const uint8_t* block, int64_t size) {
  if (!block) return -1;
  if (size >= 4 && memcmp(block, "PLXA", 4) == 0) return 0;
  if (size >= 8 && memcmp(block + 4, "PLXA", 4) == 0) return 4;
  return -1;
}

// Needs 68 bytes from the record start, so 72 when the signature is at offset 4. The input bytes
// stay unchanged, and the outputs are written only on success.
int ReadPrefix(const uint8_t* bytes, int64_t size, RecordPrefix* out, int32_t* start_out) {
  int32_t start = RecordStart(bytes, size);
  if (start < 0 || size - start < PLX_PREFIX_SIZE) return PLX_INVALID;
  RecordPrefix image;
  memcpy(&image, bytes + start, sizeof image);
  if (image.SegmentCount > PLX_MAX_SEGMENTS || image.SegmentCount == 0) return PLX_INVALID;
  UnscramblePrefix(&image);
  /* A one-segment record has no second descriptor: keep it zero in the plain copy. */
  for (unsigned s = image.SegmentCount; s < PLX_MAX_SEGMENTS; s++)
    memset(&image.Segment[s], 0, sizeof image.Segment[s]);
  *out = image;
  if (start_out) *start_out = start;
  return PLX_OK;
}

/* Two characters of a value: a one-digit form gets a leading 0, a longer one its first two. */
static void TwoChars(char* out, unsigned value) {
  char digits[16];
  int n = snprintf(digits, sizeof digits, "%u", value);
  if (n == 1) {
    out[0] = '0';
    out[1] = digits[0];
  } else {
    out[0] = digits[0];
    out[1] = digits[1];
  }
}

// Fills exactly 21 bytes with the terminator, in the form 03/09/2026 14:05:07L.
void FormatStamp(const RecordPrefix* p, char* out) {
  const uint8_t* s = p->Stamp;
  unsigned year = (unsigned)s[2] | ((unsigned)s[3] << 8);
  char digits[16];
  snprintf(digits, sizeof digits, "%04u", year);
  TwoChars(out, s[0]);
  out[2] = '/';
  TwoChars(out + 3, s[1]);
  out[5] = '/';
  // Copies four digits only, so a year above 9999 is cut and the later fields keep their places.
  memcpy(out + 6, digits, 4);
  out[10] = ' ';
  TwoChars(out + 11, s[4]);
  out[13] = ':';
  TwoChars(out + 14, s[5]);
  out[16] = ':';
  TwoChars(out + 17, s[6]);
  out[19] = 'L';
  out[20] = '\0';
}
