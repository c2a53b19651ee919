/*
 * Runs the conversion programs c474 and c165 on real table files, and calls TzRsttb and TzYrlmt
 * directly. The fixture builds an old CONTRAT and an empty TZA0474; a test may then change the old
 * table, the settings or the runtime variables before it runs the program and reads the result
 * back with Converted. Order counts: the temporary table is created before the program that fills
 * it, and tables left open by a run are closed before the result is read.
 */
#include "reorg/conversion_program.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include "platform/runtime/file_system.h"
#include "platform/xbase/file_handle.h"

#include "platform/ui/key_assignments.h"
#include "reorg/reorg_set.h"
#include "reorg_fixture.h"

namespace reorg {
namespace {

using runtime::Value;

// CARPVIEJO exists only in the old layout and must not reach the new table.
const std::vector<xbase::FieldSpec> kContrat = {
    {"CARPTIPO", 'C', 4, 0}, {"CARPNRO", 'N', 9, 0}, {"FLDSUBCLI", 'N', 4, 0}, {"CARPVIEJO", 'N', 2, 0}};
// Text, so numbers are right-aligned to a fixed width to sort by value: AB, 7, 1 gives "AB  ",
// then 7 in nine places and 1 in four.
constexpr char kContsc[] = "carptipo+STR(carpnro,9)+STR(fldsubcli,4)";

// The fixed 5 goes to CARPVIEJO. A copy that paired fields by position would put it in the fourth
// new field, where 0 is expected.
Row Contrat(std::string tipo, double nro, double sub, bool deleted = false) {
  return {{Value::Text(tipo), Value::Num(nro), Value::Num(sub), Value::Num(5)}, deleted};
}

class ConversionProgramTest : public ::testing::Test, public RunFixture {
 protected:
  ConversionProgramTest() {
    ctx().key_assignments = &keys;
    // It is the presence of this variable, even when false, that makes a program act as run inside
    // the system; removing it gives the run by itself.
    rt().values().Set("tzreadevents", Value::Logical(false));
    // Stands in for the settings program: it counts its calls and notes which program files are
    // loaded at that moment.
    rt().registry().Register("", "tz_dsset", [this](runtime::Args) {
      ++dsset_runs;
      loaded_during_dsset = rt().registry().loaded();
      return Value();
    });
    // VE is stored first although AB sorts first, so the result shows whether the index order was
    // followed. The deleted AB, 7, 2 shows whether hiding was on.
    MakeContrat({Contrat("VE", 12, 1), Contrat("AB", 7, 2, true), Contrat("AB", 7, 1)});
    // Creates the empty target. The announcement this makes is cleared afterwards, so that a test
    // can require that the conversion itself says nothing.
    EXPECT_TRUE(rt().registry().Run("tza0474").ok());
    messages.clear();
  }
  void MakeContrat(const std::vector<Row>& rows) { MakeTable("CONTRAT", kContrat, rows, "contsc", kContsc); }
  // Loads the program file first, so that it counts as loaded while it runs, and drops it
  // afterwards so that the next run starts without it. Tables are not closed here; after an error
  // the test does that.
  runtime::CallResult RunC474() {
    EXPECT_FALSE(rt().registry().LoadOnly("c474"));
    runtime::CallResult r = rt().registry().Run("c474");
    rt().registry().DropAll();
    return r;
  }
  std::vector<Row> Converted() { return Records("TZA0474"); }
  xbase::Settings& settings() { return env().settings(); }

  ui::KeyAssignments keys;
  int dsset_runs = 0;
  std::vector<std::string> loaded_during_dsset;
};

TEST_F(ConversionProgramTest, CopiesEveryLiveRecordWithTheNewFieldsAtZero) {
  const runtime::CallResult r = RunC474();
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r.value.IsTrue());
  // Read in the old table's primary order, deleted records hidden.
  const std::vector<Row> converted = Converted();
  ASSERT_EQ(converted.size(), 2u);
  const std::vector<Value> first = {Value::Text("AB  "), Value::Num(7), Value::Num(1),
                                    Value::Num(0), Value::Num(0)};
  // The text comes back padded to the field's four characters, and the last two values are new
  // fields with no source in the old table.
  EXPECT_EQ(converted[0].values, first);
  EXPECT_EQ(converted[1].values[0], Value::Text("VE  "));
  EXPECT_FALSE(env().Used("CONTRAT"));
  EXPECT_FALSE(env().Used("TZA0474"));
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(settings().deleted_hidden);
}

TEST_F(ConversionProgramTest, InsideTheSystemAppliesItsSettingsForTheRestOfTheRun) {
  // These start out different from what the program sets, so the checks below cannot pass on
  // values left untouched.
  settings().decimal_point = ',';
  settings().thousands_separator = '.';
  settings().date.format = runtime::DateFormat::kAmerican;
  keys.Bind(runtime::key::kEnter, [] {});
  ASSERT_TRUE(RunC474().ok());
  const xbase::Settings& s = settings();
  EXPECT_FALSE(s.confirm_overwrite);
  EXPECT_FALSE(s.bell);
  EXPECT_EQ(s.lock_retries, 1);
  EXPECT_EQ(s.date.format, runtime::DateFormat::kBritish);
  EXPECT_TRUE(s.confirm_entry);
  EXPECT_EQ(s.date.rollover_century, 19);
  EXPECT_EQ(s.date.rollover_year, 40);
  // With century 19 and year 40, two-digit years from 40 up fall in the 1900s and those below 40
  // in the 2000s.
  EXPECT_EQ(runtime::ExpandYear(39, s.date), 2039);
  EXPECT_EQ(runtime::ExpandYear(40, s.date), 1940);
  EXPECT_TRUE(s.date.hours24);
  EXPECT_EQ(s.decimal_point, '.');
  EXPECT_EQ(s.thousands_separator, ',');
  EXPECT_EQ(dsset_runs, 1);
  EXPECT_EQ(loaded_during_dsset, std::vector<std::string>{"C474"});
  EXPECT_FALSE(keys.IsBound(runtime::key::kEnter));
  EXPECT_FALSE(rt().values().Get("tzreadevents").IsTrue());
}

TEST_F(ConversionProgramTest, RunByItselfAppliesNothingAndCopiesTheSame) {
  rt().values().Remove("tzreadevents");
  const xbase::Settings before = settings();
  const Value unused = Value::Text("anything");
  // The argument is accepted and has no effect. Without LoadOnly before it, this also shows that
  // the program does not depend on a loaded file.
  ASSERT_TRUE(rt().registry().Run("c474", runtime::Args(&unused, 1)).ok());  // no file loaded
  EXPECT_EQ(dsset_runs, 0);
  EXPECT_TRUE(settings().confirm_overwrite);
  EXPECT_EQ(settings().date.format, before.date.format);
  EXPECT_EQ(Converted().size(), 2u);
  EXPECT_FALSE(rt().values().Exists("tzreadevents"));
}

TEST_F(ConversionProgramTest, AnOldTableFoundOpenIsReadAsItIsAndLeftOpen) {
  // Opened outside the program, so the program neither applies its own way of opening the table
  // nor closes it. The target it opened itself is closed.
  UseFree("CONTRAT");
  ASSERT_TRUE(RunC474().ok());
  EXPECT_TRUE(env().Used("CONTRAT"));
  EXPECT_FALSE(env().Used("TZA0474"));
  ASSERT_TRUE(env().CloseAll().ok());
  EXPECT_EQ(Converted().size(), 3u);  // deleted records shown: hiding was off
}

TEST_F(ConversionProgramTest, AValueThatDoesNotFitItsNewFieldStopsTheProgram) {
  // Old fields wider than the new ones; the first record in order fits.
  const std::vector<xbase::FieldSpec> wide = {
      {"CARPTIPO", 'C', 5, 0}, {"CARPNRO", 'N', 12, 1}, {"FLDSUBCLI", 'N', 4, 0}};
  // Five characters for a width of four, ten digits for a width of nine, and a decimal for a field
  // without decimals. Too many digits is a numeric overflow, which has its own error number.
  struct Case {
    Value tipo, nro;
    int number;
  } cases[] = {
      {Value::Text("ABCDE"), Value::Num(1), err::kValueDoesNotFit},
      {Value::Text("AB   "), Value::Num(1234567890), runtime::err::kNumericOverflow},
      {Value::Text("AB"), Value::Num(12.5, 1), err::kValueDoesNotFit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    // "A" sorts before both "AB" and "ABCDE", so a good record is always copied before the bad
    // one, and exactly one must remain.
    MakeTable("CONTRAT", wide, {{{Value::Text("A"), Value::Num(0), Value::Num(1)}}, {{c.tipo, c.nro, Value::Num(1)}}},
              "contsc", kContsc);
    // Made again for each case, because the previous one left a record in it.
    ASSERT_TRUE(rt().registry().Run("tza0474").ok());
    const runtime::CallResult r = RunC474();
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error.number, c.number) << r.error.message;
    ASSERT_TRUE(env().CloseAll().ok());
    EXPECT_EQ(Converted().size(), 1u);  // nothing stored for the record that did not fit
  }
}

TEST_F(ConversionProgramTest, AnOldFieldOfAnotherTypeStopsTheProgramBeforeItsFirstRecord) {
  // The key needs STR here because carptipo is numeric in this layout. The one record holds small
  // values, so only the type can stop the copy.
  MakeTable("CONTRAT", {{"CARPTIPO", 'N', 4, 0}, {"CARPNRO", 'N', 9, 0}, {"FLDSUBCLI", 'N', 4, 0}},
            {{{Value::Num(3), Value::Num(1), Value::Num(1)}}}, "contsc", "STR(carptipo,4)");
  const runtime::CallResult r = RunC474();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error.number, runtime::err::kDataTypeMismatch) << r.error.message;
  ASSERT_TRUE(env().CloseAll().ok());
  EXPECT_TRUE(Converted().empty());
}

TEST_F(ConversionProgramTest, TextsWithTrailingBlanksBeyondTheWidthFit) {
  // Seven characters go into four because the excess is blank; ABCDE, with a fifth letter, is
  // refused in the test of values that do not fit.
  MakeTable("CONTRAT", {{"CARPTIPO", 'C', 7, 0}, {"CARPNRO", 'N', 9, 0}, {"FLDSUBCLI", 'N', 4, 0}},
            {{{Value::Text("AB     "), Value::Num(1), Value::Num(1)}}}, "contsc", kContsc);
  ASSERT_TRUE(RunC474().ok());
  EXPECT_EQ(Converted()[0].values[0], Value::Text("AB  "));
}

TEST_F(ConversionProgramTest, ACancelledCopySaysItDidNotFinish) {
  // Cancels at the first question. One record is already stored by then, so the question comes
  // after a record, not before it. A cancel is no error: the call succeeds and its value is false.
  ctx().user_cancel = [] { return true; };
  const runtime::CallResult r = RunC474();
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(r.value.IsTrue());
  EXPECT_FALSE(env().Used("TZA0474"));
  EXPECT_EQ(Converted().size(), 1u);
}

TEST_F(ConversionProgramTest, AnEmptyOldTableCopiesNothingAndFinishes) {
  MakeContrat({});
  const runtime::CallResult r = RunC474();
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r.value.IsTrue());
  EXPECT_TRUE(Converted().empty());
  EXPECT_FALSE(env().Used("CONTRAT"));
}

TEST_F(ConversionProgramTest, AMissingOldTableFails) {
  ASSERT_TRUE(std::filesystem::remove(rt().files().PathFor("CONTRAT.dbf")));
  const runtime::CallResult r = RunC474();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error.number, runtime::err::kFileDoesNotExist);
}

TEST_F(ConversionProgramTest, C165GivesBcoRefeOneBlank) {
  MakeTable("DBBANC", {{"BCO_COD", 'N', 3, 0}, {"BCO_DES", 'C', 25, 0}, {"BCOINTCARD", 'N', 5, 2},
                       {"BCOBIC", 'C', 11, 0}, {"BCOEMPR", 'C', 2, 0}, {"BCOCONV", 'N', 6, 0}},
            {{{Value::Num(5), Value::Text("Banco"), Value::Num(1.25, 2), Value::Text("BIC"),
               Value::Text("E"), Value::Num(77)}}},
            "banc", "STR(bco_cod,3)");
  ASSERT_TRUE(rt().registry().Run("tza0165").ok());
  ASSERT_FALSE(rt().registry().LoadOnly("c165"));
  ASSERT_TRUE(rt().registry().Run("c165").ok());
  const std::vector<Row> recs = Records("TZA0165");
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].values[2], Value::Num(1.25, 2));
  // A character field reads back padded to its width, so a single blank stored there comes back as
  // a whole field of blanks.
  EXPECT_EQ(recs[0].values[6], Value::Text(std::string(FieldsOf("TZA0165")[6].width, ' ')));
}

// Record 0 means the end of the table, whether it is empty or has a record; 1 goes to the first
// record.
TEST_F(ConversionProgramTest, RsttbAtRecordZeroLeavesAnEmptyTableAtItsEnd) {
  UseFree("TZA0474");
  TzRsttb(ctx(), 0, false, "tz_msgw", "");
  EXPECT_TRUE(env().current().eof());
  ASSERT_TRUE(env().current().Insert({Value::Text("X")}).ok());
  TzRsttb(ctx(), 0, false, "tz_msgw", "");
  EXPECT_TRUE(env().current().eof());
  TzRsttb(ctx(), 1, false, "tz_msgw", "");
  EXPECT_FALSE(env().current().eof());
  EXPECT_EQ(env().current().recno(), 1u);
}

TEST_F(ConversionProgramTest, RsttbWithALockWaitsAndTellsUntilItHasTheRecord) {
  runtime::ScriptedKeys keys;
  rt().set_keys(&keys);
  rt().values().Set("tz_dvc", Value::Text("SCR"));
  std::vector<std::string> told;
  // Another user holds record 3's lock until told twice.
  runtime::FileSystem& fs = runtime::Files();
  // A second descriptor plays the other user, so its lock has to conflict with the table's own
  // even within one process.
  const int other = fs.Open(Path("CONTRAT.dbf"), O_RDWR, 0);
  ASSERT_GE(other, 0);
  ASSERT_EQ(fs.Lock(other, true, xbase::RecordLockOffset(3), 1), 0);
  rt().registry().Register("", "avisar", [&](runtime::Args a) {
    told.push_back(a[0].text());
    // Released during the second notice, so the next attempt gets the record: two notices and two
    // waits for a key in all.
    if (told.size() == 2) fs.Unlock(other, xbase::RecordLockOffset(3), 1);
    return Value();
  });
  UseFree("CONTRAT", /*shared=*/true);
  TzRsttb(ctx(), 3, true, "avisar", "Registro en uso");
  EXPECT_EQ(env().current().recno(), 3u);
  EXPECT_EQ(told, (std::vector<std::string>{"Registro en uso", "Registro en uso"}));
  EXPECT_EQ(keys.waits(), 2);
  // The scripted keys are local to this test, so the runtime must let go of them before they are
  // destroyed.
  rt().set_keys(nullptr);
  fs.Close(other);
}

TEST_F(ConversionProgramTest, YrlmtChangesNothingWhenBothAgree) {
  TzYrlmt(ctx(), 19, 40);
  EXPECT_EQ(settings().date.rollover_year, 40);
  TzYrlmt(ctx(), 20, 40);
  EXPECT_EQ(settings().date.rollover_century, 20);
  // Century 20 moves the years from 40 up to the 2000s; under century 19 the same 41 would be
  // 1941.
  EXPECT_EQ(runtime::ExpandYear(41, settings().date), 2041);
}

}  // namespace
}  // namespace reorg
