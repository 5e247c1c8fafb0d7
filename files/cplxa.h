// The record wrapper: one object works on one open record of the record library at a time. It
// creates and adopts records, selects a segment, reads, writes, inserts and deletes data, switches
// compression, reports sizes and header facts, holds the record password, and turns every failure
// status of the library into an error of its own, raised to the caller (or handed to a parent).
//
// It calls the native libraries through their loader (files/plxnative.h); a wrapper cannot be made
// when they are missing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "files/cbastr.h"

namespace tav {

class cplxa;
class cplxafile;

// Error numbers of the wrapper and the record library (cplxa::ErrorString gives their texts).
enum plx_error : int16_t {
  plxeReadOnly = 102,
  plxeWriteOnly = 103,
  plxeErrNumBase = 104,
  plxeRecordSize = 107,
  plxeBlockSize = 108,
  plxePasswordLength = 109,
  plxeInvalidPlx = 122,
  plxeInvalidType = 123,
  plxeNoMemory = 124,
  plxeNullRecord = 125,
  plxeFileOpen = 126,
  plxeFileIO = 127,
  plxeNoFile = 128,
  plxeNegativeSize = 129,
  plxeReadPastEnd = 130,
  plxeBadBuffer = 131,
  plxeBadPassword = 132,
  plxeUnavailable = 133,
  plxeNoSegment = 134,
};

// The first number of the range of errors that objects define; a raised status n has the number
// kObjectErrorBase + ErrNumBase + n.
inline constexpr int32_t kObjectErrorBase = -2147221504;

// Data handed to the wrapper: an address in memory (the library reads there directly), or text of
// one byte per character.
using plx_data = std::variant<intptr_t, std::string>;

// A byte array with its lower bound: the record bytes are handed out as elements 1 to size.
struct plx_byte_array {
  int32_t lower = 0;
  std::vector<uint8_t> bytes;
  int32_t upper() const { return lower + static_cast<int32_t>(bytes.size()) - 1; }
};

// A local date and time; the zero date is 30 December 1899, 00:00:00.
struct plx_date_time {
  int32_t year = 1899;
  int32_t month = 12;
  int32_t day = 30;
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
  bool operator==(const plx_date_time&) const = default;
};

// The receiver of the wrapper's errors in place of raising them.
class iplxaparent {
 public:
  virtual ~iplxaparent() = default;
  virtual void state_error(int16_t& number, cplxa& wrapper) = 0;
};

// A client object that loads and saves records in its own way.
class iplxfilectl {
 public:
  virtual ~iplxfilectl() = default;
  virtual int32_t LoadPlx(int32_t& plx, int32_t& memory_type) = 0;
  virtual int32_t SavePlx(int32_t& plx, std::string& text1, std::string& text2) = 0;
};

class cplxa {
 public:
  cplxa();
  ~cplxa();
  cplxa(const cplxa&) = delete;
  cplxa& operator=(const cplxa&) = delete;

  void GetDataString(std::string& text);
  void xxxPutData2(const plx_data& data, int32_t count);
  std::string ReadDataString(int32_t source_offset, int32_t count);
  std::string ReadSegBStr(int32_t source_offset, int32_t count);
  int16_t LoadPlxFromFile(const std::string& file_name, int32_t memory_type);
  void LoadPlxFromPxf(int32_t memory_type);
  intptr_t ReadDataHandle(int32_t source_offset, int32_t count);
  int16_t SavePlxToFile(const std::string& file_name);
  void SavePlxToPxf(std::string& text1, std::string& text2);
  void SetSegmentParms(int16_t record_size, int16_t block_size);
  // Frees a record the wrapper holds, then makes a new one with the current password.
  void CreatePlx(const std::string& plx_type, int32_t segment_count);
  void DeleteData(int32_t target_offset, int32_t count);
  void FreePlx(int32_t unused = 0);
  void GetData(std::string& target);
  void GetData(intptr_t target);
  void InsertData(const plx_data& data, int32_t source_offset, int32_t count,
                  int32_t target_offset);
  void LoadDataFile(const std::string& file_name, int32_t source_offset, int32_t count,
                    int32_t target_offset);
  void PutData(const plx_data& data, int32_t count);
  // A text target gets a new text of `count` characters; the range must fit it (131 otherwise).
  int16_t ReadData(int32_t source_offset, int32_t count, std::string& target,
                   int32_t target_offset);
  int16_t ReadData(int32_t source_offset, int32_t count, intptr_t target, int32_t target_offset);
  void SaveDataFile(const std::string& file_name, int32_t source_offset, int32_t target_offset,
                    int32_t count);
  std::string Get_PlxType();
  void Let_PlxType(const std::string& value);
  bool Get_Compress() const { return compress_; }
  void Let_Compress(bool value);
  int32_t Get_Plx() const { return plx_; }
  void Let_Plx(int32_t value);
  int16_t Get_ErrNumBase() const { return err_num_base_; }
  void Let_ErrNumBase(int16_t value);
  plx_date_time Get_PlxDateTime();
  void Let_PlxDateTime(const plx_date_time& value);
  int32_t Get_DataSize();
  void Let_DataSize(int32_t value);
  int32_t Get_SegmentSize();
  void Let_SegmentSize(int32_t value);
  void WriteData(const plx_data& data, int32_t source_offset, int32_t count, int32_t target_offset);
  void WriteBytes(const plx_byte_array& bytes, int32_t source_offset, int32_t count,
                  int32_t target_offset);
  void WriteDataHandle(intptr_t handle, int32_t target_offset, int32_t count);
  std::string Get_Password();
  void Let_Password(const std::string& value);
  int16_t Get_BlockSize();
  void Let_BlockSize(int16_t value);
  int16_t Get_RecordSize();
  void Let_RecordSize(int16_t value);
  int16_t Get_Segment() const { return segment_; }
  void Let_Segment(int16_t value);
  iplxfilectl* Get_PxfCtl() const { return pxf_ctl_; }
  void Let_PxfCtl(iplxfilectl* value) { pxf_ctl_ = value; }
  int32_t Get_PlxSize();
  void Let_PlxSize(int32_t value);
  std::string Get_PlxString();
  void Let_PlxString(const std::string& value);
  plx_byte_array Get_PlxBytes();
  void Let_PlxBytes(const plx_byte_array& value);
  int16_t BytesToPlx(const plx_byte_array& bytes, int32_t count);
  int16_t StringToPlx(const std::string& text);
  std::string Get_DllVersion() const { return dll_version_; }
  void Let_DllVersion(const std::string& value);
  std::string Get_ClientName() const { return client_name_; }
  void Let_ClientName(const std::string& value) { client_name_ = value; }
  static std::string ErrorString(int32_t number);
  bool Get_AcceptRawData() const { return accept_raw_data_; }
  void Let_AcceptRawData(bool value) { accept_raw_data_ = value; }
  iplxaparent* Get_Parent() const { return parent_; }
  void Let_Parent(iplxaparent* value) { parent_ = value; }
  std::string Get_Module() const { return "cplxa"; }

  // The password key of a password text.
  static int32_t MakePasswordKey(const std::string& password);

 private:
  enum class data_kind { kAddress, kText };
  int32_t RefreshInfo();
  void RaiseError(int32_t number);
  void raise_status(int32_t status) {
    if (status != 0) RaiseError(status);
  }
  int32_t DoRead();
  int32_t DoWrite();
  int32_t DoInsert();
  static std::string CutAtNul(const std::string& text);
  static int32_t CountBits(int32_t value);
  bool ValidRecordSize(int32_t value);
  bool ValidBlockSize(int32_t value);
  void set_pending(const plx_data& data);
  // The data and the range of the transfer about to run.
  void set_transfer(const plx_data& data, int32_t source_offset, int32_t count,
                    int32_t target_offset);
  // The bytes a pending write or insert takes, and 0 or the status of a text range that does not
  // fit.
  int32_t pending_source(const void*& source) const;
  // The address and size of the whole record the wrapper holds; false when there is none to copy.
  bool record_span(intptr_t& address, int32_t& size);
  // 131 unless [offset, offset + count) lies within a text of `size` bytes.
  static int32_t check_range(int64_t size, int32_t offset, int32_t count);
  int32_t adopt(const uint8_t* bytes, int32_t count);
  void refresh_if_stale() {
    if (stale_) RefreshInfo();
  }
  // A field of the information copy, read afresh when the record has changed.
  template <class T>
  const T& fresh(const T& field) {
    refresh_if_stale();
    return field;
  }

  int32_t plx_ = 0;
  int16_t segment_ = 0;
  bool compress_ = false;
  std::string password_;
  int32_t password_key_ = 0;
  int32_t memory_type_ = 0;
  int16_t err_num_base_ = 21000;
  std::string client_name_;
  iplxaparent* parent_ = nullptr;
  bool accept_raw_data_ = false;
  std::string dll_version_;
  int16_t utc_offset_ = 0;
  std::unique_ptr<cplxafile> file_;
  std::unique_ptr<cbastr> bastr_;
  iplxfilectl* pxf_ctl_ = nullptr;

  // The information copy of the open record and its current segment.
  std::string info_type_;
  int32_t info_plx_size_ = 0;
  plx_date_time info_stamp_;
  int32_t info_segments_ = 0;
  int32_t info_data_size_ = 0;
  int32_t info_segment_size_ = 0;
  int16_t info_record_size_ = 0;
  int16_t info_block_size_ = 0;
  bool stale_ = false;

  // The data operation under way.
  data_kind pending_kind_ = data_kind::kText;
  intptr_t pending_address_ = 0;
  std::string pending_text_;
  int32_t pending_source_offset_ = 0;
  int32_t pending_count_ = 0;
  int32_t pending_target_offset_ = 0;
};

// Gives the record a wrapper holds back to the library when it leaves scope, on every path, so
// that no slot of the library's table is lost; a failing release is not raised from there.
class cplxa_release {
 public:
  explicit cplxa_release(cplxa& record) : record_(record) {}
  ~cplxa_release();
  cplxa_release(const cplxa_release&) = delete;
  cplxa_release& operator=(const cplxa_release&) = delete;

 private:
  cplxa& record_;
};

}  // namespace tav
