// LZW block coder: 8-bit literals, dictionary codes 256..8191 that start afresh when full, codes
// packed least significant bit first in packets of 256 codes whose width (9..13 bits) follows the
// dictionary's next code at the packet start. No clear code, no end code.
//
// The encoder finds a (string code, next byte) pair through an open-addressing hash of the whole
// pair, half full at most. The decoder keeps no strings: each code's string is a run of the
// block's output already written, so a code is a copy from where and how long.
#include <cstring>

#include "native/plxrec/plxrec_internal.h"

namespace {

constexpr unsigned kFirstCode = 256;
constexpr unsigned kCodeLimit = 8192;
constexpr unsigned kPacketCodes = 256;

// Encoder places inside the coder tables block.
constexpr unsigned kHashBits = 14;
constexpr unsigned kHashSlots = 1u << kHashBits;
constexpr size_t kEncSlotsAt = 0;                             // uint16 code per slot, 0 = empty
constexpr size_t kEncKeysAt = kEncSlotsAt + 2 * kHashSlots;   // uint32 pair key per code
constexpr size_t kEncPacketAt = kEncKeysAt + 4 * kCodeLimit;  // uint16 codes of the packet
static_assert(kEncPacketAt + 2 * kPacketCodes <= PLX_CODER_TABLES, "encoder tables fit");

// Decoder places: where in the block's output each code's string lies, and its length.
constexpr size_t kDecPlaceAt = 0;                              // uint32 per code
constexpr size_t kDecLengthAt = kDecPlaceAt + 4 * kCodeLimit;  // uint16 per code
static_assert(kDecLengthAt + 2 * kCodeLimit <= PLX_CODER_TABLES, "decoder tables fit");

unsigned WidthFor(unsigned next_code) {
  if (next_code < 512) return 9;
  if (next_code < 1024) return 10;
  if (next_code < 2048) return 11;
  if (next_code < 4096) return 12;
  return 13;
}

struct LzwEncoder {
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
  LzwEncoder e{reinterpret_cast<uint16_t*>(tables + kEncSlotsAt),
               reinterpret_cast<uint32_t*>(tables + kEncKeysAt),
               reinterpret_cast<uint16_t*>(tables + kEncPacketAt),
               0,
               kFirstCode,
               coded,
               2};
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
  auto* place = reinterpret_cast<uint32_t*>(tables + kDecPlaceAt);
  auto* length = reinterpret_cast<uint16_t*>(tables + kDecLengthAt);
  unsigned next = kFirstCode;
  uint32_t count = 0;
  const uint32_t want = (uint32_t)m;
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
      // Every entry's string lies in the output already: the entry being made is c's string plus
      // the byte that follows it there, that is the bytes from here on.
      uint32_t n = c < kFirstCode ? 1 : length[c];
      place[next] = count;
      length[next] = (uint16_t)(n + 1);
      uint32_t room = want - count;
      uint32_t take = n < room ? n : room;
      if (c < kFirstCode) {
        out[count] = (uint8_t)c;
      } else {
        uint32_t from = place[c];
        uint8_t* dst = out + count;
        const uint8_t* src = out + from;
        if (count - from >= 8 && take + 8 <= room) {
          // Eight bytes at a time: the source is wholly behind, the spill lands in unwritten room.
          for (uint32_t k = 0; k < take; k += 8) memcpy(dst + k, src + k, 8);
        } else {
          // Also the string that ends with its own first byte (its entry is the one just made).
          for (uint32_t k = 0; k < take; k++) dst[k] = src[k];
        }
      }
      count += take;
      if (count == want) return 0;
      if (++next == kCodeLimit) next = kFirstCode;
    }
    packet += 32 * (int64_t)w;
  }
}
