#include "platform/xbase/table_text.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/runtime/calendar.h"
#include "platform/runtime/number_format.h"
#include "platform/runtime/text.h"
#include "platform/xbase/file_handle.h"

namespace xbase {

namespace {

using runtime::Value;

double ParseNumber(const std::string& text) {
  std::string t = runtime::Trim(text);
  if (t.empty()) return 0;
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  return end == t.c_str() ? 0 : v;
}

int32_t ParseDateText(const std::string& raw, const runtime::DateSettings& settings) {
  std::string t = runtime::Trim(raw);
  if (t.size() >= 8) {
    if (auto d = runtime::DtosToDate(t.substr(0, 8))) return *d;
  }
  if (auto d = runtime::ParseDate(t, settings)) return *d;
  return 0;
}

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
      if (jdn > 0 && t.size() >= 14) {
        bool digits = true;
        for (size_t i = 8; i < 14; ++i) digits = digits && t[i] >= '0' && t[i] <= '9';
        if (digits) {
          int h = std::stoi(t.substr(8, 2)), m = std::stoi(t.substr(10, 2)), s = std::stoi(t.substr(12, 2));
          if (h < 24 && m < 60 && s < 60) ms = ((h * 60 + m) * 60 + s) * 1000;
        }
      }
      return Value::OfDateTime({jdn, jdn > 0 ? ms : 0});
    }
    case 'L': {
      std::string t = runtime::Trim(raw);
      return Value::Logical(!t.empty() && (t[0] == 'T' || t[0] == 't' || t[0] == 'Y' || t[0] == 'y'));
    }
    default:
      return Value::Text(raw);
  }
}

}  // namespace

std::vector<std::string> SplitDelimitedLine(std::string_view line) {
  std::vector<std::string> out;
  size_t i = 0, n = line.size();
  for (;;) {
    while (i < n && line[i] == ' ') ++i;
    std::string value;
    if (i < n && line[i] == '"') {
      size_t start = ++i;
      size_t close = std::string_view::npos;
      for (size_t j = start; j < n; ++j) {
        if (line[j] != '"') continue;
        size_t k = j + 1;
        while (k < n && line[k] == ' ') ++k;
        if (k == n || line[k] == ',') {
          close = j;
          i = k;
          break;
        }
      }
      if (close == std::string_view::npos) {  // no closing quote: to the end
        value = std::string(line.substr(start));
        i = n;
      } else {
        value = std::string(line.substr(start, close - start));
      }
    } else {
      size_t comma = line.find(',', i);
      size_t end = comma == std::string_view::npos ? n : comma;
      value = runtime::Trim(line.substr(i, end - i));
      i = end;
    }
    out.push_back(std::move(value));
    if (i >= n) break;
    ++i;  // the comma
  }
  return out;
}

Result<uint32_t> AppendFromDelimited(WorkArea& area, const runtime::FileResolver& files,
                                     std::string_view file_name) {
  Table* table = area.table();
  if (!table)
    return Status::InvalidArgument("No table is open in work area " + std::to_string(area.number()),
                                   runtime::err::kNoTableOpen);
  std::filesystem::path path = files.PathFor(file_name);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
      return Status::NotFound("File '" + path.filename().string() + "' does not exist");
    return Status::IoError("Cannot open file '" + path.filename().string() + "'",
                           runtime::err::kFileCannotBeOpened);
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad())
    return Status::IoError("Error reading file '" + path.filename().string() + "'");
  if (size_t eof = text.find('\x1a'); eof != std::string::npos) text.resize(eof);

  std::vector<const Field*> targets;
  for (const Field& f : table->fields())
    if (!f.is_memo() && !f.is_system()) targets.push_back(&f);
  std::vector<size_t> indexes;
  for (const Field* f : targets) indexes.push_back(static_cast<size_t>(f - table->fields().data()));

  uint32_t added = 0;
  size_t pos = 0;
  std::vector<Table::Assignment> row;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    size_t end = nl == std::string::npos ? text.size() : nl;
    std::string_view line(text.data() + pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (runtime::Trim(line).empty()) continue;
    std::vector<std::string> values = SplitDelimitedLine(line);
    row.clear();
    for (size_t i = 0; i < targets.size() && i < values.size(); ++i)
      row.push_back({indexes[i], Convert(*targets[i], values[i], area.settings().date)});
    Status s = area.AppendBlank();
    if (s.ok()) s = table->Replace(row);
    if (!s.ok()) return s;
    ++added;
  }
  return added;
}

Result<uint32_t> CopyToFixedWidth(WorkArea& area, const runtime::FileResolver& files,
                                  std::string_view file_name) {
  Table* table = area.table();
  if (!table)
    return Status::InvalidArgument("No table is open in work area " + std::to_string(area.number()),
                                   runtime::err::kNoTableOpen);
  std::vector<uint8_t> out;
  uint32_t written = 0;
  Status s = area.Scan(nullptr, [&](WorkArea& a) -> Result<bool> {
    const uint8_t* rec = a.table()->record();
    for (size_t i = 0; i < table->fields().size(); ++i) {
      const Field& f = table->fields()[i];
      if (f.is_memo() || f.is_system()) continue;
      std::string text;
      switch (f.type) {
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
  s = WriteReplacing(files.PathFor(file_name), out);
  if (!s.ok()) return s;
  return written;
}

}  // namespace xbase
