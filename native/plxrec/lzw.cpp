/* LZW block coder: 8-bit literals, dictionary codes 256..8191 that start afresh when full, codes
 * packed least significant bit first in packets of 256 codes whose width (9..13 bits) follows the
 * dictionary's next code at the packet start. No clear code, no end code. */
#include <string.h>

#include "native/plxrec/plxrec_internal.h"

enum {
  HASH_BUCKETS = 9029,
  HASH_PRIMARY = 9028,
  HASH_STEP = 4078,
  BUCKET_BYTES = 5,
  FIRST_CODE = 256,
  CODE_LIMIT = 8192,
  PACKET_CODES = 256,
  /* Places inside the coder tables block. */
  ENC_HASH_AT = 0,
  ENC_CODES_AT = 45152,
  DEC_PREFIX_AT = 0,
  DEC_SUFFIX_AT = 16384,
  DEC_STACK_AT = 24576
};

static_assert(ENC_HASH_AT + HASH_BUCKETS * BUCKET_BYTES <= ENC_CODES_AT, "hash fits");
static_assert(ENC_CODES_AT + 2 * PACKET_CODES <= PLX_CODER_TABLES, "code buffer fits");
static_assert(DEC_STACK_AT + 2 * CODE_LIMIT <= PLX_CODER_TABLES, "decoder tables fit");

static unsigned WidthFor(unsigned next_code) {
  if (next_code < 512) return 9;
  if (next_code < 1024) return 10;
  if (next_code < 2048) return 11;
  if (next_code < 4096) return 12;
  return 13;
}

typedef struct Encoder {
  uint8_t* hash;
  uint16_t* codes;
  int ncodes;
  unsigned packet_start; /* the next code's value when the packet being built began */
  uint8_t* out;
  int32_t total;
} Encoder;

/* Packs the buffered codes at the packet's width behind the output; the next packet starts at
 * next_start. */
static void Flush(Encoder* e, unsigned next_start) {
  unsigned w = WidthFor(e->packet_start);
  uint64_t acc = 0;
  unsigned bits = 0;
  uint8_t* p = e->out + e->total;
  for (int i = 0; i < e->ncodes; i++) {
    acc |= (uint64_t)e->codes[i] << bits;
    bits += w;
    while (bits >= 8) {
      *p++ = (uint8_t)acc;
      acc >>= 8;
      bits -= 8;
    }
  }
  if (bits > 0) *p++ = (uint8_t)acc;
  e->total = (int32_t)(p - e->out);
  e->ncodes = 0;
  e->packet_start = next_start;
}

static uint16_t Get16(const uint8_t* p) { return (uint16_t)(p[0] | (p[1] << 8)); }

static void Put16(uint8_t* p, unsigned v) {
  p[0] = (uint8_t)v;
  p[1] = (uint8_t)(v >> 8);
}

/* Finds the pair (prefix, k): its code, or 0 with *slot set to the empty bucket for it. */
static unsigned Lookup(const uint8_t* hash, unsigned prefix, unsigned k, unsigned* slot) {
  uint32_t key = (prefix & 0xFFu) * 65792u + k;
  uint32_t i = key % HASH_PRIMARY;
  uint32_t step = key % HASH_STEP + 1;
  for (;;) {
    const uint8_t* b = hash + BUCKET_BYTES * i;
    unsigned code = Get16(b);
    if (code == 0) {
      *slot = i;
      return 0;
    }
    if (Get16(b + 2) == prefix && b[4] == k) return code;
    i = (i + step) % HASH_BUCKETS;
  }
}

int16_t LzwEncode(uint8_t* tables, const uint8_t* plain, int32_t n, uint8_t* coded) {
  if (n < 1 || n > PLX_MAX_BLOCK) return PLX_LZW_NOT_SMALLER;
  Encoder e = {tables + ENC_HASH_AT, (uint16_t*)(void*)(tables + ENC_CODES_AT), 0, FIRST_CODE, coded, 2};
  Put16(coded, (unsigned)n);
  memset(e.hash, 0, HASH_BUCKETS * BUCKET_BYTES);
  unsigned next = FIRST_CODE;
  unsigned w = plain[0];
  int32_t i = 1;
  for (; i < n; i++) {
    unsigned k = plain[i];
    int last = i == n - 1;
    unsigned slot = 0;
    unsigned found = Lookup(e.hash, w, k, &slot);
    if (found) {
      w = found;
      if (last) break;
      continue;
    }
    uint8_t* b = e.hash + BUCKET_BYTES * slot;
    Put16(b, next);
    Put16(b + 2, w);
    b[4] = (uint8_t)k;
    e.codes[e.ncodes++] = (uint16_t)w;
    w = k;
    if (last) {
      if (e.ncodes == PACKET_CODES) {
        /* The decoder advances its next code for the code that closed the packet, so the last
         * packet starts one further on, wrapping as the dictionary does. */
        unsigned start = next + 1 == CODE_LIMIT ? unsigned{FIRST_CODE} : next + 1;
        Flush(&e, start);
        if (e.total > n) return PLX_LZW_NOT_SMALLER;
      }
      break;
    }
    if (++next == CODE_LIMIT) {
      next = FIRST_CODE;
      memset(e.hash, 0, HASH_BUCKETS * BUCKET_BYTES);
    }
    if (e.ncodes == PACKET_CODES) {
      Flush(&e, next);
      if (e.total > n) return PLX_LZW_NOT_SMALLER;
    }
  }
  e.codes[e.ncodes++] = (uint16_t)w;
  Flush(&e, next);
  return e.total > n ? int16_t{PLX_LZW_NOT_SMALLER} : (int16_t)e.total;
}

int LzwDecode(uint8_t* tables, const uint8_t* coded, int32_t coded_len, int32_t m, uint8_t* out) {
  if (m <= 0) return 0;
  uint16_t* prefix = (uint16_t*)(void*)(tables + DEC_PREFIX_AT);
  uint8_t* suffix = tables + DEC_SUFFIX_AT;
  uint16_t* stack = (uint16_t*)(void*)(tables + DEC_STACK_AT);
  for (unsigned c = 0; c < FIRST_CODE; c++) suffix[c] = (uint8_t)c;
  unsigned next = FIRST_CODE;
  int32_t count = 0;
  int64_t packet = 2;
  for (;;) {
    unsigned w = WidthFor(next);
    for (unsigned j = 0; j < PACKET_CODES; j++) {
      uint64_t bit = (uint64_t)j * w;
      int64_t first = packet + (int64_t)(bit / 8);
      int64_t end = packet + (int64_t)((bit + w + 7) / 8);
      if (end > coded_len) return -1; /* the stream ends before the data does */
      uint32_t v = 0;
      for (int64_t b = first; b < end; b++) v |= (uint32_t)coded[b] << (8 * (b - first));
      unsigned c = (v >> (bit % 8)) & ((1u << w) - 1u);
      if (c >= next) return -1; /* names an entry not made yet */
      prefix[next] = (uint16_t)c;
      unsigned sp = 0;
      unsigned x = c;
      while (x >= FIRST_CODE) {
        stack[sp++] = (uint16_t)x;
        x = prefix[x]; /* always below x: chains end */
      }
      if (next > FIRST_CODE) suffix[next - 1] = (uint8_t)x;
      out[count++] = (uint8_t)x;
      if (count == m) return 0;
      while (sp > 0) {
        out[count++] = suffix[stack[--sp]];
        if (count == m) return 0;
      }
      if (++next == CODE_LIMIT) next = FIRST_CODE;
    }
    packet += 32 * (int64_t)w;
  }
}
