/* Byte, text and base-36 helpers. */
#include "native/common/ncommon.h"

#include <cstring>

// Small helpers on numbers, raw bytes and C strings, with base-36 conversion in both directions
// over one digit table and one table of powers. Reading a base-36 text first cleans a private
// copy, so the caller's text stays unchanged. The absolute values clamp the one input whose
// negation does not fit.
int32_t kovAbs(int32_t v) {
  if (v == INT32_MIN) return INT32_MAX;
  return v < 0 ? -v : v;
}

int16_t kovAbs16(int16_t v) {
  if (v == INT16_MIN) return INT16_MAX;
  return (int16_t)(v < 0 ? -v : v);
}

int32_t nc_Compare(const void* a, const void* b, int64_t n) {
  const unsigned char* pa = (const unsigned char*)a;
  const unsigned char* pb = (const unsigned char*)b;
  for (int64_t i = 0; i < n; i++) {
    if (pa[i] != pb[i]) return pa[i] < pb[i] ? -1 : 1;
  }
  return 0;
}

void nc_Copy(void* dst, const void* src, int64_t n) {
  if (n > 0 && dst != src) memmove(dst, src, (size_t)n);
}

void kovSqueezeBlanks(char* text) {
  if (!text) return;
  size_t len = strlen(text);
  size_t lead = 0;
  while (lead < len && text[lead] == ' ') lead++;
  if (lead == len) {
    text[0] = '\0';
    return;
  }
  size_t out = 0;
  for (size_t i = lead; i < len; i++) {
    // Writing in place works because out never passes i; "  a  b " becomes "a b".
    if (text[i] == ' ' && out > 0 && text[out - 1] == ' ') continue;
    text[out++] = text[i];
  }
  while (out > 0 && text[out - 1] == ' ') out--;
  text[out] = '\0';
}

static const char b36_digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

const uint32_t nc_b36_powers[6] = {1u, 36u, 1296u, 46656u, 1679616u, 60466176u};

int32_t kovB36String(int32_t number, char* buf) {
  if (!buf) return 0;
  // Negative numbers are written as "000000". Six digits hold every other int32_t, and buf needs
  // seven bytes: 37 gives "000011".
  uint32_t rest = number < 0 ? 0u : (uint32_t)number;
  for (int p = 5; p >= 1; p--) {
    uint32_t digit = rest / nc_b36_powers[p];
    rest -= digit * nc_b36_powers[p];
    buf[5 - p] = b36_digits[digit];
  }
  buf[5] = b36_digits[rest];
  buf[6] = '\0';
  return 0;
}

void kovB36Clean(char* text) {
  if (!text) return;
  for (char* c = text; *c; c++) {
    if (*c >= 'a' && *c <= 'z') *c = (char)(*c - 'a' + 'A');
    if (!((*c >= '0' && *c <= '9') || (*c >= 'A' && *c <= 'Z'))) *c = '0';
  }
}

int32_t kovB36Value(const char* text) {
  if (!text || !*text) return 0;
  size_t len = strlen(text);
  // Short text is right-aligned over the zeros and long text keeps its last six characters: "1z"
  // becomes "00001Z", which is 36 + 35 = 71.
  char work[7] = "000000";
  if (len <= 6)
    memcpy(work + 6 - len, text, len);
  else
    memcpy(work, text + len - 6, 6);
  kovB36Clean(work);
  uint32_t sum = 0;
  for (int i = 0; i < 6; i++) {
    uint32_t digit = (uint32_t)(strchr(b36_digits, work[i]) - b36_digits);
    sum += digit * nc_b36_powers[5 - i];
  }
  return (int32_t)sum;
}
