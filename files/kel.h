// The KEL format, read and written side by side. A KEL file is a segmented record (files/cplxa.h)
// of two segments: segment 0 holds the copyright text, stored as it is; segment 1 a KEL header
// followed by the game's PGN text, compressed. The header is n (10 to 50), then a pattern of five
// bytes (1 to 255) repeated m times (m 20 to 200), its byte at header position n + 1 replaced by m:
// a reader finds m at position n + 1, and the text after the 5m + 1 bytes of the header.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tav::kel {

// The most game text a KEL file's record is unpacked to; the loader reads no larger game file
// either (cpgnload::kMaxFileBytes).
inline constexpr uint64_t kMaxTextBytes = uint64_t{64} << 20;

// ---- reading ----

// The PGN text a KEL file carries; empty when it carries none, or when its record claims more
// data than the file's bytes can expand to.
std::string kel_to_pgn(const std::string& bytes);
// The most data a record of that many bytes can hold once expanded.
uint64_t kel_size_limit(uint64_t file_size);
// The data of a KEL record's segment 1 without its header; empty when the header is cut short or
// points past the data.
std::string do_kel_header(const std::string& data);

// ---- writing ----

// A new KEL header, its numbers drawn by draw(lowest, highest), a whole number from lowest to
// highest: n, the five bytes of the pattern, then m. 101 to 1001 bytes, none 0.
std::string make_kel_header(const std::function<int32_t(int32_t, int32_t)>& draw);
// The bytes of a KEL record: the copyright text in segment 0, the data (a header and the PGN text)
// compressed in segment 1. An error when either is too large for a record.
std::string kel_record(const std::string& copyright, const std::string& data);

}  // namespace tav::kel
