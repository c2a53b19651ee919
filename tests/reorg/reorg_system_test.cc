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

namespace reorg {
namespace {

using runtime::Value;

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
  static Value Day(int y, int m, int d) {
    return Value::OfDate({runtime::JulianDayFromYmd({y, m, d})});
  }

  TempDir dir;
  runtime::Runtime rt;
  RecordingReporter reporter;
  ui::Desktop desk;
  std::unique_ptr<xbase::Environment> env;
  shell::System sys;
  xbase::KeyFunctions functions;
  ReorgSystem reorg;
};

TEST_F(ReorgSystemTest, TheEngineKeepsADescendingDateTagThroughTzddesc) {
  TableEngine& t = reorg.tables();
  const TableDefinition def{"tzt9999", "FECHAS", {{"Fecha", 'D', 8, 0}}};
  ASSERT_TRUE(t.CreateTable("FECHAS", MakeTzStruct(def)).ok());
  ASSERT_TRUE(t.Insert({Day(2020, 1, 1)}).ok());
  ASSERT_TRUE(t.Insert({Day(2024, 6, 30)}).ok());
  ASSERT_TRUE(t.BuildTag("fdesc", "TZDDESC(fecha)").ok());
  ASSERT_TRUE(t.SetOrder("fdesc").ok());
  ASSERT_TRUE(t.GoTop().ok());
  EXPECT_EQ(t.Get("fecha").value(), Day(2024, 6, 30));
  ASSERT_TRUE(t.Insert({Day(2025, 1, 1)}).ok());
  ASSERT_TRUE(t.GoTop().ok());
  EXPECT_EQ(t.Get("fecha").value(), Day(2025, 1, 1));
}

TEST_F(ReorgSystemTest, AConversionClearsEnterAndTheInputFieldBorderForTheRun) {
  desk.keys().assignments().Bind(runtime::key::kEnter, [] {});
  sys.set_input_field_border(true);
  ASSERT_TRUE(rt.registry().Run("tzt0476").ok());  // any table to convert from
  ASSERT_TRUE(rt.registry().Run("tza0474").ok());
  const ConversionDefinition c{"c9999", "ESCALA", "", "TZA0474", {}, {}};
  const Value finished = RunConversionProgram(reorg.context(), c);
  EXPECT_TRUE(finished.IsTrue());
  EXPECT_FALSE(desk.keys().assignments().IsBound(runtime::key::kEnter));
  EXPECT_FALSE(sys.input_field_border());
  EXPECT_FALSE(reorg.tables().settings().safety);
}

}  // namespace
}  // namespace reorg
