/*
 * Keeps two module-wide atomic counts, and formats, parses and derives class ids. Object
 * constructors and destructors move the object count through CountObject, while LockModule moves
 * the lock count. The id functions share no state with the counts.
 */
#include "platform/com/com.h"

#include <atomic>
#include <cstdio>

namespace plat::com {

namespace {
std::atomic<int32_t> g_objects = 0;
std::atomic<int32_t> g_locks = 0;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The basis is a parameter so that a second run can give an independent half. Only ASCII letters
// are folded, and the cast to uint8_t keeps a byte above 0x7F from sign-extending into the upper
// bits.
uint64_t Fnv1a(const std::string& text, uint64_t basis) {
  uint64_t h = basis;
  for (char c : text) {
    h ^= static_cast<uint8_t>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    h *= 0x100000001B3ull;
  }
  return h;
}
}  // namespace

int32_t LiveObjects() { return g_objects; }
int32_t ModuleLocks() { return g_locks; }
void LockModule(bool lock) {
  if (lock) {
    ++g_locks;
    return;
  }
  int32_t held = g_locks.load();
  // A failed exchange reloads held, so the test runs again on the current count: surplus unlocks
  // leave it at 0, even when two threads race for the last lock.
  while (held > 0 && !g_locks.compare_exchange_weak(held, held - 1)) {
  }
}
void detail::CountObject(int delta) { g_objects += delta; }

std::string GuidToString(const GUID& g) {
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.data1,
                g.data2, g.data3, g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4],
                g.data4[5], g.data4[6], g.data4[7]);
  return text;
}

bool GuidFromString(const std::string& text, GUID& guid) {
  // Exactly "{" 8-4-4-4-12 hex digits "}": 38 characters, dashes at their four places and nowhere
  // else.
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return false;
  uint8_t bytes[16];
  int count = 0;
  int high = -1;
  for (size_t i = 1; i < 37; ++i) {
    const bool dash_place = i == 9 || i == 14 || i == 19 || i == 24;
    if (dash_place) {
      if (text[i] != '-') return false;
      continue;
    }
    const int digit = HexDigit(text[i]);
    if (digit < 0) return false;
    // Every group has an even number of digits, so a pair never spans a dash and the 32 digits
    // fill exactly 16 bytes. guid stays untouched on failure.
    if (high < 0) {
      high = digit;
    } else {
      bytes[count++] = static_cast<uint8_t>(high * 16 + digit);
      high = -1;
    }
  }
  guid.data1 = (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
               bytes[3];
  guid.data2 = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
  guid.data3 = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
  for (int i = 0; i < 8; ++i) guid.data4[i] = bytes[8 + i];
  return true;
}

GUID ClassIdOfProgId(const std::string& prog_id) {
  uint64_t a = Fnv1a(prog_id, 0xCBF29CE484222325ull);
  uint64_t b = Fnv1a(prog_id, a ^ 0x9E3779B97F4A7C15ull);
  GUID g;
  g.data1 = static_cast<uint32_t>(a >> 32);
  g.data2 = static_cast<uint16_t>(a >> 16);
  // The low 12 bits of a stay under the version digit: 0x1234 becomes 0x8234.
  g.data3 = static_cast<uint16_t>((a & 0x0FFF) | 0x8000);  // version 8
  for (int i = 0; i < 8; ++i) g.data4[i] = static_cast<uint8_t>(b >> (56 - 8 * i));
  g.data4[0] = static_cast<uint8_t>((g.data4[0] & 0x3F) | 0x80);  // variant 1
  return g;
}

}  // namespace plat::com
