/*
 * Wraps one record, plx_, held by a native library and reached with a key made from the password.
 * A read, write or insert is first stored in the pending_ fields, then run by DoRead, DoWrite or
 * DoInsert, whose status the public method raises or returns. Type, stamp and sizes are cached in
 * the info_ fields; calls that change the record set stale_, and RefreshInfo reads the fields
 * again. Record, password and segment must therefore be set before a transfer, which uses whatever
 * they hold at that moment.
 */
#include "files/cplxa.h"

#include <cstring>
#include <limits>
#include <memory>

#include "files/cplxafile.h"
#include "files/plxnative.h"
#include "shared/error.h"
#include "shared/text.h"

namespace tav {

namespace {

using plxnative::libraries;

constexpr const char* kDefaultSource = "Mirel1Svr";

uint16_t u16_at(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
int16_t i16_at(const uint8_t* p) { return static_cast<int16_t>(u16_at(p)); }
int32_t i32_at(const uint8_t* p) {
  uint32_t v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
               (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  return static_cast<int32_t>(v);
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
int64_t days_from_civil(int64_t y, int64_t m, int64_t d) {
  // January and February count as months 10 and 11 of the year before, which puts the leap day
  // last. For 1970-01-01 y becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 +
  // 135080 is 719468, so the result is 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse of days_from_civil. Day 0 becomes 719468, which gives era 4, doe 135080, yoe 369,
// doy 306 and mp 10, hence month 1, day 1; the last line then turns the year 1969 into 1970.
void civil_from_days(int64_t z, int64_t& y, int64_t& m, int64_t& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = yoe + era * 400;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp + (mp < 10 ? 3 : -9);
  y += m <= 2;
}

// Rounds down where plain division rounds toward zero: -1 by 12 gives -1, not 0. Without it
// stamp_of would get negative months or negative seconds of the day for stamps before year 0 or
// 1970.
int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The stamp fields moved by `hours`; months and days beyond their range roll over into the next.
plx_date_time stamp_of(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                       int32_t second, int32_t hours) {
  // Counting in months makes month 0 the December of the year before. Hours are carried the same
  // way: 1999-12-31 23:00 moved by 2 hours lies 90000 seconds into its day, which becomes one more
  // day and 3600 seconds, so 2000-01-01 01:00.
  const int64_t months = static_cast<int64_t>(year) * 12 + (month - 1);
  const int64_t days =
      days_from_civil(floor_div(months, 12), months - floor_div(months, 12) * 12 + 1, 1) + day - 1;
  const int64_t seconds =
      days * 86400 + static_cast<int64_t>(hour + hours) * 3600 + minute * 60 + second;
  const int64_t day_number = floor_div(seconds, 86400);
  const int64_t in_day = seconds - day_number * 86400;
  int64_t y, m, d;
  civil_from_days(day_number, y, m, d);
  plx_date_time t;
  t.year = static_cast<int32_t>(y);
  t.month = static_cast<int32_t>(m);
  t.day = static_cast<int32_t>(d);
  t.hour = static_cast<int32_t>(in_day / 3600);
  t.minute = static_cast<int32_t>(in_day / 60 % 60);
  t.second = static_cast<int32_t>(in_day % 60);
  return t;
}

}  // namespace

cplxa::cplxa() {
  const plxnative::exports& n = libraries();
  // The library copies a version text of up to 199 characters and its terminator.
  std::string version(256, ' ');
  version.back() = '\0';
  n.GetDllVersion(version.data());
  dll_version_ = CutAtNul(version);
  bastr_ = std::make_unique<cbastr>();
  utc_offset_ = static_cast<int16_t>(-n.ZuluDif());
  file_ = std::make_unique<cplxafile>();
}

cplxa::~cplxa() = default;

// ---- errors -------------------------------------------------------------------------------------

std::string cplxa::ErrorString(int32_t number) {
  switch (number) {
    case 101: return "Reserved for future use.";
    case 102: return "Property is read-only.";
    case 103: return "Property is write-only.";
    case 104: return "ErrNumBase value invalid.";
    case 105: return "Data too large for the buffer.";
    case 106: return "Insufficient memory.";
    case 107: return "Invalid RecordSize (0-32,000).";
    case 108: return "Invalid BlockSize (1000-32,000).";
    case 109: return "Password too long (max 200).";
    case 110: return "No such Segment in Plx.";
    case 122: return "Invalid Plx.";
    case 123: return "Invalid PlxType";
    case 124: return "Insufficient memory.";
    case 125: return "Record is NULL.";
    case 126: return "File-open error.";
    case 127: return "File I/O error.";
    case 128: return "File does not exist.";
    case 129: return "Size can't be less than zero.";
    case 130: return "Read past end of data.";
    case 131: return "Buffer pointer/size invalid.";
    case 132: return "Password invalid.";
    case 133: return "Data is unavailable.";
    case 134: return "No such Segment in Plx.";
    default: return "Undocumented error.";
  }
}

// Throws only when there is no parent; with one it reports there and returns, so a caller must
// leave by itself after the call. With an error base of 1000 and no client name, number 132 throws
// the text "[Mirel1Svr:1132]: Password invalid."
void cplxa::RaiseError(int32_t number) {
  if (parent_) {
    int16_t n = static_cast<int16_t>(number);
    parent_->state_error(n, *this);
    return;
  }
  const int64_t own = static_cast<int64_t>(err_num_base_) + number;
  const std::string source = client_name_.empty() ? kDefaultSource : client_name_;
  throw Error(static_cast<int32_t>(kObjectErrorBase + own),
              "[" + source + ":" + std::to_string(own) + "]: " + ErrorString(number));
}

// ---- helpers ------------------------------------------------------------------------------------

std::string cplxa::CutAtNul(const std::string& text) {
  // The cut comes before the trim, so that the blanks a buffer was filled with after the
  // terminator do not count. Without a NUL, find gives npos and the whole text is trimmed.
  return Trim(std::string_view(text).substr(0, text.find('\0')));
}

// Looks at the low eight bits only, which is enough for the byte values MakePasswordKey passes.
int32_t cplxa::CountBits(int32_t value) {
  int32_t bits = 0;
  for (int i = 0; i < 8; ++i) bits += (value >> i) & 1;
  return bits;
}

// Weights each byte by its place and its count of set bits, so the order of the letters matters.
// "A" (65, two bits) gives 1 * 65 * 2 = 130 and then 0 + 65 + 2 = 67, together 197; "AB" gives 530
// but "BA" 528. An empty password gives 0. The limit of 200 characters in Let_Password keeps the
// sum near 41 million at most, well inside int32_t.
int32_t cplxa::MakePasswordKey(const std::string& password) {
  const int32_t length = static_cast<int32_t>(password.size());
  int32_t key = 0;
  for (int32_t i = 1; i <= length; ++i) {
    const int32_t c = static_cast<unsigned char>(password[static_cast<size_t>(i - 1)]);
    key += i * c * CountBits(c);
  }
  for (int32_t i = 1; i <= length; ++i) {
    const int32_t c = static_cast<unsigned char>(password[static_cast<size_t>(i - 1)]);
    key += (length - i) + c + CountBits(c);
  }
  return key;
}

bool cplxa::ValidRecordSize(int32_t value) { return value >= 0 && value <= 64000; }

bool cplxa::ValidBlockSize(int32_t value) { return value >= 1000 && value <= 64000; }

// The sum is made in 64 bits, so a large offset and count cannot wrap past the test. With size 10,
// offset 4 and count 6 pass and count 7 is refused; offset 10 with count 0 passes.
int32_t cplxa::check_range(int64_t size, int32_t offset, int32_t count) {
  if (offset < 0 || count < 0 || static_cast<int64_t>(offset) + count > size) return plxeBadBuffer;
  return 0;
}

// Keeps one of the two forms and resets the other. A text is copied, so it outlives the caller's
// argument, but an address is only noted: its memory must stay valid until the transfer has run.
void cplxa::set_pending(const plx_data& data) {
  if (const intptr_t* address = std::get_if<intptr_t>(&data)) {
    pending_kind_ = data_kind::kAddress;
    pending_address_ = *address;
    pending_text_.clear();
  } else {
    pending_kind_ = data_kind::kText;
    pending_address_ = 0;
    pending_text_ = std::get<std::string>(data);
  }
}

void cplxa::set_transfer(const plx_data& data, int32_t source_offset, int32_t count,
                         int32_t target_offset) {
  set_pending(data);
  pending_source_offset_ = source_offset;
  pending_count_ = count;
  pending_target_offset_ = target_offset;
}

// ---- information --------------------------------------------------------------------------------

int32_t cplxa::RefreshInfo() {
  const plxnative::exports& n = libraries();
  int32_t status = 0;
  // Without a record the fields are emptied here and count as fresh, with no call to the library.
  if (plx_ == 0) {
    info_type_.clear();
    info_plx_size_ = 0;
    info_stamp_ = plx_date_time();
    info_segments_ = 0;
    info_data_size_ = info_segment_size_ = 0;
    info_record_size_ = info_block_size_ = 0;
    stale_ = false;
    return status;
  }
  uint8_t prefix[36] = {};
  status = n.VBGetPfxInfo(plx_, password_key_, prefix);
  if (status == 0) {
    intptr_t address = 0;
    int32_t size = 0;
    n.PlxPtrAndSize(plx_, password_key_, &address, &size);
    info_plx_size_ = size;
    info_segments_ = u16_at(prefix + 6);
    info_type_ = bastr_->TrimString(std::vector<uint8_t>(prefix + 12, prefix + 20));
    info_stamp_ = stamp_of(u16_at(prefix + 30), prefix[28], prefix[29], prefix[32], prefix[33],
                           prefix[34], utc_offset_);
    // Cleared before the segment is looked up, so that a missing segment or a failed call does not
    // show the sizes of the one selected before. A segment number out of range is no error here:
    // the sizes stay 0 and the status 0.
    info_data_size_ = info_segment_size_ = 0;
    info_record_size_ = info_block_size_ = 0;
    if (segment_ >= 0 && segment_ < info_segments_) {
      uint8_t descriptor[16] = {};
      status = n.VBGetSegInfo(plx_, password_key_, segment_, descriptor);
      if (status == 0) {
        info_data_size_ = i32_at(descriptor + 8);
        info_segment_size_ = i32_at(descriptor + 4);
        info_record_size_ = i16_at(descriptor + 12);
        info_block_size_ = i16_at(descriptor + 14);
      }
    }
  }
  // Cleared after a failed call too; when the prefix could not be read, the fields keep their
  // earlier values and only the returned status tells of it.
  stale_ = false;
  return status;
}

std::string cplxa::Get_PlxType() { return fresh(info_type_); }
plx_date_time cplxa::Get_PlxDateTime() { return fresh(info_stamp_); }
int32_t cplxa::Get_DataSize() { return fresh(info_data_size_); }
int32_t cplxa::Get_SegmentSize() { return fresh(info_segment_size_); }
int16_t cplxa::Get_BlockSize() { return fresh(info_block_size_); }
int16_t cplxa::Get_RecordSize() { return fresh(info_record_size_); }
int32_t cplxa::Get_PlxSize() { return fresh(info_plx_size_); }

void cplxa::Let_PlxType(const std::string&) { RaiseError(plxeReadOnly); }
void cplxa::Let_PlxDateTime(const plx_date_time&) { RaiseError(plxeReadOnly); }
void cplxa::Let_SegmentSize(int32_t) { RaiseError(plxeReadOnly); }
void cplxa::Let_BlockSize(int16_t) { RaiseError(plxeReadOnly); }
void cplxa::Let_RecordSize(int16_t) { RaiseError(plxeReadOnly); }
void cplxa::Let_PlxSize(int32_t) { RaiseError(plxeReadOnly); }
void cplxa::Let_DllVersion(const std::string&) { RaiseError(plxeReadOnly); }

// ---- properties ---------------------------------------------------------------------------------

void cplxa::Let_Compress(bool value) {
  compress_ = value;
  // Without a record only the flag is kept, for PutData, xxxPutData2 and LoadDataFile to pass on
  // later. With one, the selected segment is switched at once; the library takes -1 for true.
  if (plx_ >= 1) {
    int32_t status = libraries().SetDataCprs(plx_, password_key_, segment_, value ? -1 : 0);
    if (status == 0) stale_ = true;
    raise_status(status);
  }
}

// Replaces the id without releasing the record held before, so call FreePlx first if that one is
// no longer needed. The status of the refresh is not raised.
void cplxa::Let_Plx(int32_t value) {
  plx_ = value;
  stale_ = true;
  RefreshInfo();
}

void cplxa::Let_ErrNumBase(int16_t value) {
  if (value < 1 || value > 32600) {
    RaiseError(plxeErrNumBase);
    return;
  }
  err_num_base_ = value;
}

void cplxa::Let_DataSize(int32_t value) {
  int32_t status = libraries().SetDataSize(plx_, password_key_, segment_, value);
  if (status == 0) stale_ = true;
  raise_status(status);
}

std::string cplxa::Get_Password() {
  RaiseError(plxeWriteOnly);
  return std::string();
}

void cplxa::Let_Password(const std::string& value) {
  if (value.size() > 200) {
    RaiseError(plxePasswordLength);
    return;
  }
  password_ = value;
  // The library calls take this key, never the text. The file helper holds its own copy, so both
  // must be set together or file and memory calls would use different keys.
  password_key_ = MakePasswordKey(value);
  file_->SetPW(password_key_);
}

void cplxa::Let_Segment(int16_t value) {
  refresh_if_stale();
  // The number is not tested here. One outside the record shows as zero sizes after RefreshInfo,
  // and a read into a text then ends in plxeNoSegment.
  segment_ = value;
  stale_ = true;
}

void cplxa::SetSegmentParms(int16_t record_size, int16_t block_size) {
  if (!ValidRecordSize(record_size)) RaiseError(plxeRecordSize);
  if (!ValidBlockSize(block_size)) RaiseError(plxeBlockSize);
}

// ---- the three library calls of a pending transfer ------------------------------------------

int32_t cplxa::DoRead() {
  const plxnative::exports& n = libraries();
  // The library writes straight into the caller's memory, whose size is not known here: the caller
  // must provide room for the target offset plus the count.
  if (pending_kind_ == data_kind::kAddress)
    return n.ReadData(plx_, password_key_, segment_, pending_source_offset_, pending_count_,
                      reinterpret_cast<void*>(pending_address_), pending_target_offset_);
  if (plx_ == 0) {
    pending_text_.clear();
    return 0;
  }
  // The text made for the read holds exactly the bytes asked for: the read must fit it whole.
  int32_t status = check_range(pending_count_, pending_target_offset_, pending_count_);
  // With the count given as the size too, the check above passes target offset 0 alone, and
  // refuses a negative count before it could become a huge allocation.
  if (status == 0 && pending_count_ > 0) {
    // The text is made only for a read the record can give, so that a count beyond the data
    // allocates nothing: the sizes are read afresh, as the library holds them now.
    status = RefreshInfo();
    // The segment is tested first because a missing one has data size 0 and would otherwise be
    // reported as a read past the end. With 100 bytes of data, offset 90 and count 10 pass, count
    // 11 does not.
    if (status == 0 && (segment_ < 0 || segment_ >= info_segments_))
      status = plxeNoSegment;
    else if (status == 0 &&
             static_cast<int64_t>(pending_source_offset_) + pending_count_ > info_data_size_)
      status = plxeReadPastEnd;
  }
  std::string text;
  if (status == 0) {
    text.assign(static_cast<size_t>(pending_count_), '\0');
    status = n.ReadData(plx_, password_key_, segment_, pending_source_offset_, pending_count_,
                        text.data(), pending_target_offset_);
  }
  // The text is handed on only after a complete read; a failure leaves it empty, so ReadData gives
  // its caller no partial bytes.
  if (status == 0)
    pending_text_ = std::move(text);
  else
    pending_text_.clear();
  return status;
}

// Gives the base of the source and not its first byte, since the library adds the source offset
// itself. An address passes unchecked because its extent is unknown. The pointer into
// pending_text_ holds only until the next set_pending.
int32_t cplxa::pending_source(const void*& source) const {
  source = reinterpret_cast<const void*>(pending_address_);
  if (pending_kind_ != data_kind::kText) return 0;
  // The bytes are read from the text itself: the range must lie within it.
  source = pending_text_.data();
  return check_range(static_cast<int64_t>(pending_text_.size()), pending_source_offset_,
                     pending_count_);
}

int32_t cplxa::DoWrite() {
  const void* source = nullptr;
  int32_t status = pending_source(source);
  if (status != 0) return status;
  status = libraries().WriteData(plx_, password_key_, segment_, source, pending_source_offset_,
                                 pending_count_, pending_target_offset_);
  // Only a successful write makes the cached sizes stale; a range refused above never reached the
  // library.
  if (status == 0) stale_ = true;
  return status;
}

int32_t cplxa::DoInsert() {
  const void* source = nullptr;
  int32_t status = pending_source(source);
  if (status != 0) return status;
  status = libraries().InsertData(plx_, password_key_, source, pending_source_offset_,
                                  pending_count_, segment_, pending_target_offset_);
  if (status == 0) stale_ = true;
  return status;
}

// ---- data operations ----------------------------------------------------------------------------

void cplxa::WriteData(const plx_data& data, int32_t source_offset, int32_t count,
                      int32_t target_offset) {
  set_transfer(data, source_offset, count, target_offset);
  raise_status(DoWrite());
}

void cplxa::InsertData(const plx_data& data, int32_t source_offset, int32_t count,
                       int32_t target_offset) {
  set_transfer(data, source_offset, count, target_offset);
  raise_status(DoInsert());
}

int16_t cplxa::ReadData(int32_t source_offset, int32_t count, std::string& target,
                        int32_t target_offset) {
  set_transfer(plx_data(std::string()), source_offset, count, target_offset);
  int32_t status = DoRead();
  // Assigned after a failure too, when it is empty. The status is returned and not raised; GetData
  // is the caller that raises it.
  target = pending_text_;
  return static_cast<int16_t>(status);
}

int16_t cplxa::ReadData(int32_t source_offset, int32_t count, intptr_t target,
                        int32_t target_offset) {
  set_transfer(plx_data(target), source_offset, count, target_offset);
  return static_cast<int16_t>(DoRead());
}

void cplxa::GetData(std::string& target) {
  // The cached data size becomes the count of the read, so it must be current or a write made just
  // before would be cut short or overrun.
  refresh_if_stale();
  raise_status(ReadData(0, info_data_size_, target, 0));
}

void cplxa::GetData(intptr_t target) {
  refresh_if_stale();
  raise_status(ReadData(0, info_data_size_, target, 0));
}

void cplxa::GetDataString(std::string& text) {
  refresh_if_stale();
  // A negative size would turn into an enormous length in the cast below. This read goes directly
  // into the caller's string and leaves the pending transfer alone.
  if (info_data_size_ < 0) {
    RaiseError(plxeBadBuffer);
    return;
  }
  text.assign(static_cast<size_t>(info_data_size_), ' ');
  raise_status(
      libraries().ReadData(plx_, password_key_, segment_, 0, info_data_size_, text.data(), 0));
}

namespace {
// Whole-segment replacement shared by PutData and xxxPutData2.
template <class Cprs>
int32_t put_data(const plxnative::exports& n, int32_t plx, int32_t key, int16_t segment,
                 const plx_data& data, int32_t count, bool compress, Cprs cprs) {
  const std::string* text = std::get_if<std::string>(&data);
  // The library takes the length as an int32_t. Testing it before the segment is emptied means
  // that a refused text leaves the old data in place.
  if (text && text->size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    return plxeBadBuffer;
  // Emptying comes first so that nothing of longer old data remains behind the new. A failure
  // after this step leaves the segment changed.
  int32_t status = n.SetDataSize(plx, key, segment, 0);
  if (status == 0) {
    // A text is written with its own length and `count` is ignored; an address has no length of
    // its own and needs `count`.
    if (text)
      status = n.ReplaceData(plx, key, text->data(), static_cast<int32_t>(text->size()), segment,
                             compress ? -1 : 0);
    else
      status = n.WriteData(plx, key, segment,
                           reinterpret_cast<const void*>(std::get<intptr_t>(data)), 0, count, 0);
  }
  if (status == 0) status = cprs(plx, key, segment, compress ? -1 : 0);
  return status;
}
}  // namespace

void cplxa::PutData(const plx_data& data, int32_t count) {
  const plxnative::exports& n = libraries();
  set_pending(data);
  int32_t status =
      put_data(n, plx_, password_key_, segment_, data, count, compress_, n.SetDataCprs);
  // The segment may have changed even when a later step failed.
  stale_ = true;
  raise_status(status);
}

// Differs from PutData only in the last step, which goes to SetDataCprs2.
void cplxa::xxxPutData2(const plx_data& data, int32_t count) {
  const plxnative::exports& n = libraries();
  set_pending(data);
  int32_t status =
      put_data(n, plx_, password_key_, segment_, data, count, compress_, n.SetDataCprs2);
  stale_ = true;
  raise_status(status);
}

void cplxa::WriteBytes(const plx_byte_array& bytes, int32_t source_offset, int32_t count,
                       int32_t target_offset) {
  // Element source_offset + 1 is the first byte written: with elements from 1, as PlxBytes gives
  // them, source offset 0 is the first byte.
  const int64_t first = static_cast<int64_t>(source_offset) + 1;
  // An empty array or a start outside its bounds writes nothing and raises nothing, unlike a count
  // that is too long.
  if (bytes.bytes.empty() || bytes.upper() < 1 || first < bytes.lower || first > bytes.upper())
    return;
  // For five elements from 1 and source offset 2, first is 3, available is 3 and the address is
  // the data plus 2; a count of 4 is refused.
  const int64_t available = static_cast<int64_t>(bytes.upper()) - first + 1;
  if (count > available) {
    RaiseError(plxeBadBuffer);
    return;
  }
  const uint8_t* address = bytes.bytes.data() + (first - bytes.lower);
  // The source offset is already part of the address, hence the 0. The bytes are not copied, and
  // DoWrite uses them before this call returns.
  set_transfer(plx_data(reinterpret_cast<intptr_t>(address)), 0, count, target_offset);
  raise_status(DoWrite());
}

void cplxa::WriteDataHandle(intptr_t handle, int32_t target_offset, int32_t count) {
  const plxnative::exports& n = libraries();
  void* address = n.MemVarPtr(handle);
  if (!address) {
    RaiseError(plxeBadBuffer);
    return;
  }
  const int32_t size = n.MemVarSize(handle);
  // A count below 1 or beyond the block means the whole block: with 50 bytes, 20 writes 20, while
  // 0 and 60 both write 50.
  const int32_t written = (count >= 1 && count <= size) ? count : size;
  int32_t status = n.WriteData(plx_, password_key_, segment_, address, 0, written, target_offset);
  if (status == 0) stale_ = true;
  raise_status(status);
}

intptr_t cplxa::ReadDataHandle(int32_t source_offset, int32_t count) {
  intptr_t handle = 0;
  int32_t status =
      libraries().ReadDataHandle(plx_, password_key_, segment_, source_offset, count, &handle);
  return status == 0 ? handle : 0;
}

std::string cplxa::ReadDataString(int32_t source_offset, int32_t count) {
  return ReadSegBStr(source_offset, count);
}

std::string cplxa::ReadSegBStr(int32_t source_offset, int32_t count) {
  // The library gives no text for any segment: the out argument is a pointer it leaves empty.
  char* text = nullptr;
  int32_t status =
      libraries().ReadSegBStr(plx_, password_key_, segment_, source_offset, count, &text);
  // The call serves for its status alone; use GetDataString or the text form of ReadData to get
  // the bytes.
  raise_status(status);
  return std::string();
}

void cplxa::DeleteData(int32_t target_offset, int32_t count) {
  int32_t status = libraries().DeleteData(plx_, password_key_, segment_, target_offset, count);
  if (status == 0) stale_ = true;
  raise_status(status);
}

// ---- files --------------------------------------------------------------------------------------

int16_t cplxa::LoadPlxFromFile(const std::string& file_name, int32_t memory_type) {
  // The status goes back to the caller, whereas LoadDataFile raises it.
  int16_t status = file_->LoadPlx(*this, file_name, memory_type);
  if (status == 0) stale_ = true;
  return status;
}

int16_t cplxa::SavePlxToFile(const std::string& file_name) {
  return file_->SavePlx(*this, file_name);
}

void cplxa::LoadDataFile(const std::string& file_name, int32_t source_offset, int32_t count,
                         int32_t target_offset) {
  int16_t status =
      file_->LoadData(*this, file_name, segment_, source_offset, count, target_offset, compress_);
  if (status == 0) stale_ = true;
  raise_status(status);
}

void cplxa::SaveDataFile(const std::string& file_name, int32_t source_offset, int32_t target_offset,
                         int32_t count) {
  // -1 asks for as many bytes as the segment has data, refreshed first so that earlier writes are
  // counted.
  if (count == -1) {
    refresh_if_stale();
    count = info_data_size_;
  }
  raise_status(file_->SaveData(*this, file_name, segment_, source_offset, count, target_offset));
}

void cplxa::LoadPlxFromPxf(int32_t memory_type) {
  iplxfilectl& ctl = Need(pxf_ctl_);
  int32_t mode = memory_type;
  int32_t status = ctl.LoadPlx(plx_, mode);
  if (status == 0) stale_ = true;
  raise_status(status);
}

void cplxa::SavePlxToPxf(std::string& text1, std::string& text2) {
  iplxfilectl& ctl = Need(pxf_ctl_);
  raise_status(ctl.SavePlx(plx_, text1, text2));
}

// ---- records ------------------------------------------------------------------------------------

void cplxa::CreatePlx(const std::string& plx_type, int32_t segment_count) {
  const std::string checked = upper_case(Trim(plx_type));
  // Eight is also the width of the type field RefreshInfo reads, bytes 12 to 19 of the prefix. The
  // test comes before the release below, so a refused type leaves the present record alone.
  if (checked.empty() || checked.size() > 8) {
    RaiseError(plxeInvalidType);
    return;
  }
  const plxnative::exports& n = libraries();
  // A record held before is released, so that its slot in the library is not lost.
  if (plx_ != 0) {
    n.ReleasePlx(plx_);
    // If the creation then fails, the object holds no record instead of an id already released.
    plx_ = 0;
  }
  info_type_ = plx_type;
  int32_t id = 0;
  int32_t status = n.CreatePlx(plx_type.c_str(), password_key_, memory_type_, segment_count, &id);
  if (status == 0) {
    plx_ = id;
    Let_Segment(0);
  }
  stale_ = true;
  raise_status(status);
}

void cplxa::FreePlx(int32_t) {
  if (plx_ == 0) return;
  int32_t status = libraries().ReleasePlx(plx_);
  // Forgotten before the status is raised, so that even after a failed release a second call does
  // nothing and the id is not released twice.
  plx_ = 0;
  stale_ = true;
  raise_status(status);
}

cplxa_release::~cplxa_release() {
  // A destructor is noexcept by default, so an exception from a failed release would end the
  // program if it left here.
  try {
    record_.FreePlx();
  } catch (...) {
  }
}

bool cplxa::record_span(intptr_t& address, int32_t& size) {
  // No record, a failed call, an empty size and a null address all count as having no bytes. On
  // true the address points at the record itself, not at a copy, so both callers copy from it at
  // once.
  if (plx_ == 0) return false;
  address = 0;
  size = 0;
  return libraries().PlxPtrAndSize(plx_, password_key_, &address, &size) == 0 && size > 0 &&
         address;
}

std::string cplxa::Get_PlxString() {
  intptr_t address = 0;
  int32_t size = 0;
  if (!record_span(address, size)) return std::string();
  std::string text(static_cast<size_t>(size), '\0');
  libraries().VarCopy(text.data(), 0, reinterpret_cast<const void*>(address), 0, size);
  return text;
}

plx_byte_array cplxa::Get_PlxBytes() {
  intptr_t address = 0;
  int32_t size = 0;
  // Without a record the result is one zero byte with lower bound 0; a real record has lower bound
  // 1, which tells the two apart.
  if (!record_span(address, size)) return plx_byte_array{0, {0}};
  plx_byte_array bytes{1, std::vector<uint8_t>(static_cast<size_t>(size))};
  libraries().VarCopy(bytes.bytes.data(), 0, reinterpret_cast<const void*>(address), 0, size);
  return bytes;
}

int32_t cplxa::adopt(const uint8_t* bytes, int32_t count) {
  const plxnative::exports& n = libraries();
  intptr_t block = n.AllocateMemVar(count, 0);
  if (block && count > 0) n.VarCopy(n.MemVarPtr(block), 0, bytes, 0, count);
  // The library leaves the id as it was when it fails before taking a slot.
  int32_t id = plx_;
  int32_t status = n.HPLXToPlx(block, password_key_, 0, &id);
  // Taken over after a failure as well, since the library may have changed the id once it had
  // taken a slot.
  plx_ = id;
  if (status == 0) {
    stale_ = true;
  } else if (block) {
    // A block the library refused stays ours.
    n.FreeMemVar(&block);
  }
  return status;
}

void cplxa::Let_PlxString(const std::string& value) {
  if (value.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    RaiseError(plxeBadBuffer);
    return;
  }
  raise_status(
      adopt(reinterpret_cast<const uint8_t*>(value.data()), static_cast<int32_t>(value.size())));
}

int16_t cplxa::StringToPlx(const std::string& text) {
  // Returns the refusal as a status where Let_PlxString raises it; otherwise both do the same
  // through adopt.
  if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return plxeBadBuffer;
  return static_cast<int16_t>(
      adopt(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size())));
}

void cplxa::Let_PlxBytes(const plx_byte_array& value) {
  // An empty array hands the library handle 0 directly, while an empty string goes through adopt,
  // which asks for a block of 0 bytes.
  if (value.bytes.empty()) {
    int32_t id = plx_;
    int32_t status = libraries().HPLXToPlx(0, password_key_, 0, &id);
    plx_ = id;
    if (status == 0) stale_ = true;
    raise_status(status);
    return;
  }
  if (value.bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    RaiseError(plxeBadBuffer);
    return;
  }
  raise_status(adopt(value.bytes.data(), static_cast<int32_t>(value.bytes.size())));
}

// A count below the array's size takes just the leading bytes, and the array's lower bound plays
// no part, unlike in WriteBytes.
int16_t cplxa::BytesToPlx(const plx_byte_array& bytes, int32_t count) {
  // The bytes are taken from the array's first element on: the count must lie within it.
  if (count < 0 || static_cast<size_t>(count) > bytes.bytes.size()) return plxeBadBuffer;
  return static_cast<int16_t>(adopt(bytes.bytes.data(), count));
}

}  // namespace tav
