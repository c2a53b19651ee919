// The reorganization area wired into a run with the real shell.
#include "reorg/reorg_area.h"

#include "reorg/conversion_program.h"

#include <gtest/gtest.h>

#include "platform/runtime/calendar.h"
#include "platform/ui/desktop.h"
#include "platform/xbase/cdx_index_commands.h"
#include "platform/xbase/environment.h"
#include "reorg/builders/table_struct.h"
#include "reorg_fixture.h"
#include "shell/register_shell.h"
#include "shell/tz_errw.h"
#include "support/previous_tables.h"

namespace reorg {
namespace {

using runtime::Value;

// Members are built in the order of their declaration: env needs the files of rt, sys needs rt,
// env and desk, and reorg needs sys. Moving one of them up would hand out a reference to an object
// not yet built.
class ReorgAreaTest : public ::testing::Test {
 protected:
  ReorgAreaTest()
      : rt(dir.path()),
        desk(ui::DesktopOptions{true}),
        env(xbase::Environment::Main(rt.files())),
        sys(rt, *env, desk),
        reorg(sys) {
    rt.dispatcher().SetReporter(&reporter);
    shell::RegisterShell(sys);
    rt.values().Set("tzreadevents", Value::Logical(false));
  }
  static Value Day(int y, int m, int d) {
    return Value::OfDate({runtime::JulianDayFromYmd({y, m, d})});
  }

  testsupport::TempDir dir{"reorg"};
  runtime::Runtime rt;
  testsupport::RecordingReporter reporter;
  ui::Desktop desk;
  std::unique_ptr<xbase::Environment> env;
  shell::System sys;
  ReorgArea reorg;
};

// TZDDESC turns a date into a key that sorts the latest date first. The index can be kept up only
// by an engine that has this function, so the test opens the table again and inserts through the
// tag.
TEST_F(ReorgAreaTest, TheEngineKeepsADescendingDateTagThroughTzddesc) {
  const catalog::TableDefinition def{9999, "tzt9999", "FECHAS", {{"Fecha", 'D', 8, 0}}};
  ASSERT_TRUE(env->Create("FECHAS", MakeTzStruct(def)).ok());
  xbase::WorkArea& a = env->current();
  ASSERT_TRUE(a.Insert({Day(2020, 1, 1)}).ok());
  ASSERT_TRUE(a.Insert({Day(2024, 6, 30)}).ok());
  ASSERT_TRUE(xbase::IndexOn(*a.table(), reorg.context().key_functions, "TZDDESC(fecha)", "fdesc").ok());
  ASSERT_TRUE(env->CloseAll().ok());
  // Opened afresh, the tag is kept with the area's key functions.
  xbase::UseOptions by_fdesc;
  by_fdesc.order = "fdesc";
  ASSERT_TRUE(env->Use("FECHAS", by_fdesc).ok());
  // Opening with the order set starts at the first key, the later of the two dates, though it was
  // inserted second.
  EXPECT_EQ(env->current().Get("fecha").value(), Day(2024, 6, 30));
  // The insert has to compute a new key; 2025 then becomes the first one.
  ASSERT_TRUE(env->current().Insert({Day(2025, 1, 1)}).ok());
  ASSERT_TRUE(env->current().GoTop().ok());
  EXPECT_EQ(env->current().Get("fecha").value(), Day(2025, 1, 1));
}

TEST_F(ReorgAreaTest, AConversionClearsEnterAndTheInputFieldBorderForTheRun) {
  // Enter is bound and the border switched on beforehand, so that the checks after the run show a
  // real change.
  desk.keys().assignments().Bind(runtime::key::kEnter, [] {});
  sys.set_input_field_border(true);
  ASSERT_TRUE(rt.registry().Run("tzt0476").ok());  // any table to convert from
  // Creates TZA0474, the target that the conversion below names.
  ASSERT_TRUE(rt.registry().Run("tza0474").ok());
  const ConversionDefinition c{"c9999", "ESCALA", "", "TZA0474", {}, {}};
  const Value finished = RunConversionProgram(reorg.context(), c);
  EXPECT_TRUE(finished.IsTrue());
  EXPECT_FALSE(desk.keys().assignments().IsBound(runtime::key::kEnter));
  EXPECT_FALSE(sys.input_field_border());
  EXPECT_FALSE(env->settings().confirm_overwrite);
}

TEST_F(ReorgAreaTest, AMissingOldTableStopsTheRoadThroughTheHandlersGeneralCase) {
  shell::InstallTzErrw(rt, sys.error_screen());
  // Creates the new tables, TZA0474 among them, so the next step fails on the old CONTRAT and not
  // on its target.
  ASSERT_TRUE(rt.registry().Run("reorgtbl").ok());
  const runtime::CallResult r = rt.registry().Run("tz_rpgm2");  // no old CONTRAT
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error.number, runtime::err::kFileDoesNotExist);
  EXPECT_FALSE(rt.dispatcher().has_handler());  // removed itself for the rest of the run
  // The first error went to the handler, which is why just one reached the reporter.
  ASSERT_EQ(reporter.errors.size(), 1u);        // the platform reported the second failure
  EXPECT_TRUE(rt.files().Exists("TZA0474.dbf"));
}

TEST_F(ReorgAreaTest, TheWholeRoadMeetsNoErrorWithTheHandlerInstalled) {
  const xbase::KeyFunctions& keys = reorg.context().key_functions;
  // B goes in before A, so finding A first at the end shows that the key order, not the order of
  // insertion, decides. The second insert runs only if the first succeeded.
  ASSERT_TRUE(testsupport::WriteTable(*env, keys, testsupport::PreviousContrat(),
                                      &testsupport::PreviousContratIndex(), [](xbase::WorkArea& a) {
    const xbase::Status s = a.Insert({Value::Text("B"), Value::Num(2), Value::Num(1)});
    return s.ok() ? a.Insert({Value::Text("A"), Value::Num(1), Value::Num(1)}) : s;
  }).ok());
  ASSERT_TRUE(testsupport::WriteTable(*env, keys, testsupport::PreviousDbbanc(),
                                      &testsupport::PreviousDbbancIndex())
                  .ok());

  shell::InstallTzErrw(rt, sys.error_screen());
  std::vector<int> seen;  // every error that reached the handler, 1707 included
  // The installed handler is kept before it is replaced; the wrapper notes the number and passes
  // the error on, so the handling itself stays the same.
  const runtime::ErrorHandler tz_errw = rt.dispatcher().handler();
  rt.dispatcher().SetHandler([&](const runtime::Error& e) {
    seen.push_back(e.number);
    return tz_errw(e);
  });
  // The order matters: the new tables have to exist before the old records are converted into
  // them, and the converted tables must have their final names before the indexes are rebuilt.
  for (const char* step : {"reorgtbl", "tz_rpgm2", "reorgrnm", "reindex"}) {
    const runtime::CallResult r = rt.registry().Run(step);
    ASSERT_TRUE(r.ok()) << step << ": " << r.error.message;
  }
  // An empty list is stricter than the successful results above, since an error the handler dealt
  // with would still be noted here.
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(rt.dispatcher().has_handler());
  EXPECT_TRUE(reporter.errors.empty());
  xbase::UseOptions by_contsc;
  by_contsc.order = "contsc";
  ASSERT_TRUE(env->Use("CONTRAT", by_contsc).ok());
  // The field is four characters wide, so the text A comes back padded with three blanks.
  EXPECT_EQ(env->current().Get("carptipo").value(), Value::Text("A   "));
  ASSERT_TRUE(env->CloseAll().ok());
}

}  // namespace
}  // namespace reorg
