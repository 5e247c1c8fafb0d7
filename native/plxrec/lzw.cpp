// LZW block coder: 8-bit literals, dictionary codes 256..8191 that start afresh when full, codes
// packed least significant bit first in packets of 256 codes whose width (9..13 bits) follows the
// dictionary's next code at the packet start. No clear code, no end code.
//
// The encoder finds a (string code, next byte) pair through an open-addressing hash of the whole
// pair, half full at most; the decoder knows each code's length and first byte, so it writes a
// string straight into place, back to front, without a stack.
#include <cstring>

#include "native/plxrec/plxrec_internal.h"

namespace {

constexpr unsigned kFirstCode = 256;
constexpr unsigned kCodeLimit = 8192;
constexpr unsigned kPacketCodes = 256;

// Encoder places inside the coder tables block.
constexpr unsigned kHashBits = 14;
constexpr unsigned kHashSlots = 1u << kHashBits;
constexpr size_t kEncSlotsAt = 0;                                // uint16 code per slot, 0 = empty
constexpr size_t kEncKeysAt = kEncSlotsAt + 2 * kHashSlots;      // uint32 pair key per code
constexpr size_t kEncPacketAt = kEncKeysAt + 4 * kCodeLimit;     // uint16 codes of the packet
static_assert(kEncPacketAt + 2 * kPacketCodes <= PLX_CODER_TABLES, "encoder tables fit");

// Decoder places.
constexpr size_t kDecPrefixAt = 0;                               // uint16 per code
constexpr size_t kDecLengthAt = kDecPrefixAt + 2 * kCodeLimit;   // uint16 per code
constexpr size_t kDecSuffixAt = kDecLengthAt + 2 * kCodeLimit;   // uint8 per code: last byte
constexpr size_t kDecFirstAt = kDecSuffixAt + kCodeLimit;        // uint8 per code: first byte
static_assert(kDecFirstAt + kCodeLimit <= PLX_CODER_TABLES, "decoder tables fit");

unsigned WidthFor(unsigned next_code) {
  if (next_code < 512) return 9;
  if (next_code < 1024) return 10;
  if (next_code < 2048) return 11;
  if (next_code < 4096) return 12;
  return 13;
}

struct Encoder {
  uint16_t* slots;
  uint32_t* keys;
  uint16_t* codes;
  int ncodes;
  unsigned packet_start;  // the next code's value when the packet being built began
  uint8_t* out;
  int32_t total;

  // Packs the buffered codes at the packet's width behind the output; the next packet starts at
  // next_start.
  void Flush(unsigned next_start) {
    unsigned w = WidthFor(packet_start);
    uint64_t acc = 0;
    unsigned bits = 0;
    uint8_t* p = out + total;
    for (int i = 0; i < ncodes; i++) {
      acc |= (uint64_t)codes[i] << bits;
      bits += w;
      while (bits >= 8) {
        *p++ = (uint8_t)acc;
        acc >>= 8;
        bits -= 8;
      }
    }
    if (bits > 0) *p++ = (uint8_t)acc;
    total = (int32_t)(p - out);
    ncodes = 0;
    packet_start = next_start;
  }

  void Clear() { memset(slots, 0, 2 * kHashSlots); }

  static unsigned SlotOf(uint32_t key) { return (key * 2654435761u) >> (32 - kHashBits); }

  // The code of the pair, or 0 with *slot set to the empty slot for it.
  unsigned Find(uint32_t key, unsigned* slot) const {
    for (unsigned i = SlotOf(key);; i = (i + 1) & (kHashSlots - 1)) {
      unsigned code = slots[i];
      if (code == 0) {
        *slot = i;
        return 0;
      }
      if (keys[code] == key) return code;
    }
  }
};

void Put16(uint8_t* p, unsigned v) {
  p[0] = (uint8_t)v;
  p[1] = (uint8_t)(v >> 8);
}

}  // namespace

int16_t LzwEncode(uint8_t* tables, const uint8_t* plain, int32_t n, uint8_t* coded) {
  if (n < 1 || n > PLX_MAX_BLOCK) return PLX_LZW_NOT_SMALLER;
  Encoder e{reinterpret_cast<uint16_t*>(tables + kEncSlotsAt), reinterpret_cast<uint32_t*>(tables + kEncKeysAt),
            reinterpret_cast<uint16_t*>(tables + kEncPacketAt), 0, kFirstCode, coded, 2};
  Put16(coded, (unsigned)n);
  e.Clear();
  unsigned next = kFirstCode;
  unsigned w = plain[0];
  for (int32_t i = 1; i < n; i++) {
    unsigned k = plain[i];
    bool last = i == n - 1;
    uint32_t key = (uint32_t)w << 8 | k;
    unsigned slot = 0;
    unsigned found = e.Find(key, &slot);
    if (found) {
      w = found;
      if (last) break;
      continue;
    }
    e.slots[slot] = (uint16_t)next;
    e.keys[next] = key;
    e.codes[e.ncodes++] = (uint16_t)w;
    w = k;
    if (last) {
      if (e.ncodes == (int)kPacketCodes) {
        // The decoder advances its next code for the code that closed the packet, so the last
        // packet starts one further on, wrapping as the dictionary does.
        unsigned start = next + 1 == kCodeLimit ? kFirstCode : next + 1;
        e.Flush(start);
        if (e.total > n) return PLX_LZW_NOT_SMALLER;
      }
      break;
    }
    if (++next == kCodeLimit) {
      next = kFirstCode;
      e.Clear();
    }
    if (e.ncodes == (int)kPacketCodes) {
      e.Flush(next);
      if (e.total > n) return PLX_LZW_NOT_SMALLER;
    }
  }
  e.codes[e.ncodes++] = (uint16_t)w;
  e.Flush(next);
  return e.total > n ? int16_t{PLX_LZW_NOT_SMALLER} : (int16_t)e.total;
}

int LzwDecode(uint8_t* tables, const uint8_t* coded, int32_t coded_len, int32_t m, uint8_t* out) {
  if (m <= 0) return 0;
  auto* prefix = reinterpret_cast<uint16_t*>(tables + kDecPrefixAt);
  auto* length = reinterpret_cast<uint16_t*>(tables + kDecLengthAt);
  uint8_t* suffix = tables + kDecSuffixAt;
  uint8_t* first = tables + kDecFirstAt;
  for (unsigned c = 0; c < kFirstCode; c++) {
    suffix[c] = first[c] = (uint8_t)c;
    length[c] = 1;
  }
  unsigned next = kFirstCode;
  int32_t count = 0;
  int64_t packet = 2;
  for (;;) {
    unsigned w = WidthFor(next);
    unsigned mask = (1u << w) - 1u;
    for (unsigned j = 0; j < kPacketCodes; j++) {
      uint64_t bit = (uint64_t)j * w;
      int64_t at = packet + (int64_t)(bit / 8);
      int64_t end = packet + (int64_t)((bit + w + 7) / 8);
      if (end > coded_len) return -1;  // the stream ends before the data does
      uint32_t v = 0;
      if (at + 4 <= coded_len) {
        memcpy(&v, coded + at, 4);
      } else {
        for (int64_t b = at; b < end; b++) v |= (uint32_t)coded[b] << (8 * (b - at));
      }
      unsigned c = (v >> (bit % 8)) & mask;
      if (c >= next) return -1;  // names an entry not made yet
      // The entry being made is c's string plus the first byte of the string that follows; the
      // previous entry gets its last byte now, which is c's first (also when c is that entry).
      prefix[next] = (uint16_t)c;
      length[next] = (uint16_t)(length[c] + 1);
      first[next] = first[c];
      if (next > kFirstCode) suffix[next - 1] = first[c];
      unsigned n = length[c];
      if (n <= (unsigned)(m - count)) {
        uint8_t* p = out + count + n - 1;
        unsigned x = c;
        while (x >= kFirstCode) {
          *p-- = suffix[x];
          x = prefix[x];
        }
        *p = (uint8_t)x;
        count += (int32_t)n;
        if (count == m) return 0;
      } else {
        // Only the front of the string is wanted: its tail is skipped on the way back.
        unsigned keep = (unsigned)(m - count);
        unsigned x = c;
        for (unsigned skip = n - keep; skip > 0; skip--) x = prefix[x];
        uint8_t* p = out + count + keep - 1;
        while (x >= kFirstCode) {
          *p-- = suffix[x];
          x = prefix[x];
        }
        *p = (uint8_t)x;
        return 0;
      }
      if (++next == kCodeLimit) next = kFirstCode;
    }
    packet += 32 * (int64_t)w;
  }
}
