// The chess game control: its start and end, and the trace level.
#pragma once

#include <cstdint>
#include <string>

namespace tavrel {

class tavrel {
 public:
  tavrel();
  ~tavrel();
  tavrel(const tavrel&) = delete;
  tavrel& operator=(const tavrel&) = delete;

  // Sets the module's trace level and refreshes the trace object and every trace flag.
  void SetTraceLevel(int32_t level);

  std::string Get_HelpFile() const { return help_file_; }

 private:
  void UserControl_Initialize();
  void UserControl_Terminate();
  void init_debug();

  bool trace_ = false;  // the control's own trace flag, which nothing sets
  std::string help_file_;
};

}  // namespace tavrel
