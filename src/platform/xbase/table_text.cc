/*
 * Loads delimited text into table records, checks such text without changing the table, and writes
 * records out as fixed-width text. Loading and checking share one path: the file is read up to its
 * end mark, cut into lines, split into values and matched in order with the fields that are
 * neither memo nor system. Loading is lenient and turns unreadable values into empty ones, while
 * checking stops at the first problem and names its line, so a caller who wants strictness checks
 * first. Export gathers its whole output in memory and writes it once the scan has succeeded.
 */
#include "platform/xbase/table_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/calendar.h"
#include "platform/runtime/number_format.h"
#include "platform/runtime/text.h"
#include "platform/xbase/file_handle.h"

namespace xbase {

namespace {

using runtime::Value;

// Takes the number at the start and ignores what follows: "12abc" gives 12 and "abc" gives 0.
double ParseNumber(const std::string& text) {
  std::string t = runtime::Trim(text);
  if (t.empty()) return 0;
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  // "nan", "inf" and numbers beyond a double are no number.
  return end == t.c_str() || !std::isfinite(v) ? 0 : v;
}

// Tries the first eight characters as a packed date such as 20240131, so a longer date-time text
// gives its date too. Only then is the whole text read by the date settings. 0 means no date.
int32_t ParseDateText(const std::string& raw, const runtime::DateSettings& settings) {
  std::string t = runtime::Trim(raw);
  if (t.size() >= 8) {
    if (auto d = runtime::DtosToDate(t.substr(0, 8))) return *d;
  }
  if (auto d = runtime::ParseDate(t, settings)) return *d;
  return 0;
}

// Has no way to fail: text that can't be read becomes 0, an empty date or false, and other types
// keep the text untrimmed.
Value Convert(const Field& f, const std::string& raw, const runtime::DateSettings& settings) {
  switch (f.type) {
    case 'N': case 'F': case 'I': case 'Y': case 'B':
      return Value::Num(ParseNumber(raw), f.decimals);
    case 'D':
      return Value::OfDate({ParseDateText(raw, settings)});
    case 'T': {
      std::string t = runtime::Trim(raw);
      int32_t jdn = ParseDateText(t, settings);
      int32_t ms = 0;
      // A time is read only from six digits right after a packed date. "20240131123005" gives
      // 12:30:05, which is ((12 * 60 + 30) * 60 + 5) * 1000 = 45005000 ms. In other cases the time
      // stays at midnight.
      if (jdn > 0 && t.size() >= 14) {
        bool digits = true;
        for (size_t i = 8; i < 14; ++i) digits = digits && t[i] >= '0' && t[i] <= '9';
        // std::stoi throws on text that isn't a number, so the digits are checked first.
        if (digits) {
          int h = std::stoi(t.substr(8, 2)), m = std::stoi(t.substr(10, 2)), s = std::stoi(t.substr(12, 2));
          if (h < 24 && m < 60 && s < 60) ms = ((h * 60 + m) * 60 + s) * 1000;
        }
      }
      return Value::OfDateTime({jdn, jdn > 0 ? ms : 0});
    }
    case 'L': {
      std::string t = runtime::Trim(raw);
      // The first letter decides, so "Yes" and "true" are true and empty text is false.
      return Value::Logical(!t.empty() && (t[0] == 'T' || t[0] == 't' || t[0] == 'Y' || t[0] == 'y'));
    }
    default:
      return Value::Text(raw);
  }
}

}  // namespace

// Gives at least one value, even for an empty line, and a comma at the end adds an empty one: "a,"
// has two values. Commas inside quotes belong to the text.
std::vector<DelimitedValue> ParseDelimitedLine(std::string_view line) {
  std::vector<DelimitedValue> out;
  size_t i = 0, n = line.size();
  for (;;) {
    while (i < n && line[i] == ' ') ++i;
    DelimitedValue value;
    if (i < n && line[i] == '"') {
      value.quoted = true;
      size_t start = ++i;
      size_t close = std::string_view::npos;
      for (size_t j = start; j < n; ++j) {
        if (line[j] != '"') continue;
        size_t k = j + 1;
        while (k < n && line[k] == ' ') ++k;
        // A quote closes the value only when a comma or the end of the line follows, spaces aside.
        // Thus "5" pipe",2 gives the text 5" pipe and then 2, and a doubled quote stays doubled.
        if (k == n || line[k] == ',') {
          close = j;
          i = k;
          break;
        }
      }
      if (close == std::string_view::npos) {  // no closing quote: to the end
        value.text = std::string(line.substr(start));
        // The text is still returned; CheckDelimited uses this mark to refuse the line, while the
        // append takes the value as it is.
        value.closed = false;
        i = n;
      } else {
        value.text = std::string(line.substr(start, close - start));
      }
    } else {
      size_t comma = line.find(',', i);
      size_t end = comma == std::string_view::npos ? n : comma;
      // Text without quotes loses its outer blanks, whereas quoted text keeps them.
      value.text = runtime::Trim(line.substr(i, end - i));
      i = end;
    }
    out.push_back(std::move(value));
    // Here i is at the end or on a comma. Leaving before stepping over the comma is what lets a
    // final comma produce one more, empty value.
    if (i >= n) break;
    ++i;  // the comma
  }
  return out;
}

// For callers that need only the texts; whether a value was quoted or closed is dropped.
std::vector<std::string> SplitDelimitedLine(std::string_view line) {
  std::vector<std::string> out;
  for (DelimitedValue& v : ParseDelimitedLine(line)) out.push_back(std::move(v.text));
  return out;
}

namespace {

Status NoTable(const WorkArea& area) {
  return Status::InvalidArgument("No table is open in work area " + std::to_string(area.number()),
                                 runtime::err::kNoTableOpen);
}

// The whole file, up to a 0x1A byte.
Result<std::string> ReadDelimitedFile(const runtime::FileResolver& files,
                                      std::string_view file_name) {
  // Looked up first so that a missing file is reported as not found, apart from a failure to read.
  if (!files.Find(file_name)) {
    return Status::NotFound("File '" + files.PathFor(file_name).filename().string() +
                            "' does not exist");
  }
  std::string text;
  if (runtime::MaybeError e = files.Read(file_name, &text)) {
    return Status::IoError(e->message, e->number);
  }
  if (size_t eof = text.find('\x1a'); eof != std::string::npos) text.resize(eof);
  return text;
}

// Runs `body` on every line (without its LF or CR LF) with its number from
// 1; stops at the first failure.
Status ForEachLine(const std::string& text,
                   const std::function<Status(std::string_view, size_t)>& body) {
  // The line given to body is a view into text, good only while text lives. Empty lines are passed
  // on too, which keeps the numbers in step with the file. "a\n" is one line, not two.
  size_t pos = 0;
  size_t number = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    size_t end = nl == std::string::npos ? text.size() : nl;
    std::string_view line(text.data() + pos, end - pos);
    pos = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (Status s = body(line, number); !s.ok()) return s;
  }
  return Status::OK();
}

// The fields a delimited line fills, in order.
std::vector<size_t> TargetFields(const Table& table) {
  // Holds indexes into table.fields(), not positions in the line: if field 1 is a memo, the list
  // starts 0, 2 and the second value goes to field 2. Append and check both use this list, so they
  // pair values with fields alike.
  std::vector<size_t> targets;
  for (size_t i = 0; i < table.fields().size(); ++i) {
    const Field& f = table.fields()[i];
    if (!f.is_memo() && !f.is_system()) targets.push_back(i);
  }
  return targets;
}

// Stricter than ParseNumber: "-1.5", ".5" and "5." pass, but "1e3", "12abc" and a lone "." don't.
bool IsDecimalNumber(std::string_view t) {
  size_t i = 0;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
  size_t digits = 0;
  bool point = false;
  for (; i < t.size(); ++i) {
    if (t[i] >= '0' && t[i] <= '9') ++digits;
    else if (t[i] == '.' && !point) point = true;
    else return false;
  }
  return digits > 0;
}

// Why `raw` does not fit field `f`; "" when it does.
std::string Misfit(const Field& f, const std::string& raw, const runtime::DateSettings& dates) {
  // The answer is the end of a sentence that CheckDelimited starts with "value 2 ", so each text
  // begins with a verb.
  const std::string t = runtime::Trim(raw);
  switch (f.type) {
    case 'C':
      // Counts the bytes before trimming, so blanks at the end count towards the width.
      if (raw.size() > static_cast<size_t>(f.width))
        return "is " + std::to_string(raw.size()) + " characters long, more than the " +
               std::to_string(f.width) + " of field " + f.name;
      return "";
    case 'N': case 'F': case 'I': case 'Y': case 'B': {
      if (t.empty()) return "";
      if (!IsDecimalNumber(t)) return "is not a number for field " + f.name;
      // Only N and F are also measured against the width and decimals of the field; the other
      // number types need only be a number.
      if (f.type == 'N' || f.type == 'F') {
        if (!runtime::NumberFits(ParseNumber(t), f.width, f.decimals))
          return "does not fit the " + std::to_string(f.width) + " characters of field " + f.name;
      }
      return "";
    }
    case 'L': {
      std::string l = runtime::ToUpperAscii(t);
      if (l.size() == 3 && l.front() == '.' && l.back() == '.') l = l.substr(1, 1);
      if (l.empty() || l == "T" || l == "F" || l == "Y" || l == "N") return "";
      return "is not a logical value for field " + f.name;
    }
    case 'D': case 'T':
      // Empty text is a valid empty date, so it is let through before 0 is taken to mean
      // unreadable.
      if (t.empty() || ParseDateText(t, dates) > 0) return "";
      return "is not a date for field " + f.name;
    default:
      return "";
  }
}

}  // namespace

// Returns the number of records added. A failure stops at that line and gives the status instead
// of the count; records from earlier lines stay in the table.
Result<uint32_t> AppendFromDelimited(WorkArea& area, const runtime::FileResolver& files,
                                     std::string_view file_name) {
  Table* table = area.table();
  if (!table) return NoTable(area);
  Result<std::string> text = ReadDelimitedFile(files, file_name);
  if (!text.ok()) return text.status();
  const std::vector<size_t> targets = TargetFields(*table);

  uint32_t added = 0;
  std::vector<Table::Assignment> row;
  Status s = ForEachLine(*text, [&](std::string_view line, size_t) -> Status {
    // Blank lines add no record.
    if (runtime::Trim(line).empty()) return Status::OK();
    std::vector<std::string> values = SplitDelimitedLine(line);
    row.clear();
    // Stops at the shorter list: with three fields and two values the third field stays blank, and
    // values beyond the last field are ignored.
    for (size_t i = 0; i < targets.size() && i < values.size(); ++i)
      row.push_back({targets[i], Convert(table->fields()[targets[i]], values[i], area.settings().date)});
    Status appended = area.AppendBlank();
    // Replace works on the current record, which is the blank one just appended, so the order
    // can't be swapped.
    if (appended.ok()) appended = table->Replace(row);
    if (appended.ok()) ++added;
    return appended;
  });
  if (!s.ok()) return s;
  return added;
}

// Reads the file and the field list but changes neither the table nor its position. The first
// problem ends the check.
Status CheckDelimited(const WorkArea& area, const runtime::FileResolver& files,
                      std::string_view file_name) {
  const Table* table = area.table();
  if (!table) return NoTable(area);
  Result<std::string> text = ReadDelimitedFile(files, file_name);
  if (!text.ok()) return text.status();
  const std::vector<size_t> targets = TargetFields(*table);
  const std::string shown = files.PathFor(file_name).filename().string();
  return ForEachLine(*text, [&](std::string_view line, size_t number) -> Status {
    auto damaged = [&](const std::string& why) {
      return Status::Corruption("File '" + shown + "', line " + std::to_string(number) + ": " + why);
    };
    for (const char c : line) {
      const auto b = static_cast<unsigned char>(c);
      // The unsigned byte matters: where char is signed, a letter from 0x80 up would be negative
      // and fall below 0x20. Such letters pass, as does a tab, but a CR inside a line is refused.
      if ((b < 0x20 && c != '\t') || b == 0x7F) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", b);
        return damaged(std::string("holds the byte ") + hex + ", which is not text");
      }
    }
    if (runtime::Trim(line).empty()) return Status::OK();
    const std::vector<DelimitedValue> values = ParseDelimitedLine(line);
    // Fewer values than fields are fine. This test also keeps targets[i] in range in the loop
    // below.
    if (values.size() > targets.size())
      return damaged("has " + std::to_string(values.size()) + " values, more than the " +
                     std::to_string(targets.size()) + " fields of the table");
    for (size_t i = 0; i < values.size(); ++i) {
      if (!values[i].closed) return damaged("value " + std::to_string(i + 1) + " has no closing quote");
      const std::string why =
          Misfit(table->fields()[targets[i]], values[i].text, area.settings().date);
      if (!why.empty()) return damaged("value " + std::to_string(i + 1) + " " + why);
    }
    return Status::OK();
  });
}

// Writes each scanned record as one line without separators, leaving out memo and system fields,
// and returns the number of lines.
Result<uint32_t> CopyToFixedWidth(WorkArea& area, const runtime::FileResolver& files,
                                  std::string_view file_name) {
  Table* table = area.table();
  if (!table) return NoTable(area);
  std::vector<uint8_t> out;
  uint32_t written = 0;
  Status s = area.Scan(nullptr, [&](WorkArea& a) -> Result<bool> {
    const uint8_t* rec = a.table()->record();
    for (size_t i = 0; i < table->fields().size(); ++i) {
      const Field& f = table->fields()[i];
      if (f.is_memo() || f.is_system()) continue;
      std::string text;
      switch (f.type) {
        // These types are stored as text of a fixed width, so their bytes are copied as they are.
        // The continue goes on to the next field, past the insert below the switch.
        case 'C': case 'N': case 'F': case 'D': case 'L':
          out.insert(out.end(), rec + f.offset, rec + f.offset + f.width);
          continue;
        case 'T': {
          Result<Value> v = a.Get(i);
          if (!v.ok()) return v.status();
          text = runtime::DateTimeToTtos(v->datetime().jdn, v->datetime().millis);
          break;
        }
        default: {
          Result<Value> v = a.Get(i);
          if (!v.ok()) return v.status();
          // Binary numbers are padded to a fixed width to keep the columns aligned: 11 is enough
          // for the longest 32-bit integer, -2147483648, and the rest get 20.
          text = v->is_number() ? runtime::FormatNumber(v->number(), f.type == 'I' ? 11 : 20,
                                                        f.type == 'I' ? 0 : v->decimals())
                                : v->text();
        }
      }
      out.insert(out.end(), text.begin(), text.end());
    }
    out.push_back('\r');
    out.push_back('\n');
    ++written;
    return true;
  });
  if (!s.ok()) return s;
  // Nothing is written until the scan has succeeded, so a failed scan leaves an existing file as
  // it was.
  s = WriteReplacing(files.PathFor(file_name), out);
  if (!s.ok()) return s;
  return written;
}

}  // namespace xbase
