// Reads the tables another engine wrote and compares every header fact,
// field, record (raw bytes and values), deleted flag and memo with the
// reference dump.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/runtime/calendar.h"
#include "platform/runtime/number_format.h"
#include "platform/runtime/text.h"
#include "platform/xbase/dbf_format.h"
#include "platform/xbase/table.h"

namespace xbase {
namespace {

std::filesystem::path Fixtures() { return std::filesystem::path(MENU_FIXTURE_DIR) / "xbase"; }

// Takes the key=value words of a line and skips the others, such as the leading word. It splits at
// blanks, so rec lines, whose texts may hold blanks, go through RecordValues instead. A fact that
// is absent reads as an empty string through operator[], and std::stoi or std::stoul then throws,
// which fails the test.
std::map<std::string, std::string> Facts(const std::string& line) {
  std::map<std::string, std::string> out;
  std::istringstream in(line);
  std::string word;
  while (in >> word) {
    size_t eq = word.find('=');
    if (eq != std::string::npos) out[word.substr(0, eq)] = word.substr(eq + 1);
  }
  return out;
}

std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // Four characters are needed: \x41B gives AB. A backslash without them, also one cut short at
    // the end, is copied as it is.
    if (s[i] == '\\' && i + 3 < s.size() + 0 && s[i + 1] == 'x') {
      out.push_back(static_cast<char>(std::stoi(s.substr(i + 2, 2), nullptr, 16)));
      i += 3;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

// `rec` line values: NAME="text" or NAME=len:"text", in field order.
std::vector<std::pair<std::string, std::string>> RecordValues(const std::string& line) {
  std::vector<std::pair<std::string, std::string>> out;
  // " del=" is 5 characters; the flag and the blank after it make 7, which is where the first name
  // starts.
  size_t pos = line.find(" del=") + 7;
  while (pos < line.size()) {
    while (pos < line.size() && line[pos] == ' ') ++pos;
    size_t eq = line.find('=', pos);
    if (eq == std::string::npos) break;
    std::string name = line.substr(pos, eq - pos);
    // Going from = to the next quote also passes over the length in NAME=len:"text", which is not
    // used.
    size_t open = line.find('"', eq);
    size_t close = line.find('"', open + 1);
    // Unescaped only after the closing quote has been found, so a quote inside a text has to be
    // written as \x22 in the dump.
    out.push_back({name, Unescape(line.substr(open + 1, close - open - 1))});
    pos = close + 1;
  }
  return out;
}

std::string Hex(const uint8_t* p, size_t n) {
  std::string out;
  char b[3];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02x", p[i]);
    out += b;
  }
  return out;
}

// Brings a value into the dump's spelling for its type. Numbers are formatted with the field's own
// width and decimals, and a time gets its milliseconds added as three digits, so 30,600,005 ms
// ends in 005. An empty time is an empty text.
std::string Shown(const Field& f, const runtime::Value& v) {
  switch (f.type) {
    case 'N': return runtime::FormatNumber(v.number(), f.width, f.decimals);
    case 'D': return runtime::DateToDtos(v.date().jdn);
    case 'L': return v.logical() ? "T" : "F";
    case 'T': {
      if (v.datetime().empty()) return "";
      char ms[8];
      std::snprintf(ms, sizeof ms, "%03d", v.datetime().millis % 1000);
      return runtime::DateTimeToTtos(v.datetime().jdn, v.datetime().millis) + ms;
    }
    default: return v.text();
  }
}

// The dump is read in order, and table is the state between its lines: a table line opens one, the
// lines after it are checked against it, and an end line closes it. A rec line also moves to its
// record, which the raw line after it then relies on.
TEST(TableFixtureTest, ReadsTheReferenceTablesExactly) {
  std::ifstream dump(Fixtures() / "reference-dump.txt");
  ASSERT_TRUE(dump) << "reference dump missing";
  runtime::FileResolver files(Fixtures());
  std::unique_ptr<Table> table;
  std::string line;
  int tables = 0, records = 0;
  while (std::getline(dump, line)) {
    if (line.rfind("table ", 0) == 0) {
      OpenOptions o;
      o.read_only = true;
      o.mode = OpenMode::kShared;
      auto t = Table::Open(files, line.substr(6), o);
      ASSERT_TRUE(t.ok()) << t.status().message();
      table = std::move(*t);
      ++tables;
    } else if (line.rfind("header ", 0) == 0) {
      auto f = Facts(line);
      EXPECT_EQ(table->header().version, std::stoi(f["type"], nullptr, 16));
      EXPECT_EQ(table->record_count(), std::stoul(f["records"]));
      EXPECT_EQ(table->header().header_length, std::stoul(f["header_len"]));
      EXPECT_EQ(table->record_length(), std::stoul(f["record_len"]));
      EXPECT_EQ(table->header().flags, std::stoi(f["flags"], nullptr, 16));
      EXPECT_EQ(table->header().code_page, std::stoi(f["codepage"], nullptr, 16));
    } else if (line.rfind("field ", 0) == 0) {
      std::istringstream in(line);
      std::string word, name, type;
      size_t n;
      in >> word >> n >> name >> type;
      auto f = Facts(line);
      // n counts from 1, so the field is at n - 1; an n past the list stops the test before the
      // index is used.
      ASSERT_LE(n, table->fields().size());
      const Field& fd = table->fields()[n - 1];
      EXPECT_EQ(fd.name, name);
      EXPECT_EQ(std::string(1, fd.type), type);
      EXPECT_EQ(fd.width, std::stoi(f["len"]));
      EXPECT_EQ(fd.decimals, std::stoi(f["dec"]));
      EXPECT_EQ(fd.offset, std::stoul(f["offset"]));
      EXPECT_EQ(fd.flags, std::stoi(f["flags"], nullptr, 16));
      EXPECT_EQ(table->FieldIndex(runtime::ToLowerAscii(name)), int(n - 1));
    } else if (line.rfind("memo ", 0) == 0) {
      auto f = Facts(line);
      ASSERT_NE(table->memo(), nullptr);
      EXPECT_EQ(table->memo()->next_free(), std::stoul(f["next_block"]));
      EXPECT_EQ(table->memo()->block_size(), std::stoul(f["block_size"]));
    } else if (line.rfind("rec ", 0) == 0) {
      uint32_t recno = std::stoul(line.substr(4));
      ASSERT_TRUE(table->Go(recno).ok());
      EXPECT_EQ(table->deleted(), line.find(" del=Y ") != std::string::npos) << line;
      auto values = RecordValues(line);
      ASSERT_EQ(values.size(), table->fields().size());
      for (size_t i = 0; i < values.size(); ++i) {
        const Field& fd = table->fields()[i];
        ASSERT_EQ(fd.name, values[i].first);
        Result<runtime::Value> v = table->Get(i);
        ASSERT_TRUE(v.ok()) << v.status().message();
        EXPECT_EQ(Shown(fd, *v), values[i].second) << table->name() << " rec " << recno << " " << fd.name;
      }
      ++records;
    } else if (line.rfind("raw ", 0) == 0) {
      std::istringstream in(line);
      std::string word, hex;
      uint32_t recno;
      in >> word >> recno >> hex;
      ASSERT_EQ(table->recno(), recno);
      // Catches bytes that decode to the same value but are stored differently, such as a number
      // with a leading zero.
      EXPECT_EQ(Hex(table->record(), table->record_length()), hex);
    } else if (line.rfind("end ", 0) == 0) {
      ASSERT_TRUE(table->Close().ok());
    }
  }
  // Fixed totals, because an empty or shortened dump would otherwise pass with fewer checks or
  // none.
  EXPECT_EQ(tables, 3);
  EXPECT_EQ(records, 2512);
}

}  // namespace
}  // namespace xbase
