/*
 * Reads and writes files of saved memory variables, a run of records that each hold a header,
 * sometimes a long name, and a value. DecodeMemvarFile runs a Decoder whose cursor pos_ moves
 * through the bytes: Run calls Record for each variable, and an array calls Record again for its
 * elements. Where the bytes allow two readings, one stands only if valid records follow from it.
 * EncodeMemvarFile builds the same layout but refuses arrays. RestoreMemvarFile loads a file and
 * passes its values to a ProgramValues.
 */
#include "platform/runtime/memvar_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/runtime/memvar_format.h"
#include "platform/runtime/text.h"

namespace runtime {
namespace {

using namespace memvar;

uint16_t LoadLE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t LoadBE32(const uint8_t* p) {
  // Each byte is widened first, since shifting an int left by 24 would overflow from 0x80 up.
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}
double LoadLEDouble(const uint8_t* p) {
  uint64_t bits = 0;
  // Starts at the last byte, the highest, so the result is the same on a host of either byte
  // order. The caller must have checked that 8 bytes are there.
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

bool IsNameStart(uint8_t c) { return c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The type letter of a header byte: high bit cleared, folded to upper case.
char TypeLetter(uint8_t byte) {
  char t = static_cast<char>(byte & ~kHighBit);
  if (t >= 'a' && t <= 'z') t = static_cast<char>(t - 'a' + 'A');
  return t;
}

bool KnownType(char t) {
  return t == kCharacter || t == kHugeCharacter || t == kNumeric || t == kDate || t == kDateTime ||
         t == kLogical || t == kArray;
}

void StoreLEDouble(double d, std::string* out) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  for (int i = 0; i < 8; ++i) out->push_back(static_cast<char>(bits >> (8 * i)));
}

std::string Hex(size_t n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%zX", n);
  return buf;
}

// Reads the caller's bytes in place, so they must outlive the Decoder. Methods move pos_ past what
// they accept; after an error its position means nothing, as decoding ends there.
class Decoder {
 public:
  Decoder(std::string_view bytes, std::string_view file)
      : data_(reinterpret_cast<const uint8_t*>(bytes.data())), size_(bytes.size()), file_(file) {}

  // The end marker is optional: the end of the data closes the list as well, and empty input gives
  // no variables. On an error `out` keeps the variables read before it.
  MaybeError Run(std::vector<MemVar>* out) {
    while (pos_ < size_ && data_[pos_] != kEndOfFile) {
      MemVar var;
      if (MaybeError e = Record(/*element=*/false, &var.name, &var.value)) return e;
      out->push_back(std::move(var));
    }
    return std::nullopt;
  }

 private:
  Error Invalid(size_t offset, const std::string& what) const {
    return MakeError(err::kMemvarFileInvalid, "Memory variable file '" + file_ + "' is invalid: " +
                                                  what + " at offset " + Hex(offset) + ".");
  }

  // Gives 0 for a position past the end, where the plain subtraction would wrap to a huge count.
  size_t remaining(size_t at) const { return at <= size_ ? size_ - at : 0; }

  // Why no record can start at `at` ("" when one can): a record starts at
  // the end of the file, at the end marker, or with a header that has a
  // name, a known type and a zero reserved byte.
  std::string NotARecord(size_t at) const {
    if (at == size_ || (at < size_ && data_[at] == kEndOfFile)) return "";
    if (remaining(at) < kHeaderSize) return "truncated record header";
    const uint8_t* h = data_ + at;
    if (!IsNameStart(h[kNameOffset])) return "invalid variable name";
    if (!KnownType(TypeLetter(h[kTypeOffset]))) {
      char buf[40];
      std::snprintf(buf, sizeof buf, "unknown variable type 0x%02X", h[kTypeOffset]);
      return buf;
    }
    if (h[kReservedOffset] != 0) return "invalid record header";
    return "";
  }
  bool Plausible(size_t at) const { return NotARecord(at).empty(); }

  MaybeError Record(bool element, std::string* name, Value* value) {
    const size_t start = pos_;
    // The end of the data passes NotARecord, so the header size is tested again before h is read;
    // this catches an array cut off between elements. The callers have already ruled out the end
    // marker.
    if (std::string why = NotARecord(start); !why.empty()) return Invalid(start, why);
    if (remaining(start) < kHeaderSize) return Invalid(start, "truncated record header");
    const uint8_t* h = data_ + start;
    const uint8_t raw_type = h[kTypeOffset];
    const char type = TypeLetter(raw_type);
    // A name that fills the whole field has no closing NUL, so the field size bounds the search.
    size_t n = 0;
    while (n < kNameFieldSize && h[kNameOffset + n] != 0) ++n;
    name->assign(reinterpret_cast<const char*>(h + kNameOffset), n);

    const char stored = static_cast<char>(raw_type & ~kHighBit);
    // A lower-case type letter announces a long name: a stored 'c' gives type 'C' with long_name
    // true.
    const bool long_name = stored >= 'a' && stored <= 'z';
    pos_ = start + kHeaderSize;
    // Taken before the long name is read, because in an array that block may stand on either side
    // of the dimensions. Refusing arrays as elements also keeps the recursion one level deep.
    if (type == kArray) {
      if (element) return Invalid(start, "array inside an array");
      return ArrayRecord(start, long_name, name, value);
    }
    if (long_name) {
      if (MaybeError e = LongName(name)) return e;
    }
    if (type == kCharacter || type == kHugeCharacter) return TextRecord(start, type, value);
    const size_t size = type == kLogical ? kLogicalSize : kNumberSize;
    if (remaining(pos_) < size) return Invalid(pos_, "value runs past the end of the file");
    const uint8_t* d = data_ + pos_;
    // A number's count of decimals is in the high length byte, where EncodeMemvarFile puts it.
    if (type == kLogical) {
      *value = Value::Logical(d[0] != 0);
    } else if (type == kNumeric) {
      *value = Value::Num(LoadLEDouble(d), h[kLengthHighOffset]);
    } else if (MaybeError e = DateRecord(type, LoadLEDouble(d), value)) {
      return e;
    }
    pos_ += size;
    // Looking at what follows reports a value of the wrong size where it ends, and not as a fault
    // of the next variable.
    if (std::string why = NotARecord(pos_); !why.empty()) return Invalid(pos_, why);
    return std::nullopt;
  }

  MaybeError LongName(std::string* name) {
    if (remaining(pos_) < kLongNameCountSize) return Invalid(pos_, "truncated long name");
    const size_t count = LoadLE16(data_ + pos_);
    pos_ += kLongNameCountSize;
    // The order matters: data_[pos_] may be read only once count is known to be above 0 and to fit
    // in the data.
    if (count == 0 || remaining(pos_) < count || !IsNameStart(data_[pos_])) {
      return Invalid(pos_, "invalid long name");
    }
    name->assign(reinterpret_cast<const char*>(data_ + pos_), count);
    pos_ += count;
    return std::nullopt;
  }

  // The two readings of a character length (see memvar_format.h): the
  // classic 16-bit one and the 32-bit big-endian one. The one whose data
  // ends in NUL and is followed by a valid record wins; when both do, the
  // classic reading for C and the other for H.
  MaybeError TextRecord(size_t start, char type, Value* value) {
    const uint8_t* h = data_ + start;
    // The length counts the closing NUL: low byte 0x2C and high byte 0x01 give 44 + 256 = 300, a
    // text of 299 characters.
    const size_t classic = h[kLengthLowOffset] + 256u * h[kLengthHighOffset];
    const size_t wide = LoadBE32(h + kLongLengthOffset);
    const size_t order[2] = {type == kCharacter ? classic : wide,
                             type == kCharacter ? wide : classic};
    bool past_end = true;
    size_t closed_at = 0;  // end of a reading that ends in NUL but not before a record
    for (size_t length : order) {
      // Even an empty text has length 1 for its NUL. A 0 would also make the test below read the
      // byte before the value.
      if (length == 0) continue;
      if (length > remaining(pos_)) continue;
      past_end = false;
      if (data_[pos_ + length - 1] != 0) continue;
      if (!Plausible(pos_ + length)) {
        // Only the first such reading is kept, so the error speaks of the preferred one.
        if (closed_at == 0) closed_at = pos_ + length;
        continue;
      }
      *value = Value::Text(std::string(reinterpret_cast<const char*>(data_ + pos_), length - 1));
      pos_ += length;
      return std::nullopt;
    }
    if (closed_at != 0) return Invalid(closed_at, NotARecord(closed_at));
    if (past_end && (classic != 0 || wide != 0)) {
      return Invalid(start, "character value runs past the end of the file");
    }
    return Invalid(start, "invalid character value");
  }

  MaybeError DateRecord(char type, double stored, Value* value) {
    // EncodeMemvarFile stores a blank date as 0, and it comes back as blank here. NaN and
    // infinities are caught first, as they cannot be turned into a day number.
    if (!std::isfinite(stored) || stored <= 0 || stored >= kBlankDateLimit) {
      *value = type == kDate ? Value::OfDate(Date{}) : Value::OfDateTime(DateTime{});
      return std::nullopt;
    }
    // Keeps the int32_t casts below in range, even after the carry to the next day: the largest
    // day passed on is 2147483646.
    if (stored >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
      return Invalid(pos_, "date out of range");
    }
    if (type == kDate) {
      *value = Value::OfDate(Date{static_cast<int32_t>(std::llround(stored))});
      return std::nullopt;
    }
    int64_t day = static_cast<int64_t>(std::floor(stored));
    // The fraction is the part of the day gone by, rounded to whole seconds: 0.75 gives 64800
    // seconds, stored as 64800000 milliseconds.
    int64_t seconds = std::llround((stored - static_cast<double>(day)) * 86400.0);
    // Rounding can reach a full day: a fraction of 0.999999 is 86399.91 seconds, which becomes
    // 86400 and so second 0 of the next day.
    if (seconds >= 86400) {
      ++day;
      seconds -= 86400;
    }
    *value = Value::OfDateTime(
        DateTime{static_cast<int32_t>(day), static_cast<int32_t>(seconds * 1000)});
    return std::nullopt;
  }

  // An array record: dimensions, then its element records. With a long
  // name the name block comes before the dimensions; when that reading gives
  // no valid elements, the dimensions are tried first.
  MaybeError ArrayRecord(size_t start, bool long_name, std::string* name, Value* value) {
    const size_t after_header = pos_;
    MaybeError first = ArrayBody(start, long_name, /*name_first=*/true, name, value);
    if (!first || !long_name) return first;
    // The second reading must start from the same byte as the first. If it fails as well, the
    // first one's error is returned.
    pos_ = after_header;
    if (!ArrayBody(start, long_name, /*name_first=*/false, name, value)) return std::nullopt;
    return first;
  }

  MaybeError ArrayBody(size_t start, bool long_name, bool name_first, std::string* name,
                       Value* value) {
    if (long_name && name_first) {
      if (MaybeError e = LongName(name)) return e;
    }
    if (remaining(pos_) < kArrayDimensionsSize) {
      return Invalid(pos_, "truncated array dimensions");
    }
    const size_t rows = LoadLE16(data_ + pos_);
    const size_t columns = LoadLE16(data_ + pos_ + 2);
    pos_ += kArrayDimensionsSize;
    if (long_name && !name_first) {
      if (MaybeError e = LongName(name)) return e;
    }
    // Zero columns mean a one-dimensional array: 3 rows and 0 columns make 3 elements, 3 rows and
    // 4 columns make 12.
    const size_t count = rows * (columns == 0 ? 1 : columns);
    if (rows == 0 || count > kMaxArrayElements) return Invalid(start, "invalid array dimensions");
    // Each element needs at least a header, so a short file that claims many elements is refused
    // before the array is allocated.
    if (count * kHeaderSize > remaining(pos_)) {
      return Invalid(start, "array runs past the end of the file");
    }
    Value array = Value::NewArray(rows, columns);
    for (size_t i = 0; i < count; ++i) {
      std::string element_name;
      if (pos_ < size_ && data_[pos_] == kEndOfFile) {
        return Invalid(pos_, "array ends before its last element");
      }
      // The element is decoded straight into its slot. Its record must carry a valid name like any
      // other, but that name is dropped.
      if (MaybeError e = Record(/*element=*/true, &element_name, &array.array().element(i))) {
        return e;
      }
    }
    *value = std::move(array);
    return std::nullopt;
  }

  const uint8_t* data_;
  size_t size_;
  std::string file_;
  size_t pos_ = 0;
};

}  // namespace

MaybeError DecodeMemvarFile(std::string_view bytes, std::string_view file_name,
                            std::vector<MemVar>* out) {
  std::vector<MemVar> vars;
  // All or nothing: an error in a late record also discards the variables before it.
  if (MaybeError e = Decoder(bytes, file_name).Run(&vars)) {
    out->clear();
    return e;
  }
  *out = std::move(vars);
  return std::nullopt;
}

// Works in a local buffer, so `out` is left as it was when a variable is refused. One refused
// variable stops the whole file.
MaybeError EncodeMemvarFile(const std::vector<MemVar>& vars, std::string* out) {
  std::string bytes;
  for (const MemVar& var : vars) {
    auto refuse = [&](const std::string& why) {
      return MakeError(err::kInvalidArgument,
                       "Memory variable '" + var.name + "' cannot be saved: " + why + ".");
    };
    if (var.name.empty() || var.name.size() > kMaxLongName || !IsNameStart(static_cast<uint8_t>(var.name[0]))) {
      return refuse("invalid name");
    }
    std::string header(kHeaderSize, '\0');
    std::string data;
    char type = 0;
    const Value& v = var.value;
    if (v.is_text()) {
      const size_t length = v.text().size() + 1;
      // The length has 16 bits and includes the NUL, so the longest text is 65534 characters.
      if (length > 0xFFFF) return refuse("text too long");
      type = kCharacter;
      header[kLengthLowOffset] = static_cast<char>(length & 0xFF);
      header[kLengthHighOffset] = static_cast<char>(length >> 8);
      data = v.text() + std::string(1, '\0');
    } else if (v.is_number()) {
      type = kNumeric;
      // The upper limit of 244 keeps decimals + 11 within one byte. Two decimals give a width of
      // 13, none gives 10.
      const int decimals = std::clamp(v.decimals(), 0, 0xFF - 11);
      header[kLengthLowOffset] = static_cast<char>(decimals ? 10 + decimals + 1 : 10);
      header[kLengthHighOffset] = static_cast<char>(decimals);
      StoreLEDouble(v.number(), &data);
    } else if (v.is_logical()) {
      type = kLogical;
      header[kLengthLowOffset] = 1;
      data.push_back(v.logical() ? 1 : 0);
    } else if (v.is_date()) {
      type = kDate;
      StoreLEDouble(v.date().empty() ? 0 : v.date().jdn, &data);
    } else if (v.is_datetime()) {
      type = kDateTime;
      const DateTime t = v.datetime();
      // The time becomes a fraction of the day: noon, 43200000 milliseconds, adds 0.5. DateRecord
      // rounds to whole seconds, so milliseconds do not survive a round trip.
      StoreLEDouble(t.empty() ? 0 : t.jdn + t.millis / 86'400'000.0, &data);
    } else {
      return refuse(v.is_array() ? "arrays are not written" : "no value");
    }
    const std::string name = ToUpperAscii(var.name);
    // One byte of the field stays free for the NUL. A longer name is cut there and follows the
    // header in full, and the lower-case type letter tells Record to look for it.
    const bool long_name = name.size() > kNameFieldSize - 1;
    name.copy(header.data() + kNameOffset, kNameFieldSize - 1);
    header[kTypeOffset] = long_name ? static_cast<char>(type - 'A' + 'a') : type;
    header[kCodePageOffset] = static_cast<char>(kCodePage1252);
    bytes += header;
    if (long_name) {
      // Low byte first, as LoadLE16 reads it.
      bytes.push_back(static_cast<char>(name.size() & 0xFF));
      bytes.push_back(static_cast<char>(name.size() >> 8));
      bytes += name;
    }
    bytes += data;
  }
  bytes.push_back(static_cast<char>(kEndOfFile));
  *out = std::move(bytes);
  return std::nullopt;
}

MaybeError RestoreMemvarFile(const FileResolver& files, std::string_view name,
                             ProgramValues& values) {
  const std::optional<std::filesystem::path> path = files.Find(name);
  if (!path) {
    return MakeError(err::kFileDoesNotExist, "File '" + std::string(name) + "' does not exist.");
  }
  std::string bytes;
  if (MaybeError e = files.Read(path->string(), &bytes)) return e;
  std::vector<MemVar> vars;
  // Values are set only after the whole file has been decoded, so a bad file changes none of them.
  if (MaybeError e = DecodeMemvarFile(bytes, path->filename().string(), &vars)) return e;
  for (MemVar& var : vars) values.Set(var.name, std::move(var.value));
  return std::nullopt;
}

}  // namespace runtime
