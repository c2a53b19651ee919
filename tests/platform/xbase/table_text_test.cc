/*
 * Checks the passage between tables and outside forms: delimited text into a table, a check of
 * such text beforehand, and records out to fixed-width text, a cursor or an array. Each test
 * starts from an empty table with one field of each type, opened in the current work area.
 * Appending is lenient and cuts or blanks what does not fit, while the check refuses the same
 * input with its line and value. The results are compared byte by byte, and the memo field takes
 * no value from the text and gives none to the copies.
 */
#include "platform/xbase/table_text.h"

#include <gtest/gtest.h>

#include "platform/runtime/calendar.h"
#include "platform/xbase/environment.h"
#include "test_dir.h"

namespace xbase {
namespace {

using runtime::Value;

class TableTextTest : public TestDir {
 protected:
  void SetUp() override {
    // The base class goes first, as the environment works on its files.
    TestDir::SetUp();
    env = Environment::Main(files);
    ASSERT_TRUE(env->Create("MENU.DBM", {{"tz_user", 'C', 6, 0},
                                         {"tz_gr_x", 'N', 4, 0},
                                         {"Importe", 'N', 8, 2},
                                         {"Fecha", 'D', 8, 0},
                                         {"Momento", 'T', 8, 0},
                                         {"tz_gr_vis", 'L', 1, 0},
                                         {"Notas", 'M', 10, 0},
                                         {"tz_title", 'C', 8, 0}})
                    .ok());
  }
  // Follows the selection: once a cursor is selected, this is the cursor's area and no longer the
  // table's.
  WorkArea& area() { return env->current(); }
  // Moves the area to the record as a side effect. The first byte returned is the deletion flag.
  std::string RawRecord(uint32_t recno) {
    EXPECT_TRUE(area().Go(recno).ok());
    const Table* t = area().table();
    return std::string(reinterpret_cast<const char*>(t->record()), t->record_length());
  }
  std::unique_ptr<Environment> env;
};

TEST_F(TableTextTest, SplitsDelimitedLines) {
  struct Case {
    const char* line;
    std::vector<std::string> values;
  } cases[] = {
      {R"("ALL","a,b",12,T)", {"ALL", "a,b", "12", "T"}},
      {R"( "x" , 3 ,  )", {"x", "3", ""}},
      {R"("say "hi" now",1)", {"say \"hi\" now", "1"}},
      {R"("open quote)", {"open quote"}},
      {"", {""}},
      {R"(,,)", {"", "", ""}},
  };
  // A quote closes a value only before a comma or the line's end, so the quotes around hi stay.
  // Blanks around a value go, an unclosed quote takes the rest of the line, and an empty line is
  // one empty value.
  for (const Case& c : cases) EXPECT_EQ(SplitDelimitedLine(c.line), c.values) << c.line;
}

// The blank line makes no record, and the byte 0x1A ends the text, so the junk after it is ignored
// and three records result.
TEST_F(TableTextTest, AppendsDelimitedTextWithExactBytes) {
  Write("rows.RQM",
        "\"ALL\",2,-3.5,20240229,20240229134530,T,\"Opcion, uno\"\r\n"
        "\n"
        "\"ALLUSERSX\",10000,,,,F,\"dos\",\"extra\"\n"
        "\"X\",7,1.005,29/02/2024,20240229,y\x1a\"junk\",1\n");
  // Needed for 29/02/2024 in the last row; the eight-digit dates do not depend on it.
  env->settings().date.format = runtime::DateFormat::kBritish;
  env->settings().date.century = true;
  Result<uint32_t> n = AppendFromDelimited(area(), files, "ROWS.rqm");
  ASSERT_TRUE(n.ok()) << n.status().message();
  EXPECT_EQ(*n, 3u);
  EXPECT_EQ(area().record_count(), 3u);
  EXPECT_EQ(area().recno(), 3u);
  // flag, C6, N4, N8.2, D, T (binary), L, M (pointer), C8
  EXPECT_EQ(RawRecord(1), std::string(" ALL      2   -3.5020240229") +
                              std::string("\xd2\x8a\x25\x00\x90\xc4\xf3\x02", 8) + "T" +
                              std::string(4, '\0') + "Opcion, ");
  // Text is cut to six characters, 10000 overflows N(4) into asterisks, missing values become zero
  // or empty, and the eighth value is dropped.
  EXPECT_EQ(RawRecord(2), std::string(" ALLUSE****    0.00        ") + std::string(8, '\0') +
                              "F" + std::string(4, '\0') + "dos     ");
  // 1.005 must give 1.01, though the nearest double lies just below it and plain rounding of that
  // would give 1.00. A date alone in the T field means midnight.
  EXPECT_EQ(RawRecord(3), std::string(" X        7    1.0120240229") +
                              std::string("\xd2\x8a\x25\x00\0\0\0\0", 8) + "T" +
                              std::string(4, '\0') + "        ");
}

// 1e999 is beyond a double's range and counts as infinite. An exponent as such is fine: 1e3 is
// stored as 1000.
TEST_F(TableTextTest, NumbersThatAreNoFiniteNumberAppendAsZero) {
  Write("rows.txt", "\"a\",nan\n\"b\",-inf\n\"c\",1e999\n\"d\",12\n\"e\",1e3\n");
  Result<uint32_t> n = AppendFromDelimited(area(), files, "rows.txt");
  ASSERT_TRUE(n.ok()) << n.status().message();
  ASSERT_EQ(*n, 5u);
  const char* want[] = {"   0", "   0", "   0", "  12", "1000"};
  // Offset 7 skips the flag and the six characters of the first field.
  for (uint32_t r = 1; r <= 5; ++r) EXPECT_EQ(RawRecord(r).substr(7, 4), want[r - 1]) << r;
}

TEST_F(TableTextTest, MissingDelimitedFileIsFileNotFound) {
  Result<uint32_t> n = AppendFromDelimited(area(), files, "absent.rqm");
  ASSERT_FALSE(n.ok());
  EXPECT_EQ(n.status().error_number(), runtime::err::kFileDoesNotExist);
  EXPECT_NE(n.status().message().find("absent.rqm"), std::string::npos);
  EXPECT_EQ(area().record_count(), 0u);
}

// The values sit right at the limits: 9999 fills N(4) and 99999.99 fills N(8,2). Bytes above 0x7F
// are allowed in text, and nothing after 0x1A is looked at, neither the control byte nor the
// surplus values.
TEST_F(TableTextTest, CheckTakesWhatAppendWouldStoreWhole) {
  Write("good.rqm",
        "\"ALL\",2,-3.5,20240229,20240229134530,.T.,\"Opcion 1\"\r\n"
        "\n"
        "\"ALLX\",9999,99999.99,,,n,\"\xe9\xf1\"\n"
        "\"X\"\x1a\"junk\x01\",1,2,3,4,5,6,7,8,9\n");
  EXPECT_TRUE(CheckDelimited(area(), files, "GOOD.RQM").ok());
  // Checking adds no record.
  EXPECT_EQ(area().record_count(), 0u);
}

TEST_F(TableTextTest, CheckNamesTheFileAndLineOfTheFirstDamage) {
  struct Case {
    const char* what;
    std::string text;
    const char* says;
  } cases[] = {
      {"too many values", "\"ALL\"\n\"A\",1,2,20240101,20240101,T,\"t\",\"x\"\n", "line 2: has 8 values"},
      {"text too long", "\"ALLUSER\"\n", "line 1: value 1 is 7 characters long"},
      {"number not a number", "\"A\",1x\n", "line 1: value 2 is not a number"},
      {"number too wide", "\"A\",12345\n", "line 1: value 2 does not fit the 4"},
      {"decimals too wide", "\"A\",1,123456.5\n", "line 1: value 3 does not fit the 8"},
      {"logical", "\"A\",1,2,,,maybe\n", "line 1: value 6 is not a logical"},
      {"date", "\"A\",1,2,2024-13-45\n", "line 1: value 4 is not a date"},
      {"unclosed quote", "\"A\",1,2,,,T,\"cut off\n", "line 1: value 7 has no closing quote"},
      {"control byte", std::string("\n\n\"A\0B\"\n", 7), "line 3: holds the byte 0x00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("bad.RQM", c.text);
    Status s = CheckDelimited(area(), files, "bad.rqm");
    ASSERT_TRUE(s.IsCorruption()) << s.message();
    // The message gives the file's name as it is on disk, not as it was asked for.
    EXPECT_NE(s.message().find("'bad.RQM', " + std::string(c.says)), std::string::npos) << s.message();
  }
  // A missing file keeps its own error number and is not reported as damage.
  EXPECT_EQ(CheckDelimited(area(), files, "absent.rqm").error_number(),
            runtime::err::kFileDoesNotExist);
}

TEST_F(TableTextTest, CopiesVisibleRecordsToFixedWidthText) {
  int32_t d = runtime::JulianDayFromYmd({2024, 2, 29});
  ASSERT_TRUE(area().Insert({Value::Text("ALL"), Value::Num(2), Value::Num(-3.5), Value::OfDate({d}),
                             Value::OfDateTime({d, 49530000}), Value::Logical(true),
                             Value::Text("memo"), Value::Text("Titulo")})
                  .ok());
  ASSERT_TRUE(area().Insert({Value::Text("gone")}).ok());
  ASSERT_TRUE(area().Delete().ok());
  ASSERT_TRUE(area().AppendBlank().ok());
  env->settings().deleted_hidden = true;
  // The copy must replace this file, found despite the other case, and leave none of its old text.
  Write("OUT.DAT", "old contents");
  Result<uint32_t> n = CopyToFixedWidth(area(), files, "out.dat");
  ASSERT_TRUE(n.ok()) << n.status().message();
  EXPECT_EQ(*n, 2u);
  EXPECT_TRUE(area().eof());
  // No deletion flag and no memo; the date and time are written as 14 digits. A blank record stays
  // blank, with no zeros and no F, so a line is always 26 + 14 + 1 + 8 characters and the line
  // end.
  EXPECT_EQ(Read("OUT.DAT"),
            "ALL      2   -3.5020240229" "20240229134530" "T" "Titulo  \r\n"
            "                          " "              " " " "        \r\n");
  env->settings().deleted_hidden = false;
  // The area was left at its end, so the copy has to start from the first record by itself.
  n = CopyToFixedWidth(area(), files, "OUT.DAT");
  ASSERT_TRUE(n.ok());
  EXPECT_EQ(*n, 3u);
}

TEST_F(TableTextTest, CursorAndArrayCopies) {
  for (int i = 1; i <= 4; ++i)
    ASSERT_TRUE(area().Insert({Value::Text(i % 2 ? "ODD" : "EVEN"), Value::Num(i)}).ok());
  ASSERT_TRUE(area().Go(3).ok());
  ASSERT_TRUE(area().Delete().ok());
  env->settings().deleted_hidden = true;
  // Taken before the cursor is made, as area() means the cursor from then on.
  WorkArea& source = area();
  ASSERT_TRUE(env->SelectIntoCursor(source, "_sdtcursor").ok());
  EXPECT_EQ(env->selected(), 2);
  WorkArea& cursor = env->current();
  EXPECT_EQ(cursor.alias(), "_SDTCURSOR");
  EXPECT_EQ(cursor.record_count(), 3u);
  // Remembered while the cursor is open, to see at the end that closing removes its file.
  std::filesystem::path cursor_file = cursor.table()->path();
  EXPECT_TRUE(std::filesystem::exists(cursor_file));
  // The source can go; the cursor stays.
  ASSERT_TRUE(env->Select(1).ok());
  ASSERT_TRUE(env->Close().ok());
  ASSERT_TRUE(env->Select("_sdtcursor").ok());

  Value array = Value::Text("untouched");
  auto odd = [](const WorkArea& w) -> Result<bool> {
    Result<Value> v = w.Get("tz_user");
    if (!v.ok()) return v.status();
    // A prefix test, since the stored text is padded with blanks to six characters.
    return v->text().rfind("ODD", 0) == 0;
  };
  Result<uint32_t> rows = cursor.CopyToArray(odd, &array);
  ASSERT_TRUE(rows.ok());
  EXPECT_EQ(*rows, 1u);  // record 3 was deleted
  ASSERT_TRUE(array.is_array());
  EXPECT_EQ(array.array().rows(), 1u);
  EXPECT_EQ(array.array().columns(), 7u);  // the memo field is left out
  // Rows and columns count from 0: column 1 is the number, and column 6 is the title because the
  // memo before it is skipped.
  EXPECT_EQ(array.array().at(0, 1).number(), 1);
  EXPECT_EQ(array.array().at(0, 6).text(), "        ");
  Value kept = Value::Text("untouched");
  // With no record chosen the target keeps its old value; it does not become an empty array.
  rows = cursor.CopyToArray([](const WorkArea&) -> Result<bool> { return false; }, &kept);
  ASSERT_TRUE(rows.ok());
  EXPECT_EQ(*rows, 0u);
  EXPECT_EQ(kept, Value::Text("untouched"));
  ASSERT_TRUE(env->CloseAll().ok());
  EXPECT_FALSE(std::filesystem::exists(cursor_file));
}

}  // namespace
}  // namespace xbase
