// A board image from men written "Ke1 Rh1 ke8": a man letter followed by its square's name,
// blank-separated; every other square blank.
#pragma once

#include <cstddef>
#include <sstream>
#include <string>

namespace testing_support {

inline std::string ImageOfMen(const std::string& men) {
  std::string image(64, ' ');
  std::istringstream in(men);
  std::string token;
  while (in >> token)
    image[static_cast<size_t>((token[2] - '1') * 8 + (token[1] - 'a'))] = token[0];
  return image;
}

}  // namespace testing_support
