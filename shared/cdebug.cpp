/*
 * Turns entry and exit reports into lines of a trace file: TraceEnter and TraceExit build the text
 * and keep the nesting depth, write_line adds time and indent, and write_file rotates the files if
 * needed before it appends. Generation 1 is the current file, and higher numbers are older. A
 * changed ring size, file count, size limit or prefix goes through Reset, which deletes
 * generations 1 to 9 and starts again at depth 0.
 */
#include "shared/cdebug.h"

#include <limits>

#include "platform/sys/sysfiles.h"
#include "shared/bstatic.h"
#include "shared/error.h"
#include "shared/modstate.h"
#include "shared/text.h"

namespace tav {

namespace {
constexpr int16_t kMaxDepth = 99;

std::string render(std::initializer_list<trace_value> values, size_t most) {
  std::string out;
  size_t n = 0;
  for (const trace_value& v : values) {
    if (n++ == most) break;
    out += v.rendered();
  }
  return out;
}
}  // namespace

// The address of a function inside the library is what leads to the library's own folder.
cdebug::cdebug()
    : folder_(plat::sys::ModuleFolderOf(reinterpret_cast<const void*>(&BGenUtil::JoinPath))) {}

cdebug::cdebug(std::string folder) : folder_(std::move(folder)) {}

void cdebug::Let_RingSize(int32_t value) {
  if (value == ring_size_) return;
  ring_size_ = value;
  Reset();
}

void cdebug::Let_FileCount(int16_t value) {
  if (value == file_count_) return;
  file_count_ = value;
  Reset();
}

void cdebug::Let_MaxSizeKB(int32_t kb) {
  // Multiplied in 64 bits so that the range check sees the true product: 2097151 KB gives
  // 2147482624 and fits, 2097152 KB gives 2147483648 and raises.
  int64_t bytes = static_cast<int64_t>(kb) * 1024;
  if (bytes > std::numeric_limits<int32_t>::max() || bytes < std::numeric_limits<int32_t>::min())
    throw Error(errOverflow, "Overflow");
  if (static_cast<int32_t>(bytes) == max_size_) return;
  max_size_ = static_cast<int32_t>(bytes);
  Reset();
}

void cdebug::Let_Prefix(std::string_view value) {
  std::string trimmed = Trim(value);
  if (trimmed == prefix_) return;
  prefix_ = trimmed;
  Reset();
}

// The mode is set only here, so a changed trace level takes effect at the next call.
void cdebug::ApplyLevel() { mode_ = current_module().TraceLevel > 0 ? ModeFile : ModeOff; }

void cdebug::TraceEnter(std::string_view cls, std::string_view proc,
                        std::initializer_list<trace_value> values) {
  std::string text = std::string(cls) + "." + std::string(proc) + render(values, 5);
  // Written before the depth grows, as TraceExit writes after lowering it, so both lines of a
  // procedure share one indent.
  write_line(text);
  if (depth_ < kMaxDepth) ++depth_;
}

void cdebug::TraceExit(std::string_view cls, std::string_view proc,
                       std::initializer_list<trace_value> values) {
  std::string text = std::string(cls) + "." + std::string(proc) + " exits" + render(values, 4);
  if (depth_ > 0) --depth_;
  write_line(text);
}

void cdebug::write_line(const std::string& text) {
  // A report made while a line is being written is dropped, which stops tracing from recursing
  // into itself.
  if (busy_) return;
  busy_ = true;
  // Tracing never raises into the traced procedure, and the busy mark is cleared on every path.
  try {
    std::string line =
        plat::sys::LocalTimeHMS() + " " + std::string(static_cast<size_t>(depth_), ' ') + text;
    if (mode_ == ModeFile) write_file(line);
  } catch (...) {
  }
  busy_ = false;
}

std::string cdebug::trace_file_name(int16_t generation) const {
  return BGenUtil::JoinPath(folder_, prefix_ + "_" + std::to_string(generation) + ".trc");
}

void cdebug::write_file(const std::string& line) {
  std::string name = trace_file_name(1);
  if (name.empty()) return;
  // The length is checked before appending, so a file can pass the limit by its last line.
  if (plat::sys::FileLength(name) > max_size_) rotate_files();
  // A trace file that cannot be written loses the line; the traced procedure never sees it.
  plat::sys::AppendToFile(name, line + "\r\n");
}

void cdebug::rotate_files() {
  if (file_count_ < 1) return;
  plat::sys::DeleteFileQuietly(trace_file_name(file_count_));
  // Goes from the oldest down so that each target name is already free: with a count of 3, file 3
  // is deleted, 2 becomes 3, then 1 becomes 2.
  for (int16_t i = file_count_; i >= 2; --i)
    plat::sys::RenameFileQuietly(trace_file_name(static_cast<int16_t>(i - 1)), trace_file_name(i));
}

void cdebug::Reset() {
  for (int16_t n = 1; n <= 9; ++n) plat::sys::DeleteFileQuietly(trace_file_name(n));
  depth_ = 0;
  busy_ = false;
}

}  // namespace tav
