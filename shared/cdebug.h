// The trace object: turns the entry and exit reports of traced procedures into time-stamped,
// indented lines appended to the current trace file, with a size limit and older generations.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "shared/tracevalue.h"

namespace tav {

class cdebug {
 public:
  enum trace_mode : int32_t { ModeOff = 0, ModeFile = 3 };

  // Trace files live in the control library's own folder.
  cdebug();
  // For a trace object writing elsewhere (tests, tools).
  explicit cdebug(std::string folder);

  int32_t Get_RingSize() const { return ring_size_; }
  void Let_RingSize(int32_t value);
  int16_t Get_FileCount() const { return file_count_; }
  void Let_FileCount(int16_t value);
  int32_t Get_MaxSizeKB() const { return max_size_ / 1024; }
  // Raises errOverflow when the byte count does not fit in 32 bits; the limit then stays.
  void Let_MaxSizeKB(int32_t kb);
  std::string Get_Prefix() const { return prefix_; }
  void Let_Prefix(std::string_view value);

  // File mode when the module's trace level is above 0, off otherwise.
  void ApplyLevel();

  virtual ~cdebug() = default;

  virtual void TraceEnter(std::string_view cls, std::string_view proc,
                          std::initializer_list<trace_value> values = {});
  virtual void TraceExit(std::string_view cls, std::string_view proc,
                         std::initializer_list<trace_value> values = {});
  // Accepted and recorded nowhere.
  virtual void TraceError(std::string_view cls, std::string_view proc, int32_t number,
                          int32_t error_number, std::string_view description) {}

  std::string Get_Module() const { return "cdebug"; }

  // Readers for the host's tools and tests.
  int32_t Get_MaxSize() const { return max_size_; }
  int32_t Get_Mode() const { return mode_; }
  int16_t Get_Depth() const { return depth_; }
  bool Get_Busy() const { return busy_; }
  std::string Get_Folder() const { return folder_; }
  std::string trace_file_name(int16_t generation) const;

 private:
  void Reset();
  void write_line(const std::string& text);
  void write_file(const std::string& line);
  void rotate_files();

  std::string prefix_ = "qvd";
  int16_t file_count_ = 0;
  int32_t max_size_ = 0;
  int32_t ring_size_ = 0;
  std::string folder_;
  int32_t mode_ = ModeOff;
  bool busy_ = false;
  int16_t depth_ = 0;
};

}  // namespace tav
