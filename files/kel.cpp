#include "files/kel.h"

#include <climits>

#include "files/cplxa.h"
#include "shared/error.h"

namespace tav::kel {

// ---- reading ----

// A KEL file is a record whose segment 1 holds the KEL header and the PGN text. The record is
// released on every path; a file that is no such record carries no text.
std::string kel_to_pgn(const std::string& bytes) {
  std::string data;
  try {
    cplxa record;
    cplxa_release release(record);
    record.Let_PlxString(bytes);
    record.Let_Segment(1);
    const int32_t size = record.Get_DataSize();
    // The size is the record's own claim: no more is read than the file's bytes can expand to.
    if (size > 0 && static_cast<uint64_t>(size) <= kel_size_limit(bytes.size()) &&
        static_cast<uint64_t>(size) <= kMaxTextBytes) {
      std::string buffer;
      if (record.ReadData(0, size, buffer, 0) == 0) data = std::move(buffer);
    }
  } catch (...) {
    data.clear();
  }
  return do_kel_header(data);
}

uint64_t kel_size_limit(uint64_t file_size) {
  // The record's coder writes codes of at least 9 bits, and the n-th code of a block names at most
  // n bytes: a block of 32767 bytes needs some 256 codes, 288 stored bytes, so no stored byte
  // expands to more than 115. A stored block is as long as its data.
  constexpr uint64_t kMaxExpansion = 128;
  return file_size * kMaxExpansion;
}

// The header's first byte n, at position n + 1 the count m of its five-byte patterns; the PGN text
// follows the 5m + 1 bytes of the header.
std::string do_kel_header(const std::string& data) {
  if (data.empty()) return std::string();
  const auto n = static_cast<size_t>(static_cast<unsigned char>(data[0]));
  if (n + 7 > data.size()) return std::string();
  const auto m = static_cast<size_t>(static_cast<unsigned char>(data[n]));
  const size_t start = 5 * m + 1;
  if (start >= data.size()) return std::string();
  return data.substr(start);
}

// ---- writing ----

std::string make_kel_header(const std::function<int32_t(int32_t, int32_t)>& draw) {
  const int32_t n = draw(10, 50);
  std::string pattern;
  for (int i = 0; i < 5; ++i) pattern += static_cast<char>(draw(1, 255));
  const int32_t m = draw(20, 200);
  std::string body;
  body.reserve(static_cast<size_t>(5 * m));
  for (int32_t i = 0; i < m; ++i) body += pattern;
  body[static_cast<size_t>(n - 1)] = static_cast<char>(m);
  return static_cast<char>(n) + body;
}

std::string kel_record(const std::string& copyright, const std::string& data) {
  if (data.size() > static_cast<size_t>(INT32_MAX) ||
      copyright.size() > static_cast<size_t>(INT32_MAX))
    throw Error(errOverflow, "Game too large for a KEL record");
  cplxa record;
  cplxa_release release(record);
  record.CreatePlx("KELPGN", 2);
  record.Let_Segment(0);
  record.Let_Compress(false);
  record.WriteData(copyright, 0, static_cast<int32_t>(copyright.size()), 0);
  record.Let_Segment(1);
  record.Let_Compress(false);
  record.WriteData(data, 0, static_cast<int32_t>(data.size()), 0);
  record.Let_Compress(true);
  return record.Get_PlxString();
}

}  // namespace tav::kel
