/*
 * Forwards file transfers to the native record library, combining the record id read from the
 * wrapper at each call with the stored key. That key stays 0 until SetPW runs, so it must be set
 * before any call that depends on it.
 */
#include "files/cplxafile.h"

#include "files/cplxa.h"
#include "files/plxnative.h"

namespace tav {

int16_t cplxafile::LoadData(cplxa& wrapper, const std::string& file_name, int16_t segment,
                            int32_t source_offset, int32_t count, int32_t target_offset,
                            bool compress) {
  // The library gets -1 for true, not 1.
  return static_cast<int16_t>(
      plxnative::libraries().LoadDataFile(wrapper.Get_Plx(), key_, file_name.c_str(), segment,
                                          source_offset, count, target_offset, compress ? -1 : 0));
}

int16_t cplxafile::SaveData(cplxa& wrapper, const std::string& file_name, int16_t segment,
                            int32_t source_offset, int32_t count, int32_t target_offset) {
  // Here the file name follows the source offset and count comes last, unlike LoadDataFile;
  // swapped integers would still compile.
  return static_cast<int16_t>(plxnative::libraries().SaveDataFile(
      wrapper.Get_Plx(), key_, segment, source_offset, file_name.c_str(), target_offset, count));
}

int16_t cplxafile::LoadPlx(cplxa& wrapper, const std::string& file_name, int32_t memory_type) {
  int32_t id = 0;
  int32_t status = plxnative::libraries().LoadPlxFile(&id, key_, file_name.c_str(), memory_type);
  // After a failed load the wrapper keeps its current record, since id may still be 0.
  if (status == 0) wrapper.Let_Plx(id);
  return static_cast<int16_t>(status);
}

int16_t cplxafile::SavePlx(cplxa& wrapper, const std::string& file_name) {
  return static_cast<int16_t>(
      plxnative::libraries().SavePlxFile(wrapper.Get_Plx(), key_, file_name.c_str()));
}

}  // namespace tav
