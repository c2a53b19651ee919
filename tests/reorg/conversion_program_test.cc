/*
 * Runs the conversion programs c474 and c165 against an in-memory engine and checks the records
 * they copy, the settings they leave behind and the way they end on values that do not fit, a
 * cancel, or an empty or missing old table. The constructor fills CONTRAT and has tza0474 create
 * the temporary table, which must exist before a conversion. A test then alters records or
 * variables, calls RunC474 and reads the outcome through Converted. Whether tzreadevents exists
 * decides if the program applies its settings. The last tests call TzRsttb and TzYrlmt directly on
 * the same context.
 */
#include "reorg/conversion_program.h"

#include <gtest/gtest.h>

#include "fake_table_engine.h"
#include "platform/ui/key_assignments.h"
#include "reorg/reorg_set.h"
#include "reorg_fixture.h"

namespace reorg {
namespace {

using runtime::Value;

// RunFixture is a base and the engine a member, so rt() is ready when the engine's constructor
// asks it for the file resolver.
class ConversionProgramTest : public ::testing::Test, public RunFixture {
 protected:
  ConversionProgramTest() : engine(rt().files()) {
    Start(engine);
    ctx().key_assignments = &keys;
    rt().values().Set("tzreadevents", Value::Logical(false));
    // The stub notes which modules are loaded while it runs, since RunC474 drops them all before a
    // test can look.
    rt().registry().Register("", "tz_dsset", [this](runtime::Args) {
      ++dsset_runs;
      loaded_during_dsset = rt().registry().loaded();
      return Value();
    });
    // CARPVIEJO has no place in the temporary table. Its value 5, the same in every record added
    // through Add, would show up if a copy took it over by position into the new fields, which
    // must be 0.
    auto& old = engine.AddTable("CONTRAT", {{"CARPTIPO", 'C', 4, 0},
                                            {"CARPNRO", 'N', 9, 0},
                                            {"FLDSUBCLI", 'N', 4, 0},
                                            {"CARPVIEJO", 'N', 2, 0}});
    // The deleted record sits between two live ones, so a copy gives 2 records with deleted ones
    // hidden and 3 with them shown.
    Add(old, "VE", 12, 1, false);
    Add(old, "AB", 7, 2, true);
    Add(old, "AB", 7, 1, false);
    // Creating the temporary table leaves a message and log lines of its own; they are cleared so
    // that engine.log[0] is the first thing the conversion does.
    EXPECT_TRUE(rt().registry().Run("tza0474").ok());
    messages.clear();
    engine.log.clear();
  }
  static void Add(FakeTableEngine::FakeTable& t, std::string tipo, double nro, double sub,
                  bool deleted) {
    t.records.push_back(
        {{Value::Text(tipo), Value::Num(nro), Value::Num(sub), Value::Num(5)}, deleted});
  }
  // Loads the module, runs it and drops it again, so that a test can call this several times. The
  // result is kept before the drop.
  runtime::CallResult RunC474() {
    EXPECT_FALSE(rt().registry().LoadOnly("c474"));
    runtime::CallResult r = rt().registry().Run("c474");
    rt().registry().DropAll();
    return r;
  }
  const std::vector<FakeTableEngine::Record>& Converted() {
    return engine.tables.at("TZA0474").records;
  }

  FakeTableEngine engine;
  ui::KeyAssignments keys;
  int dsset_runs = 0;
  std::vector<std::string> loaded_during_dsset;
};

TEST_F(ConversionProgramTest, CopiesEveryLiveRecordWithTheNewFieldsAtZero) {
  const runtime::CallResult r = RunC474();
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r.value.IsTrue());
  ASSERT_EQ(Converted().size(), 2u);
  // The values 12 and 1 go over, the old 5 does not, and the two added numbers are 0.
  const std::vector<Value> first = {Value::Text("VE"), Value::Num(12), Value::Num(1),
                                    Value::Num(0), Value::Num(0)};
  EXPECT_EQ(Converted()[0].values, first);
  EXPECT_EQ(Converted()[1].values[0], Value::Text("AB"));
  EXPECT_FALSE(engine.IsOpen("CONTRAT"));
  EXPECT_FALSE(engine.IsOpen("TZA0474"));
  EXPECT_TRUE(messages.empty());
  // Read in the old table's primary order, deleted records hidden.
  EXPECT_EQ(engine.log[0], "open CONTRAT order contsc");
  EXPECT_TRUE(engine.settings().deleted_hidden);
}

// Settings start out opposite to what the program sets wherever the test changes them, so the
// final values must come from the run. They are read after it has ended, which shows they are not
// put back.
TEST_F(ConversionProgramTest, InsideTheSystemAppliesItsSettingsForTheRestOfTheRun) {
  EngineSettings before = engine.settings();
  before.point = ',';
  before.separator = '.';
  before.dates.format = runtime::DateFormat::kAmerican;
  before.delimiters = true;
  engine.ApplySettings(before);
  keys.Bind(runtime::key::kEnter, [] {});
  ASSERT_TRUE(RunC474().ok());
  const EngineSettings s = engine.settings();
  EXPECT_FALSE(s.safety);
  EXPECT_FALSE(s.bell);
  EXPECT_EQ(s.reprocess, 1);
  EXPECT_EQ(s.dates.format, runtime::DateFormat::kBritish);
  EXPECT_TRUE(s.confirm);
  EXPECT_EQ(s.dates.rollover_century, 19);
  EXPECT_EQ(s.dates.rollover_year, 40);
  // With century 19 and year 40, two-digit years below 40 fall in the next century and the rest in
  // 19xx: 39 gives 2039, 40 gives 1940.
  EXPECT_EQ(runtime::ExpandYear(39, s.dates), 2039);
  EXPECT_EQ(runtime::ExpandYear(40, s.dates), 1940);
  EXPECT_TRUE(s.dates.hours24);
  EXPECT_FALSE(s.delimiters);
  EXPECT_EQ(s.point, '.');
  EXPECT_EQ(s.separator, ',');
  EXPECT_EQ(dsset_runs, 1);
  EXPECT_EQ(loaded_during_dsset, std::vector<std::string>{"C474"});
  EXPECT_FALSE(keys.IsBound(runtime::key::kEnter));
  EXPECT_FALSE(rt().values().Get("tzreadevents").IsTrue());
}

// Without tzreadevents the program neither runs tz_dsset nor touches safety or the date format,
// and it does not create the variable. The argument passed has no effect on the copy.
TEST_F(ConversionProgramTest, RunByItselfAppliesNothingAndCopiesTheSame) {
  rt().values().Remove("tzreadevents");
  const EngineSettings before = engine.settings();
  const Value unused = Value::Text("anything");
  ASSERT_TRUE(rt().registry().Run("c474", runtime::Args(&unused, 1)).ok());  // no file loaded
  EXPECT_EQ(dsset_runs, 0);
  EXPECT_TRUE(engine.settings().safety);
  EXPECT_EQ(engine.settings().dates.format, before.dates.format);
  EXPECT_EQ(Converted().size(), 2u);
  EXPECT_FALSE(rt().values().Exists("tzreadevents"));
}

// Opening CONTRAT again under the same alias would fail in the fake with error 24, so the program
// has to notice the open table and read from it.
TEST_F(ConversionProgramTest, AnOldTableFoundOpenIsReadAsItIsAndLeftOpen) {
  engine.SelectFreeArea();
  ASSERT_TRUE(engine.Open("CONTRAT", {}).ok());
  ASSERT_TRUE(RunC474().ok());
  EXPECT_EQ(Converted().size(), 3u);  // deleted records shown: hiding was off
  EXPECT_TRUE(engine.IsOpen("CONTRAT"));
  EXPECT_FALSE(engine.IsOpen("TZA0474"));
}

// Each case puts one bad record after a good one: five letters for four places, ten digits for
// nine, a number for a text, and 12.5 for a field without decimals.
TEST_F(ConversionProgramTest, AValueThatDoesNotFitItsNewFieldStopsTheProgram) {
  struct Case {
    Value tipo, nro;
    int number;
  } cases[] = {
      {Value::Text("ABCDE"), Value::Num(1), err::kValueDoesNotFit},
      {Value::Text("AB   "), Value::Num(1234567890), runtime::err::kNumericOverflow},
      {Value::Num(3), Value::Num(1), runtime::err::kDataTypeMismatch},
      {Value::Text("AB"), Value::Num(12.5, 1), err::kValueDoesNotFit},
  };
  for (const Case& c : cases) {
    // Frees every area before the next case, whatever the failed run before it left open.
    ASSERT_TRUE(engine.CloseAll().ok());
    auto& old = engine.tables.at("CONTRAT");
    // Keeps only the first record (VE, 12, 1), which fits, and drops the bad one of the case
    // before.
    old.records.resize(1);
    old.records.push_back({{c.tipo, c.nro, Value::Num(1), Value::Num(1)}, false});
    engine.tables.at("TZA0474").records.clear();
    const runtime::CallResult r = RunC474();
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error.number, c.number) << r.error.message;
    EXPECT_EQ(Converted().size(), 1u);  // nothing stored for the record that did not fit
  }
}

// Only blanks may be cut: the seven characters of "AB     " shrink to the field's four, while
// "ABCDE" in the test above is refused.
TEST_F(ConversionProgramTest, TextsWithTrailingBlanksBeyondTheWidthFit) {
  engine.tables.at("CONTRAT").records = {
      {{Value::Text("AB     "), Value::Num(1), Value::Num(1), Value::Num(1)}, false}};
  ASSERT_TRUE(RunC474().ok());
  EXPECT_EQ(Converted()[0].values[0], Value::Text("AB  "));
}

// The cancel is asked for after a record is stored, so one record is there even though the answer
// is yes from the start. The run itself succeeds; only its value is false.
TEST_F(ConversionProgramTest, ACancelledCopySaysItDidNotFinish) {
  ctx().user_cancel = [] { return true; };
  const runtime::CallResult r = RunC474();
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(r.value.IsTrue());
  EXPECT_EQ(Converted().size(), 1u);
  EXPECT_FALSE(engine.IsOpen("TZA0474"));
}

// A copy of nothing still counts as finished, so the value is true, unlike after a cancel.
TEST_F(ConversionProgramTest, AnEmptyOldTableCopiesNothingAndFinishes) {
  engine.tables.at("CONTRAT").records.clear();
  const runtime::CallResult r = RunC474();
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r.value.IsTrue());
  EXPECT_TRUE(Converted().empty());
  EXPECT_FALSE(engine.IsOpen("CONTRAT"));
}

// The fake still holds CONTRAT in memory, but its Open also wants the file on disk, so removing
// that is enough to make the table missing.
TEST_F(ConversionProgramTest, AMissingOldTableFails) {
  std::filesystem::remove(dir() / "CONTRAT.dbf");
  const runtime::CallResult r = RunC474();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error.number, runtime::err::kFileDoesNotExist);
}

TEST_F(ConversionProgramTest, C165GivesBcoRefeOneBlank) {
  auto& old = engine.AddTable("DBBANC", {{"BCO_COD", 'N', 3, 0}, {"BCO_DES", 'C', 25, 0},
                                         {"BCOINTCARD", 'N', 5, 2}, {"BCOBIC", 'C', 11, 0},
                                         {"BCOEMPR", 'C', 2, 0}, {"BCOCONV", 'N', 6, 0}});
  old.records.push_back({{Value::Num(5), Value::Text("Banco"), Value::Num(1.25, 2),
                          Value::Text("BIC"), Value::Text("E"), Value::Num(77)}});
  ASSERT_TRUE(rt().registry().Run("tza0165").ok());
  ASSERT_FALSE(rt().registry().LoadOnly("c165"));
  ASSERT_TRUE(rt().registry().Run("c165").ok());
  const auto& recs = engine.tables.at("TZA0165").records;
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].values[2], Value::Num(1.25, 2));
  // The old table has six fields, so index 6 is a seventh that only the new table has; it gets a
  // single blank, not an empty text.
  EXPECT_EQ(recs[0].values[6], Value::Text(" "));
}

TEST_F(ConversionProgramTest, RsttbAtRecordZeroLeavesAnEmptyTableAtItsEnd) {
  engine.SelectFreeArea();
  ASSERT_TRUE(engine.Open("TZA0474", {}).ok());
  TzRsttb(ctx(), 0, false, "tz_msgw", "");
  EXPECT_TRUE(engine.Eof());
  // The record is added behind the engine's back. Position 0 was the end of the empty table and is
  // now this record, so the next call must really move to the end for Eof to hold.
  engine.tables.at("TZA0474").records.push_back({{Value::Text("X")}});
  TzRsttb(ctx(), 0, false, "tz_msgw", "");
  EXPECT_TRUE(engine.Eof());
  TzRsttb(ctx(), 1, false, "tz_msgw", "");
  EXPECT_EQ(engine.RecNo(), 1u);
}

// Two refused locks mean two messages and two waits for a key; the third try gets record 3.
TEST_F(ConversionProgramTest, RsttbWithALockWaitsAndTellsUntilItHasTheRecord) {
  runtime::ScriptedKeys keys;
  rt().set_keys(&keys);
  rt().values().Set("tz_dvc", Value::Text("SCR"));
  std::vector<std::string> told;
  rt().registry().Register("", "avisar", [&](runtime::Args a) {
    told.push_back(a[0].text());
    return Value();
  });
  engine.SelectFreeArea();
  ASSERT_TRUE(engine.Open("CONTRAT", {}).ok());
  engine.lock_failures = 2;
  TzRsttb(ctx(), 3, true, "avisar", "Registro en uso");
  EXPECT_EQ(engine.RecNo(), 3u);
  EXPECT_EQ(told, (std::vector<std::string>{"Registro en uso", "Registro en uso"}));
  EXPECT_EQ(keys.waits(), 2);
  // The scripted keys are local to this test and end before the runtime does, so the pointer must
  // not stay behind.
  rt().set_keys(nullptr);
}

TEST_F(ConversionProgramTest, YrlmtChangesNothingWhenBothAgree) {
  TzYrlmt(ctx(), 19, 40);
  EXPECT_EQ(engine.settings().dates.rollover_year, 40);
  TzYrlmt(ctx(), 20, 40);
  EXPECT_EQ(engine.settings().dates.rollover_century, 20);
  // 41 is not below the rollover year 40, so it takes century 20 itself; under century 19 it would
  // have been 1941.
  EXPECT_EQ(runtime::ExpandYear(41, engine.settings().dates), 2041);
}

}  // namespace
}  // namespace reorg
