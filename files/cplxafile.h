// The record wrapper's file class: record files and data files, with the password key it is given.
// Every member returns the record library's status and raises nothing.
#pragma once

#include <cstdint>
#include <string>

namespace tav {

class cplxa;

class cplxafile {
 public:
  // File bytes into a segment of the wrapper's record.
  int16_t LoadData(cplxa& wrapper, const std::string& file_name, int16_t segment,
                   int32_t source_offset, int32_t count, int32_t target_offset, bool compress);
  // Segment bytes of the wrapper's record into a file.
  int16_t SaveData(cplxa& wrapper, const std::string& file_name, int16_t segment,
                   int32_t source_offset, int32_t count, int32_t target_offset);
  int16_t SetPW(int32_t key) {
    key_ = key;
    return 0;
  }
  // Opens a record file; on success the wrapper takes the new record.
  int16_t LoadPlx(cplxa& wrapper, const std::string& file_name, int32_t memory_type);
  int16_t SavePlx(cplxa& wrapper, const std::string& file_name);
  std::string Get_Module() const { return "cplxafile"; }

 private:
  int32_t key_ = 0;
};

}  // namespace tav
