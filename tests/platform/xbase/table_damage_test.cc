/*
 * Damages a small table that was written correctly and checks how opening or reading it then
 * fails. The fixture writes a DBF with three memo records afresh for every test and keeps its
 * bytes; a test changes a copy, puts it in place of the file and opens it through Table or
 * Environment. The failure must carry the right kind of error and, in most checks, the name of the
 * file at fault. Several tests also make sure that the attempt left the file on disk unchanged.
 */
#include <gtest/gtest.h>

#include "platform/xbase/environment.h"
#include "platform/xbase/table.h"
#include "test_dir.h"

namespace xbase {
namespace {

using runtime::Value;

constexpr size_t kHeaderLength = 32 + 2 * 32 + 1 + 263;  // two fields

class TableDamageTest : public TestDir {
 protected:
  void SetUp() override {
    TestDir::SetUp();
    auto t = Table::Create(files, "GOOD", {{"Name", 'C', 5, 0}, {"Memo", 'M', 4, 0}});
    ASSERT_TRUE(t.ok());
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE((*t)->AppendBlank().ok());
      ASSERT_TRUE((*t)->Replace(1, Value::Text("memo " + std::to_string(i))).ok());
    }
    ASSERT_TRUE((*t)->Close().ok());
    good = Read("GOOD.DBF");
  }
  Status OpenStatus() {
    OpenOptions o;
    auto t = Table::Open(files, "GOOD", o);
    return t.ok() ? Status::OK() : t.status();
  }
  std::string good;
};

TEST_F(TableDamageTest, DamagedHeadersAreCorruptionAndStayUnchanged) {
  // The good header says 3 records, header length 360 and record length 1 + 5 + 4 = 10, low byte
  // first. So a count of 4 is one record too many, a header length less 32 is 328, and a record
  // length of 6 has no room for both fields. Cutting 4 bytes takes the end byte and 3 bytes of the
  // last record.
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
  } cases[] = {
      {"empty file", [](std::string& b) { b.clear(); }},
      {"truncated header", [](std::string& b) { b.resize(20); }},
      {"header cut before the terminator", [](std::string& b) { b.resize(80); }},
      {"unknown version", [](std::string& b) { b[0] = 0x77; }},
      {"header length past the file", [](std::string& b) { b[8] = '\xff'; b[9] = '\x7f'; }},
      {"header length too small", [](std::string& b) { b[8] = 10; b[9] = 0; }},
      // Records would be read at the wrong offset: a byte on, a field back.
      {"header length one past the field list", [](std::string& b) { b[8] += 1; }},
      {"header length a descriptor short", [](std::string& b) { b[8] -= 32; }},
      {"record length longer than the fields", [](std::string& b) { b[10] += 1; }},
      {"record count past the file", [](std::string& b) { b[4] = 4; }},
      {"huge record count", [](std::string& b) { b[7] = '\x7f'; }},
      {"fields overrun the record", [](std::string& b) { b[10] = 6; }},
      {"zero record length", [](std::string& b) { b[10] = 0; b[11] = 0; }},
      {"zero field width", [](std::string& b) { b[32 + 16] = 0; }},
      {"unknown field type", [](std::string& b) { b[32 + 11] = 'Z'; }},
      {"no terminator", [](std::string& b) { b[32 + 64] = 'X'; }},
      {"records cut short", [](std::string& b) { b.resize(b.size() - 4); }},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    c.damage(bytes);
    Write("GOOD.DBF", bytes);
    Status s = OpenStatus();
    EXPECT_TRUE(s.IsCorruption()) << c.what << ": " << s.message();
    EXPECT_EQ(s.error_number(), runtime::err::kTableCorrupt) << c.what;
    EXPECT_NE(s.message().find("GOOD.DBF"), std::string::npos) << c.what;
    EXPECT_EQ(Read("GOOD.DBF"), bytes) << c.what;
  }
  // The undamaged bytes open again, so no failed open has left the table held.
  Write("GOOD.DBF", good);
  EXPECT_TRUE(OpenStatus().ok());
}

TEST_F(TableDamageTest, DamagedMemosAreCorruptionWhenRead) {
  struct Case {
    const char* what;
    uint32_t block;  // stored in record 2's memo field
  } cases[] = {{"pointer past the end", 4000}, {"pointer into the header", 3}};
  for (const Case& c : cases) {
    std::string bytes = good;
    // 360 + 10 + 1 + 5 = 376: past the header, record 1, the deleted flag and Name. The pointer
    // goes in low byte first.
    size_t at = kHeaderLength + 10 + 1 + 5;  // record 2, field 2
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(c.block >> (8 * i));
    Write("GOOD.DBF", bytes);
    OpenOptions o;
    auto t = Table::Open(files, "GOOD", o);
    // The header is sound, so the open succeeds; a bad memo pointer only shows when its record's
    // memo is read.
    ASSERT_TRUE(t.ok()) << c.what;
    ASSERT_TRUE((*t)->Go(1).ok());
    EXPECT_EQ((*t)->Get("memo")->text(), "memo 0");
    ASSERT_TRUE((*t)->Go(2).ok());
    auto v = (*t)->Get("memo");
    ASSERT_FALSE(v.ok()) << c.what;
    EXPECT_EQ(v.status().error_number(), runtime::err::kTableCorrupt);
    EXPECT_NE(v.status().message().find("GOOD.FPT"), std::string::npos);
  }
  // A length that runs past the end of the memo file.
  Write("GOOD.DBF", good);
  std::string fpt = Read("GOOD.FPT");
  // The first memo is in block 8, at byte 512 with blocks of 64. Byte 4 of a block is the high
  // byte of the length, so the length grows from 6 to 0x10000006.
  fpt[8 * 64 + 4] = 0x10;
  Write("GOOD.FPT", fpt);
  OpenOptions o;
  auto t = Table::Open(files, "GOOD", o);
  ASSERT_TRUE(t.ok());
  ASSERT_TRUE((*t)->Go(1).ok());
  EXPECT_TRUE((*t)->Get("memo").status().IsCorruption());
  ASSERT_TRUE((*t)->Close().ok());
  EXPECT_EQ(Read("GOOD.FPT"), fpt);
}

TEST_F(TableDamageTest, MissingOrBrokenMemoFileFailsTheOpen) {
  std::string fpt = Read("GOOD.FPT");
  std::filesystem::remove(dir / "GOOD.FPT");
  Status s = OpenStatus();
  EXPECT_EQ(s.error_number(), runtime::err::kMemoFileInvalid);
  EXPECT_NE(s.message().find("GOOD.FPT"), std::string::npos);
  fpt[6] = fpt[7] = 0;  // block size 0
  Write("GOOD.FPT", fpt);
  // A memo file that is there but has an unusable block size counts as corruption, unlike the
  // missing one above.
  EXPECT_TRUE(OpenStatus().IsCorruption());
  // The table is still closed and free: a fixed memo file opens.
  fpt[7] = 64;
  Write("GOOD.FPT", fpt);
  EXPECT_TRUE(OpenStatus().ok());
}

TEST_F(TableDamageTest, MissingStructuralIndexIs1707UnlessAskedToIgnoreIt) {
  std::string bytes = good;
  // Bit 0x01 says that a structural index belongs to the table, bit 0x02 that it has memos; no
  // GOOD.CDX was made.
  bytes[28] = 0x03;
  Write("GOOD.DBF", bytes);
  Environment env(files, Settings::MainDefaults());
  Status s = env.Use("good");
  EXPECT_TRUE(s.IsIndexMissing());
  EXPECT_EQ(s.error_number(), runtime::err::kStructuralIndexMissing);
  EXPECT_NE(s.message().find("GOOD.CDX"), std::string::npos);
  EXPECT_FALSE(env.Used("good"));
  UseOptions ignore;
  ignore.ignore_missing_index = true;
  ASSERT_TRUE(env.Use("good", ignore).ok());
  EXPECT_EQ(env.current().record_count(), 3u);
  EXPECT_EQ(env.current().table()->index_set(), nullptr);
  ASSERT_TRUE(env.CloseAll().ok());
  // The retry of an open that met 1707 opens the table without the index,
  // as the error handler's retry expects; the open after it meets 1707
  // again, so no retry loop can go on for ever.
  EXPECT_TRUE(env.Use("good").IsIndexMissing());
  // The other spelling still counts as the retry, so it goes by the table and not by the name as
  // typed.
  ASSERT_TRUE(env.Use("GOOD.DBF").ok());
  EXPECT_EQ(env.current().table()->index_set(), nullptr);
  ASSERT_TRUE(env.CloseAll().ok());
  EXPECT_TRUE(env.Use("good").IsIndexMissing());
  // The header keeps its flag: only the index layer changes it.
  EXPECT_EQ(Read("GOOD.DBF")[28], 0x03);
}

TEST_F(TableDamageTest, ReadsTablesOfOtherWritersLeniently) {
  // A python3-dbf style table: memo fields but byte 28 = 0, no end byte.
  std::string bytes = good.substr(0, good.size() - 1);
  // Without the memo bit, the memo file has to be opened on account of the M field.
  bytes[28] = 0;
  Write("GOOD.DBF", bytes);
  OpenOptions o;
  auto t = Table::Open(files, "good", o);
  ASSERT_TRUE(t.ok()) << t.status().message();
  ASSERT_TRUE((*t)->Go(3).ok());
  EXPECT_EQ((*t)->Get("memo")->text(), "memo 2");
}

}  // namespace
}  // namespace xbase
