// Fixed byte arrays that hold text: read one as text, fill one from a text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tav {

class cbastr {
 public:
  std::string Module() const { return "cbastr"; }
  // The bytes up to the first NUL, trimmed of blanks. An array without elements is an error.
  std::string TrimString(const std::vector<uint8_t>& bytes) const;
  // Blanks the whole array, then copies the trimmed text into it from its first element, cut to
  // the array's length. An array without elements is an error.
  void FBA(const std::string& text, std::vector<uint8_t>& bytes) const;
};

}  // namespace tav
