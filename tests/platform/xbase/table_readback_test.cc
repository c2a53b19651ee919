// Tables this engine writes, read back by independent readers.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/runtime/calendar.h"
#include "platform/xbase/environment.h"
#include "test_dir.h"

namespace xbase {
namespace {

using runtime::Value;

// Returns what the command prints to standard output. A failure adds a line with the raw wait
// status, so on Linux exit code 1 shows as 256, and a failed start gives a text of its own; either
// way the comparison with the expected output fails.
std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return "popen failed";
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int rc = ::pclose(p);
  if (rc != 0) out += "\nexit " + std::to_string(rc);
  return out;
}

class TableReadbackTest : public TestDir {};

// Writes one table with seven field types and has two Python libraries print it. Both must give
// the same text, so a misreading shared with our own reader cannot hide.
TEST_F(TableReadbackTest, PythonReadersReadOurTablesFieldForField) {
  Environment env(files, Settings::MainDefaults());
  ASSERT_TRUE(env.Create("BACK", {{"Codigo", 'N', 6, 0},
                                  {"Nombre", 'C', 12, 0},
                                  {"Saldo", 'N', 12, 2},
                                  {"Fecha", 'D', 8, 0},
                                  {"Fechora", 'T', 8, 5},
                                  {"Activo", 'L', 1, 0},
                                  {"Notas", 'M', 40, 0}})
                  .ok());
  WorkArea& a = env.current();
  // A leap day; d + 1 in the second record must come out as 1 March.
  int32_t d = runtime::JulianDayFromYmd({2024, 2, 29});
  // 0xD1 is the single-byte form of the letter that the reader prints as the UTF-8 pair C3 91.
  // 49530123 is milliseconds since midnight: 13 h, 45 min, 30.123 s. The memo has a line break
  // inside, which must survive.
  ASSERT_TRUE(a.Insert({Value::Num(1), Value::Text("Mu\xd1oz"), Value::Num(-1500.5), Value::OfDate({d}),
                        Value::OfDateTime({d, 49530123}), Value::Logical(true),
                        Value::Text(std::string(150, 'x') + "\r\nend")})
                  .ok());
  ASSERT_TRUE(a.Insert({Value::Num(-5), Value::Text("borrado"), Value::Num(0.01),
                        Value::OfDate({d + 1}), Value::OfDateTime({d + 1, 0}),
                        Value::Logical(false), Value::Text("gone")})
                  .ok());
  ASSERT_TRUE(a.Delete().ok());
  // Values at the edge: 999999 fills the 6 columns, 999999999.99 the 12, and 86399000 ms is the
  // last whole second of the day.
  ASSERT_TRUE(a.Insert({Value::Num(999999), Value::Text("ultimo"), Value::Num(999999999.99),
                        Value::OfDate({runtime::JulianDayFromYmd({1999, 12, 31})}),
                        Value::OfDateTime({runtime::JulianDayFromYmd({1999, 12, 31}), 86399000}),
                        Value::Logical(false), Value::Text("m")})
                  .ok());
  ASSERT_TRUE(env.CloseAll().ok());

  // Live records come first, marked L, then the deleted one, marked D, although it was inserted
  // second.
  const std::string expected =
      "L 1.0000|Mu\xc3\x91oz|-1500.5000|2024-02-29|2024-02-29 13:45:30.123|T|" +
      std::string(150, 'x') + "\r\nend\n"
      "L 999999.0000|ultimo|999999999.9900|1999-12-31|1999-12-31 23:59:59.000|F|m\n"
      "D -5.0000|borrado|0.0100|2024-03-01|2024-03-01 00:00:00.000|F|gone\n";
  std::string script = std::string(MENU_SOURCE_DIR) + "/tests/platform/xbase/read_table.py";
  for (const char* reader : {"dbfread", "dbf"}) {
    EXPECT_EQ(RunCommand("/usr/bin/python3 " + script + " " + reader + " " + (dir / "BACK.DBF").string()),
              expected)
        << reader;
  }
}

TEST_F(TableReadbackTest, ReadsAndUpdatesTablesOfOtherWriters) {
  std::string script = std::string(MENU_SOURCE_DIR) + "/tests/platform/xbase/write_tables.py";
  // The script prints nothing when it succeeds, so any output, the exit line included, stops the
  // test here.
  ASSERT_EQ(RunCommand("/usr/bin/python3 " + script + " " + dir.string()), "");
  for (const char* name : {"T_DB3", "T_FP", "T_VFP"}) {
    SCOPED_TRACE(name);
    {
      Environment env(files, Settings::MainDefaults());
      ASSERT_TRUE(env.Use(name).ok());
      WorkArea& a = env.current();
      ASSERT_EQ(a.record_count(), 3u);
      EXPECT_EQ(a.Get("code")->text(), "A1    ");
      EXPECT_EQ(a.Get("qty")->number(), 12.5);
      EXPECT_EQ(a.Get("born")->date().jdn, runtime::JulianDayFromYmd({2024, 2, 29}));
      EXPECT_TRUE(a.Get("ok")->logical());
      std::string first;
      // 60 times 11 characters makes 660, more than a 512-byte block holds.
      for (int i = 0; i < 60; ++i) first += "first memo ";
      EXPECT_EQ(a.Get("notes")->text(), first);
      // Skip lands on the deleted record, so these settings do not hide it.
      ASSERT_TRUE(a.Skip().ok());
      EXPECT_TRUE(a.deleted());
      EXPECT_EQ(a.Get("notes")->text(), "");
      EXPECT_TRUE(a.Get("born")->date().empty());
      ASSERT_TRUE(a.Skip().ok());
      EXPECT_EQ(a.Get("notes")->text(), "third");
      // Written back in the table's own memo form.
      ASSERT_TRUE(a.Replace("notes", Value::Text("rewritten")).ok());
      // Drops the deleted record 2; the exact match on the remaining output below shows that just
      // A1 and C3 are left.
      ASSERT_TRUE(a.Pack().ok());
      ASSERT_TRUE(env.CloseAll().ok());
    }
    std::string path = (dir / (std::string(name) + ".DBF")).string();
    std::string got = RunCommand("/usr/bin/python3 " +
                                 std::string(MENU_SOURCE_DIR) + "/tests/platform/xbase/read_table.py dbf " + path);
    // The first memo has no line break, so the first newline ends record 1.
    size_t memo_end = got.find('\n');
    ASSERT_NE(memo_end, std::string::npos) << got;
    EXPECT_EQ(got.substr(memo_end + 1), "L C3|0.2500|1999-12-31|T|rewritten\n");
    // The 26 characters reach up to the memo: 5 for the mark and code, 8 for the number, 11 for
    // the date and 2 for the logical, bars included.
    EXPECT_EQ(got.substr(0, 26), "L A1|12.5000|2024-02-29|T|");
  }
}

}  // namespace
}  // namespace xbase
