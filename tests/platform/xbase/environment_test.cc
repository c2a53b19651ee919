/*
 * Checks how an environment keeps its work areas and settings, and how a work area moves over,
 * scans, deletes from and creates tables. Tests that need data first call MakeTable, which writes
 * and closes a table through an environment of its own. They then open it by name in a second
 * environment and act through the current area, checking positions, field values and error
 * numbers. Codes scans an area and returns the codes it meets, which shows what the settings hide.
 */
#include "platform/xbase/environment.h"

#include <gtest/gtest.h>

#include "test_dir.h"

namespace xbase {
namespace {

using runtime::Value;

class EnvironmentTest : public TestDir {
 protected:
  // A table of n records: CODE = 1..n, NAME = "R<code>".
  void MakeTable(const std::string& name, int n) {
    // This environment must let go of the table before returning: a table still open here would
    // make the test's own Use fail as already in use.
    Environment env(files, Settings::MainDefaults());
    ASSERT_TRUE(env.Create(name, {{"Code", 'N', 5, 0}, {"Name", 'C', 8, 0}}).ok());
    // The values follow the field list given to Create. Record i holds code i, so a code also
    // tells the record number.
    for (int i = 1; i <= n; ++i)
      ASSERT_TRUE(env.current().Insert({Value::Num(i), Value::Text("R" + std::to_string(i))}).ok());
    ASSERT_TRUE(env.CloseAll().ok());
  }
  static std::vector<int> Codes(WorkArea& area) {
    std::vector<int> out;
    Status s = area.Scan(nullptr, [&](WorkArea& a) -> Result<bool> {
      out.push_back(static_cast<int>(a.Get("code")->number()));
      // Returning true asks the scan to go on; false would end it early.
      return true;
    });
    EXPECT_TRUE(s.ok()) << s.message();
    return out;
  }
};

TEST_F(EnvironmentTest, TwoEnvironmentsKeepTheirOwnAreasAndSettings) {
  MakeTable("ONE", 3);
  MakeTable("TWO", 2);
  auto main_env = Environment::Main(files);
  auto form_env = Environment::Private(files);
  EXPECT_TRUE(main_env->settings().exclusive);
  EXPECT_FALSE(form_env->settings().exclusive);

  // The table was made as "ONE"; names and aliases match without regard to case.
  ASSERT_TRUE(main_env->Use("one").ok());
  EXPECT_EQ(main_env->current().table()->mode(), OpenMode::kExclusive);
  ASSERT_TRUE(form_env->Use("two").ok());
  EXPECT_EQ(form_env->current().table()->mode(), OpenMode::kShared);
  EXPECT_TRUE(main_env->Used("ONE"));
  EXPECT_FALSE(main_env->Used("two"));
  EXPECT_TRUE(form_env->Used("Two"));

  // Changing one environment's settings must leave the other's as they were, so both are changed
  // here and read back there.
  main_env->settings().deleted_hidden = true;
  main_env->settings().date.century = true;
  EXPECT_FALSE(form_env->settings().deleted_hidden);
  EXPECT_FALSE(form_env->settings().date.century);

  ASSERT_TRUE(main_env->CloseAll().ok());
  EXPECT_FALSE(main_env->Used("one"));
  EXPECT_TRUE(form_env->Used("two"));
  // Settings outlive closing.
  EXPECT_TRUE(main_env->settings().deleted_hidden);
}

TEST_F(EnvironmentTest, AreasAliasesAndSelection) {
  MakeTable("ONE", 1);
  MakeTable("TWO", 1);
  Environment env(files, Settings::MainDefaults());
  ASSERT_TRUE(env.Use("one").ok());
  EXPECT_EQ(env.selected(), 1);
  UseOptions free;
  // Area 1 is taken, so the table lands in area 2, which also becomes the selected one. The given
  // alias replaces the table's name and is kept in upper case.
  free.in_free_area = true;
  free.alias = "second";
  ASSERT_TRUE(env.Use("two", free).ok());
  EXPECT_EQ(env.selected(), 2);
  EXPECT_EQ(env.current().alias(), "SECOND");
  ASSERT_TRUE(env.Select("one").ok());
  EXPECT_EQ(env.selected(), 1);
  EXPECT_EQ(env.Select("absent").error_number(), runtime::err::kAliasNotFound);
  // Selecting 0 picks an unused area. Areas 1 and 2 are occupied, so it is 3.
  ASSERT_TRUE(env.Select(0).ok());
  EXPECT_EQ(env.selected(), 3);
  // The same table twice in one process: error 3, whatever the area.
  Status again = env.Use("ONE");
  EXPECT_EQ(again.error_number(), runtime::err::kFileInUse);
  EXPECT_NE(again.message().find("ONE.DBF"), std::string::npos);
  // Opening in an area closes what was open there.
  ASSERT_TRUE(env.Select(1).ok());
  // The table already open in area 1 is this same one, so it has to be closed before the new open,
  // or the open would fail as in use.
  ASSERT_TRUE(env.Use("one").ok());
  EXPECT_TRUE(env.Used("one"));
}

TEST_F(EnvironmentTest, OpenWithAnOrderThatIsNotThereOpensNothing) {
  MakeTable("ONE", 1);
  Environment env(files, Settings::MainDefaults());
  UseOptions o;
  o.order = "primary";
  Status s = env.Use("one", o);
  EXPECT_EQ(s.error_number(), runtime::err::kTagNotFound);
  EXPECT_FALSE(env.Used("one"));
  // A retry without the order succeeds: nothing was left open.
  EXPECT_TRUE(env.Use("one").ok());
}

TEST_F(EnvironmentTest, NavigationHidesDeletedRecordsWhenAsked) {
  MakeTable("T", 5);
  Environment env(files, Settings::MainDefaults());
  ASSERT_TRUE(env.Use("t").ok());
  WorkArea& a = env.current();
  // Deleting 1, 3 and 5 puts a deleted record at each end and one in the middle, so top, bottom
  // and scan each have something to pass over.
  ASSERT_TRUE(a.Go(1).ok());
  ASSERT_TRUE(a.Delete().ok());
  ASSERT_TRUE(a.Go(3).ok());
  ASSERT_TRUE(a.Delete().ok());
  ASSERT_TRUE(a.Go(5).ok());
  ASSERT_TRUE(a.Delete().ok());
  EXPECT_EQ(Codes(a), (std::vector<int>{1, 2, 3, 4, 5}));
  // The setting acts on an area that is already open; no new Use is needed.
  env.settings().deleted_hidden = true;
  EXPECT_EQ(Codes(a), (std::vector<int>{2, 4}));
  ASSERT_TRUE(a.GoTop().ok());
  EXPECT_EQ(a.recno(), 2u);
  // Only the hidden record 1 lies before record 2. The move sets bof and stays on 2 instead of
  // resting on a hidden record.
  ASSERT_TRUE(a.Skip(-1).ok());
  EXPECT_TRUE(a.bof());
  EXPECT_EQ(a.recno(), 2u);
  ASSERT_TRUE(a.GoBottom().ok());
  EXPECT_EQ(a.recno(), 4u);
  // Record 5 is hidden, so one step from 4 reaches the end, whose record number is the count plus
  // one: 5 + 1 = 6.
  ASSERT_TRUE(a.Skip(1).ok());
  EXPECT_TRUE(a.eof());
  EXPECT_EQ(a.recno(), 6u);
  // Reaching the end is fine, but a further step forward from there is an error.
  EXPECT_EQ(a.Skip(1).error_number(), runtime::err::kEndOfFileEncountered);
  ASSERT_TRUE(a.Skip(-1).ok());
  EXPECT_EQ(a.recno(), 4u);
  // At the end every field reads as its empty value.
  ASSERT_TRUE(a.GoBottom().ok());
  ASSERT_TRUE(a.Skip().ok());
  EXPECT_EQ(a.Get("name")->text(), "        ");
  EXPECT_EQ(a.Go(7).error_number(), runtime::err::kRecordOutOfRange);
}

TEST_F(EnvironmentTest, EmptyTableIsAtBothEnds) {
  MakeTable("E", 0);
  Environment env(files, Settings::MainDefaults());
  ASSERT_TRUE(env.Use("e").ok());
  WorkArea& a = env.current();
  EXPECT_TRUE(a.eof());
  EXPECT_TRUE(a.bof());
  // With no records the end position is 0 + 1 = 1.
  EXPECT_EQ(a.recno(), 1u);
  ASSERT_TRUE(a.GoBottom().ok());
  EXPECT_TRUE(a.eof());
  EXPECT_EQ(Codes(a), std::vector<int>{});
}

TEST_F(EnvironmentTest, LocateDeleteForAndScanStop) {
  MakeTable("T", 6);
  Environment env(files, Settings::MainDefaults());
  ASSERT_TRUE(env.Use("t").ok());
  WorkArea& a = env.current();
  auto even = [](const WorkArea& w) -> Result<bool> {
    Result<Value> v = w.Get("code");
    // A failed read is passed on as an error rather than counted as "no match"; the bad condition
    // below relies on the same path.
    if (!v.ok()) return v.status();
    return static_cast<int>(v->number()) % 2 == 0;
  };
  ASSERT_TRUE(a.Locate(even).ok());
  EXPECT_TRUE(a.found());
  EXPECT_EQ(a.recno(), 2u);
  Result<uint32_t> n = a.DeleteFor(even);
  ASSERT_TRUE(n.ok());
  // Records 2, 4 and 6 match.
  EXPECT_EQ(*n, 3u);
  ASSERT_TRUE(a.Go(4).ok());
  EXPECT_TRUE(a.deleted());
  int seen = 0;
  // The second call returns 2 < 2, which is false, so the scan ends after two of the six records
  // and still reports success.
  ASSERT_TRUE(a.Scan(nullptr, [&](WorkArea&) -> Result<bool> { return ++seen < 2; }).ok());
  EXPECT_EQ(seen, 2);
  auto bad = [](const WorkArea& w) -> Result<bool> {
    Result<Value> v = w.Get("nofield");
    if (!v.ok()) return v.status();
    return true;
  };
  EXPECT_EQ(a.Locate(bad).error_number(), runtime::err::kVariableNotFound);
}

TEST_F(EnvironmentTest, CreateFromStructureArrayOpensTheTable) {
  Environment env(files, Settings::MainDefaults());
  // Each row describes one field, and its columns are name, type, width and decimals.
  Value st = Value::NewArray(2, 4);
  runtime::Array& a = st.array();
  a.at(0, 0) = Value::Text("Nro_acreedor");
  a.at(0, 1) = Value::Text("N");
  a.at(0, 2) = Value::Num(6);
  a.at(0, 3) = Value::Num(0);
  a.at(1, 0) = Value::Text("Fecha_hora");
  a.at(1, 1) = Value::Text("T");
  a.at(1, 2) = Value::Num(8);
  a.at(1, 3) = Value::Num(5);
  ASSERT_TRUE(env.Create("ACREED", st).ok());
  ASSERT_TRUE(env.Used("acreed"));
  Table* t = env.current().table();
  EXPECT_EQ(t->mode(), OpenMode::kExclusive);
  // Field names are cut to ten characters and put in upper case, so the twelve of "Nro_acreedor"
  // become "NRO_ACREED".
  EXPECT_EQ(t->fields()[0].name, "NRO_ACREED");
  // The 5 decimals given for the T field are dropped, as that type has none.
  EXPECT_EQ(t->fields()[1].decimals, 0);
  ASSERT_TRUE(env.Close().ok());
  EXPECT_TRUE(files.Exists("ACREED.DBF"));
  // Neither field is a memo, so no memo file is made beside the table.
  EXPECT_FALSE(files.Exists("ACREED.FPT"));
}

}  // namespace
}  // namespace xbase
