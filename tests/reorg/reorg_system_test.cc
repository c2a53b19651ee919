// The reorganization programs wired into a run with the real shell.
#include "reorg/reorg_system.h"

#include "reorg/conversion_program.h"

#include <gtest/gtest.h>

#include "platform/runtime/calendar.h"
#include "platform/ui/desktop.h"
#include "platform/xbase/environment.h"
#include "reorg/table_struct.h"
#include "reorg_fixture.h"
#include "shell/register_shell.h"
#include "shell/tz_errw.h"

namespace reorg {
namespace {

using runtime::Value;

// Puts the programs over an xbase environment and the registered shell functions instead of a fake
// engine, so that tables, tags and key expressions are worked out for real. The members refer to
// one another: env needs rt, sys needs rt, env and desk, and reorg needs sys and functions. Their
// order of declaration is therefore the order in which they must be built.
class ReorgSystemTest : public ::testing::Test {
 protected:
  ReorgSystemTest()
      : rt(dir.path()),
        desk(ui::DesktopOptions{true}),
        env(xbase::Environment::Main(rt.files())),
        sys(rt, *env, desk),
        reorg(sys, functions) {
    rt.dispatcher().SetReporter(&reporter);
    shell::RegisterShell(sys);
    rt.values().Set("tzreadevents", Value::Logical(false));
  }
  // Dates are held as Julian day numbers, so the calendar date is converted first.
  static Value Day(int y, int m, int d) {
    return Value::OfDate({runtime::JulianDayFromYmd({y, m, d})});
  }

  testsupport::TempDir dir{"reorg"};
  runtime::Runtime rt;
  testsupport::RecordingReporter reporter;
  ui::Desktop desk;
  std::unique_ptr<xbase::Environment> env;
  shell::System sys;
  xbase::KeyFunctions functions;
  ReorgSystem reorg;
};

TEST_F(ReorgSystemTest, TheEngineKeepsADescendingDateTagThroughTzddesc) {
  TableEngine& t = reorg.tables();
  const catalog::TableDefinition def{9999, "tzt9999", "FECHAS", {{"Fecha", 'D', 8, 0}}};
  ASSERT_TRUE(t.CreateTable("FECHAS", MakeTzStruct(def)).ok());
  ASSERT_TRUE(t.Insert({Day(2020, 1, 1)}).ok());
  ASSERT_TRUE(t.Insert({Day(2024, 6, 30)}).ok());
  // Built when two records are there already, while the third is inserted later: the test covers
  // both the filling of a tag and its upkeep.
  ASSERT_TRUE(t.BuildTag("fdesc", "TZDDESC(fecha)").ok());
  ASSERT_TRUE(t.SetOrder("fdesc").ok());
  ASSERT_TRUE(t.GoTop().ok());
  // Inserted second but first in the order, as the key turns the dates round: 2024-06-30 comes
  // before 2020-01-01. The insert of 2025-01-01 below then has to take the top from it.
  EXPECT_EQ(t.Get("fecha").value(), Day(2024, 6, 30));
  ASSERT_TRUE(t.Insert({Day(2025, 1, 1)}).ok());
  ASSERT_TRUE(t.GoTop().ok());
  EXPECT_EQ(t.Get("fecha").value(), Day(2025, 1, 1));
}

TEST_F(ReorgSystemTest, AConversionClearsEnterAndTheInputFieldBorderForTheRun) {
  // The binding does nothing; it is there so that its removal can be seen. The border is turned on
  // below for the same reason.
  desk.keys().assignments().Bind(runtime::key::kEnter, [] {});
  sys.set_input_field_border(true);
  ASSERT_TRUE(rt.registry().Run("tzt0476").ok());  // any table to convert from
  ASSERT_TRUE(rt.registry().Run("tza0474").ok());
  const ConversionDefinition c{"c9999", "ESCALA", "", "TZA0474", {}, {}};
  const Value finished = RunConversionProgram(reorg.context(), c);
  EXPECT_TRUE(finished.IsTrue());
  // Checked after the program has returned: neither the key nor the border is put back when a
  // conversion ends.
  EXPECT_FALSE(desk.keys().assignments().IsBound(runtime::key::kEnter));
  EXPECT_FALSE(sys.input_field_border());
  EXPECT_FALSE(reorg.tables().settings().safety);
}

TEST_F(ReorgSystemTest, AMissingOldTableStopsTheRoadThroughTheHandlersGeneralCase) {
  shell::InstallTzErrw(rt, sys.error_screen());
  // Succeeds without the old tables, since it only creates new ones. CONTRAT is first needed by
  // the conversion in tz_rpgm2.
  ASSERT_TRUE(rt.registry().Run("reorgtbl").ok());
  const runtime::CallResult r = rt.registry().Run("tz_rpgm2");  // no old CONTRAT
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error.number, runtime::err::kFileDoesNotExist);
  EXPECT_FALSE(rt.dispatcher().has_handler());  // removed itself for the rest of the run
  ASSERT_EQ(reporter.errors.size(), 1u);        // the platform reported the second failure
  // The new table is still under its temporary name, so the failure left it where it was.
  EXPECT_TRUE(rt.files().Exists("TZA0474.dbf"));
}

TEST_F(ReorgSystemTest, TheWholeRoadMeetsNoErrorWithTheHandlerInstalled) {
  xbase::Environment& e = *env;
  ASSERT_TRUE(e.Create("CONTRAT", std::vector<xbase::FieldSpec>{{"CarpTipo", 'C', 4, 0},
                                                               {"CarpNro", 'N', 9, 0},
                                                               {"FldSubCli", 'N', 4, 0}})
                  .ok());
  // B goes in before A, so the order of the records differs from that of the contsc tag, and the
  // check at the end can tell the two apart.
  ASSERT_TRUE(e.current().Insert({Value::Text("B"), Value::Num(2), Value::Num(1)}).ok());
  ASSERT_TRUE(e.current().Insert({Value::Text("A"), Value::Num(1), Value::Num(1)}).ok());
  ASSERT_TRUE(reorg.tables().BuildTag("contsc", "carptipo+STR(carpnro,9)+STR(fldsubcli,4)").ok());
  // As in xBase, 0 picks a free work area, so creating DBBANC does not close CONTRAT.
  ASSERT_TRUE(e.Select(0).ok());
  ASSERT_TRUE(e.Create("DBBANC", std::vector<xbase::FieldSpec>{{"Bco_cod", 'N', 3, 0},
                                                              {"Bco_des", 'C', 25, 0},
                                                              {"BcoIntCard", 'N', 5, 2},
                                                              {"BcoBIC", 'C', 11, 0},
                                                              {"BcoEmpr", 'C', 2, 0},
                                                              {"BcoConv", 'N', 6, 0}})
                  .ok());
  ASSERT_TRUE(reorg.tables().BuildTag("banc", "STR(bco_cod,3)").ok());
  // The steps replace and rename these files, so they start with no table open.
  ASSERT_TRUE(e.CloseAll().ok());

  shell::InstallTzErrw(rt, sys.error_screen());
  std::vector<int> seen;  // every error that reached the handler, 1707 included
  // Taken out before SetHandler replaces it; the new handler notes the number and passes the error
  // on, so the shell's handler still decides the answer.
  const runtime::ErrorHandler tz_errw = rt.dispatcher().handler();
  rt.dispatcher().SetHandler([&](const runtime::Error& e) {
    seen.push_back(e.number);
    return tz_errw(e);
  });
  for (const char* step : {"reorgtbl", "tz_rpgm2", "reorgrnm", "reindex"}) {
    const runtime::CallResult r = rt.registry().Run(step);
    ASSERT_TRUE(r.ok()) << step << ": " << r.error.message;
  }
  EXPECT_TRUE(seen.empty());
  // The shell's handler removes itself after an error it cannot settle, as the test before shows,
  // so one still being there is a second sign that none occurred.
  EXPECT_TRUE(rt.dispatcher().has_handler());
  EXPECT_TRUE(reporter.errors.empty());
  // Opens the converted table under its old name, with the tag that reindex built.
  ASSERT_TRUE(reorg.tables().Open("CONTRAT", {}).ok());
  ASSERT_TRUE(reorg.tables().SetOrder("contsc").ok());
  ASSERT_TRUE(reorg.tables().GoTop().ok());
  // CARPTIPO is four wide, so "A" comes back padded with three blanks. Its key is "A   " followed
  // by 1 in nine places and 1 in four, which sorts before the key that begins with "B   ".
  EXPECT_EQ(reorg.tables().Get("carptipo").value(), Value::Text("A   "));
  ASSERT_TRUE(reorg.tables().CloseAll().ok());
}

}  // namespace
}  // namespace reorg
