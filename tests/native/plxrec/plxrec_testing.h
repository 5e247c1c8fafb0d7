// Helpers for the record library's tests: a fresh library per test, sample data, and a reference
// LZW code list with its packing, written from the format's rules, to compare the coder against.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "native/plxrec/plxrec.h"
#include "native/plxrec/plxrec_internal.h"

namespace plxtest {

using Bytes = std::vector<uint8_t>;

// Every test starts with the library freshly started: no records, id counter 0.
class Library : public ::testing::Test {
 protected:
  void SetUp() override {
    LibraryShutDown();
    LibraryStartUp();
  }
  void TearDown() override { LibraryShutDown(); }

  int32_t Create(int segments = 2, int32_t password = 0, const char* type = "KELPGN") {
    int32_t id = -1;
    EXPECT_EQ(plx_CreatePlx(type, password, 0, segments, &id), 0);
    return id;
  }
  SegmentDescriptor Segment(int32_t id, int segment, int32_t password = 0) {
    SegmentDescriptor d{};
    EXPECT_EQ(plx_VBGetSegInfo(id, password, segment, &d), 0);
    return d;
  }
  Bytes ReadAll(int32_t id, int segment, int32_t password = 0) {
    Bytes out(Segment(id, segment, password).DataSize);
    EXPECT_EQ(
        plx_ReadData(id, password, segment, 0, static_cast<int32_t>(out.size()), out.data(), 0), 0);
    return out;
  }
  // The record's bytes as plx_PlxPtrAndSize hands them out.
  Bytes RecordBytes(int32_t id, int32_t password = 0) {
    intptr_t address = 0;
    int32_t size = 0;
    EXPECT_EQ(plx_PlxPtrAndSize(id, password, &address, &size), 0);
    const auto* p = reinterpret_cast<const uint8_t*>(address);
    return Bytes(p, p + size);
  }
};

// Text like the movetext of a game file: compresses well.
inline Bytes PgnLike(size_t n, uint32_t seed = 7) {
  static const char* kMoves[] = {"e4",  "e5",  "Nf3", "Nc6",  "Bb5", "a6", "Ba4",  "Nf6",
                                 "O-O", "Be7", "Re1", "b5",   "Bb3", "d6", "c3",   "O-O",
                                 "h3",  "Nb8", "d4",  "Nbd7", "c4",  "c6", "cxb5", "axb5",
                                 "Nc3", "Bb7", "Bg5", "b4",   "Nb1", "h6"};
  std::string s;
  uint32_t x = seed;
  int move = 1;
  while (s.size() < n) {
    x = x * 1103515245u + 12345u;
    if (move % 40 == 1) s += "\r\n[Event \"Club game\"]\r\n[Result \"*\"]\r\n\r\n";
    s += std::to_string(move++) + ". " + kMoves[(x >> 16) % 30] + " " + kMoves[(x >> 8) % 30] + " ";
    if ((x >> 4) % 9 == 0) s += "{a quiet move} ";
  }
  return Bytes(s.begin(), s.begin() + static_cast<long>(n));
}

// Bytes that do not compress.
inline Bytes Noise(size_t n, uint32_t seed = 99) {
  Bytes b(n);
  uint64_t x = seed;
  for (auto& v : b) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    v = static_cast<uint8_t>(x >> 24);
  }
  return b;
}

// Text over a small alphabet of `letters` letters, pseudo-random.
inline Bytes Letters(size_t n, int letters, uint32_t seed = 3) {
  Bytes b(n);
  uint32_t x = seed;
  for (auto& v : b) {
    x = x * 1664525u + 1013904223u;
    v = static_cast<uint8_t>('a' + (x >> 24) % static_cast<uint32_t>(letters));
  }
  return b;
}

// Reference code list of a block, straight from the dictionary rules (a map, not a hash).
struct CodeList {
  std::vector<uint16_t> codes;
  bool last_step_new_pair = false;  // the last byte did not extend the current string
};

inline CodeList ReferenceCodes(const Bytes& data) {
  CodeList out;
  std::map<std::pair<unsigned, unsigned>, unsigned> dict;
  unsigned next = 256;
  unsigned w = data[0];
  for (size_t i = 1; i < data.size(); i++) {
    unsigned k = data[i];
    bool last = i + 1 == data.size();
    auto it = dict.find({w, k});
    if (it != dict.end()) {
      w = it->second;
      out.last_step_new_pair = false;
      continue;
    }
    out.codes.push_back(static_cast<uint16_t>(w));
    out.last_step_new_pair = true;
    if (!last) {
      dict[{w, k}] = next;
      if (++next == 8192) {
        next = 256;
        dict.clear();
      }
    }
    w = k;
  }
  out.codes.push_back(static_cast<uint16_t>(w));
  return out;
}

inline unsigned Width(unsigned next) {
  return next < 512 ? 9 : next < 1024 ? 10 : next < 2048 ? 11 : next < 4096 ? 12 : 13;
}

// The coded block (length field and packets) of a code list: packet p starts where the decoder's
// next code stands after 256 * p codes.
inline Bytes Pack(const std::vector<uint16_t>& codes, size_t plain_length) {
  Bytes out = {static_cast<uint8_t>(plain_length), static_cast<uint8_t>(plain_length >> 8)};
  for (size_t start = 0; start < codes.size(); start += 256) {
    unsigned next = 256 + static_cast<unsigned>(start % 7936);
    unsigned w = Width(next);
    uint64_t acc = 0;
    unsigned bits = 0;
    for (size_t j = start; j < codes.size() && j < start + 256; j++) {
      acc |= static_cast<uint64_t>(codes[j]) << bits;
      bits += w;
      while (bits >= 8) {
        out.push_back(static_cast<uint8_t>(acc));
        acc >>= 8;
        bits -= 8;
      }
    }
    if (bits > 0) out.push_back(static_cast<uint8_t>(acc));
  }
  return out;
}

inline Bytes AsBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

inline int32_t Entry(const uint8_t* table, int k) {
  int32_t v;
  std::memcpy(&v, table + 4 * k, 4);
  return v;
}

}  // namespace plxtest
