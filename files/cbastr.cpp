/*
 * Converts between fixed-size byte arrays and trimmed text; both directions throw on an empty
 * array before touching its bytes.
 */
#include "files/cbastr.h"

#include <algorithm>
#include <cstring>

#include "shared/error.h"
#include "shared/text.h"

namespace tav {

namespace {
void need_elements(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) throw Error(errSubscript, "Subscript out of range");
}
}  // namespace

std::string cbastr::TrimString(const std::vector<uint8_t>& bytes) const {
  need_elements(bytes);
  // With no NUL present, the whole array counts as text.
  auto nul = std::find(bytes.begin(), bytes.end(), uint8_t{0});
  return Trim(std::string(bytes.begin(), nul));
}

void cbastr::FBA(const std::string& text, std::vector<uint8_t>& bytes) const {
  need_elements(bytes);
  std::fill(bytes.begin(), bytes.end(), uint8_t{' '});
  const std::string trimmed = Trim(text);
  // No NUL is written: in four bytes, "AB" is followed by two blanks and "ABCDE" becomes "ABCD".
  std::memcpy(bytes.data(), trimmed.data(), std::min(trimmed.size(), bytes.size()));
}

}  // namespace tav
