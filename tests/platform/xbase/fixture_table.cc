/*
 * Reads a whole table file into memory and serves its records by number, and parses a text dump of
 * index tags and keys to compare against. The constructor checks the header and builds the field
 * list; Go then picks the record that the field methods read, with FindField giving the index that
 * RawField and FieldValue take. Unquote and Attr pull values out of the dump's lines for
 * ReadReferenceDump. RegisterDescendingHelpers adds two key functions whose results sort in
 * reverse.
 */
#include "fixture_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/runtime/calendar.h"
#include "platform/runtime/number_format.h"
#include "platform/runtime/text.h"
#include "platform/xbase/coding.h"

namespace xbase::testing {

std::filesystem::path FixtureDir() { return std::filesystem::path(MENU_FIXTURE_DIR) / "xbase"; }

FixtureTable::FixtureTable(const std::filesystem::path& dbf) {
  std::ifstream in(dbf, std::ios::binary);
  bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  auto* u = reinterpret_cast<const uint8_t*>(bytes_.data());
  // The header fields read below need the first 32 bytes. On failure the test is marked failed but
  // goes on, with a record count of 0.
  if (!in.is_open() || bytes_.size() < 32) {
    ADD_FAILURE() << "cannot read the fixture table " << dbf;
    bytes_.clear();
    return;
  }
  const uint32_t count = LoadLE32(u + 4), header = LoadLE16(u + 8), reclen = LoadLE16(u + 10);
  // The product is taken in 64 bits because it can pass 32: 70,000,000 records of 100 bytes are
  // 7,000,000,000. A wrapped product could let a truncated file through.
  if (header < 33 || reclen == 0 || header + uint64_t{count} * reclen > bytes_.size()) {
    ADD_FAILURE() << "the fixture table " << dbf << " is damaged";
    bytes_.clear();
    return;
  }
  count_ = count;
  header_ = header;
  reclen_ = reclen;
  // Byte 0 of a record is its deletion flag, so the first field starts at 1.
  int offset = 1;
  // Descriptors are 32 bytes each and end at a 0x0D byte. The bound on header_ ends the loop if
  // that byte is absent.
  for (size_t p = 32; p + 32 <= header_ && u[p] != 0x0D; p += 32) {
    F f;
    // A name has up to 11 bytes and need not end in a zero, hence the capped length.
    f.name = std::string(reinterpret_cast<const char*>(u + p), strnlen(reinterpret_cast<const char*>(u + p), 11));
    f.type = static_cast<char>(u[p + 11]);
    f.width = u[p + 16];
    f.decimals = u[p + 17];
    f.offset = offset;
    offset += f.width;
    fields_.push_back(f);
  }
}

// Record numbers start at 1. With a header of 97 bytes and records of 20, record 3 starts at 97 +
// 2 * 20 = 137. Nothing checks the range here, so current_ must lie between 1 and count_.
const char* FixtureTable::record() const { return bytes_.data() + header_ + (current_ - 1) * reclen_; }

bool FixtureTable::deleted(uint32_t recno) const { return bytes_[header_ + (recno - 1) * reclen_] == '*'; }

void FixtureTable::SetRaw(std::string_view field, std::string bytes) {
  auto f = FindField(field);
  const F& d = fields_[static_cast<size_t>(f->index)];
  // Short input is filled with blanks and long input is cut to the field's width, so the copy
  // never touches the next field. Only the copy in memory changes, not the file.
  bytes.resize(static_cast<size_t>(d.width), ' ');
  std::memcpy(bytes_.data() + header_ + (current_ - 1) * reclen_ + d.offset, bytes.data(), bytes.size());
}

std::optional<KeyField> FixtureTable::FindField(std::string_view name) const {
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (runtime::EqualsNoCase(fields_[i].name, name)) {
      return KeyField{static_cast<int>(i), fields_[i].type, fields_[i].width, fields_[i].decimals};
    }
  }
  return std::nullopt;
}

std::optional<std::string_view> FixtureTable::RawField(int index) const {
  const F& f = fields_[static_cast<size_t>(index)];
  // Other types give no raw text, and the caller has to go through FieldValue for them.
  if (f.type != 'C' && f.type != 'N' && f.type != 'D') return std::nullopt;
  // The view points into bytes_, so it must not outlive the table, and a later SetRaw on the same
  // field shows through it.
  return std::string_view(record() + f.offset, static_cast<size_t>(f.width));
}

runtime::Value FixtureTable::FieldValue(int index) const {
  const F& f = fields_[static_cast<size_t>(index)];
  std::string_view raw(record() + f.offset, static_cast<size_t>(f.width));
  auto* u = reinterpret_cast<const uint8_t*>(raw.data());
  switch (f.type) {
    // The copy gives strtod a terminator; without it, parsing could run on into the next field. A
    // blank field reads as 0.
    case 'N': return runtime::Value::Num(std::strtod(std::string(raw).c_str(), nullptr), f.decimals);
    case 'D': return runtime::Value::OfDate({runtime::DtosToDate(raw).value_or(0)});
    case 'T': return runtime::Value::OfDateTime({static_cast<int32_t>(LoadLE32(u)), static_cast<int32_t>(LoadLE32(u + 4))});
    case 'L': return runtime::Value::Logical(raw[0] == 'T' || raw[0] == 't' || raw[0] == 'Y' || raw[0] == 'y');
    default: return runtime::Value::Text(std::string(raw));
  }
}

namespace {

std::string Unquote(std::string_view q) {
  std::string out;
  for (size_t i = 1; i + 1 < q.size(); ++i) {
    if (q[i] == '\\' && q[i + 1] == 'x') {
      // The two hex digits sit at i + 2 and i + 3. Adding 3 here and 1 in the loop skips the whole
      // four-character escape.
      out += static_cast<char>(std::stoi(std::string(q.substr(i + 2, 2)), nullptr, 16));
      i += 3;
    } else if (q[i] == '\\') {
      out += q[++i];
    } else {
      out += q[i];
    }
  }
  return out;
}

// The quoted value after `name=` in a dump line.
std::string Attr(const std::string& line, const std::string& name) {
  // The leading blank keeps a name from matching the tail of a longer one. The step below then
  // skips the blank, the name and the equals sign.
  size_t p = line.find(" " + name + "=");
  if (p == std::string::npos) return "";
  p += name.size() + 2;
  if (line[p] == '"') {
    // A backslash is stepped over together with the character after it, so an escaped quote does
    // not end the value.
    size_t e = p + 1;
    while (line[e] != '"') e += line[e] == '\\' ? 2 : 1;
    return Unquote(line.substr(p, e - p + 1));
  }
  size_t e = line.find(' ', p);
  return line.substr(p, e == std::string::npos ? std::string::npos : e - p);
}

}  // namespace

std::map<std::string, std::vector<DumpTag>> ReadReferenceDump() {
  std::map<std::string, std::vector<DumpTag>> out;
  const std::filesystem::path path = FixtureDir() / "reference-dump.txt";
  std::ifstream in(path);
  if (!in) ADD_FAILURE() << "cannot read the reference dump " << path;
  std::string line, table;
  // The order of lines matters: a table line sets the table for what follows, and a key line is
  // added to a tag already read for that table. A key whose tag has not appeared is dropped.
  while (std::getline(in, line)) {
    if (line.rfind("table ", 0) == 0) {
      table = line.substr(6, line.find('.') - 6);
    } else if (line.rfind("tag ", 0) == 0) {
      std::istringstream ss(line);
      std::string word, num;
      DumpTag t;
      ss >> word >> num >> t.name;
      t.key = Attr(line, "key");
      t.for_expr = Attr(line, "for");
      t.unique = Attr(line, "unique") == "Y";
      t.descending = Attr(line, "descending") == "Y";
      // Attr returns an empty string for a missing attribute, and stoul throws on that, so each
      // tag line must have a keysize.
      t.key_size = static_cast<uint32_t>(std::stoul(Attr(line, "keysize")));
      out[table].push_back(t);
    } else if (line.rfind("key ", 0) == 0) {
      std::istringstream ss(line);
      std::string word, tag;
      ss >> word >> tag;
      uint32_t rec = static_cast<uint32_t>(std::stoul(Attr(line, "rec")));
      size_t q = line.find('"');
      for (DumpTag& t : out[table]) {
        // Unquote drops the last character it is given, so the quoted key has to end the line.
        if (t.name == tag) t.keys.emplace_back(Unquote(line.substr(q)), rec);
      }
    }
  }
  return out;
}

void RegisterDescendingHelpers(KeyFunctions* fns) {
  fns->Register("tzdesc", [](std::span<const runtime::Value> a) {
    if (a.empty() || !a[0].is_text()) return a.empty() ? runtime::Value() : a[0];
    std::string s = a[0].text();
    // Subtracting from 254 turns the order round: 'A' (65) becomes 189 and 'B' (66) becomes 188,
    // so "B" sorts before "A".
    for (char& c : s) c = static_cast<char>(254 - static_cast<unsigned char>(c));
    return runtime::Value::Text(std::move(s));
  });
  fns->Register("tzddesc", [](std::span<const runtime::Value> a) {
    constexpr int64_t kEnd = 5373120;  // Julian day of 9999-01-01
    if (a.empty()) return runtime::Value();
    if (a[0].is_date()) {
      // Later dates give smaller numbers. Day 2460370 gives 5373120 - 2460370 = 2912750, written
      // as " 2912750.000000". The fixed zeros make it 15 characters, the same layout as a
      // date-time key.
      return runtime::Value::Text(runtime::FormatNumber(static_cast<double>(kEnd - a[0].date().jdn), 8, 0) + ".000000");
    }
    if (a[0].is_datetime()) {
      // Milliseconds are dropped by the whole division. Day 2460370 at 49530123 ms counts 49530
      // seconds and gives " 2912749.426736", just below the key for that day's midnight, so later
      // times sort first.
      int64_t secs = (kEnd - a[0].datetime().jdn) * 86400 - a[0].datetime().millis / 1000;
      return runtime::Value::Text(runtime::FormatNumber(static_cast<double>(secs) / 60 / 60 / 24, 15, 6));
    }
    return a[0];
  });
}

}  // namespace xbase::testing
