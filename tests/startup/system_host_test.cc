// The start-up sequence over the real window layer and table engine.
#include "startup/system_host.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/runtime/clock.h"
#include "platform/runtime/key_source.h"
#include "platform/ui/font_metrics.h"
#include "shell/register_shell.h"
#include "startup/start_up.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace startup {
namespace {

using runtime::Value;

// Puts the real objects where StartUpTest has recording ones: `host` works through `sys`, which
// joins the runtime, the main table environment and the desktop. The members are declared in the
// order they depend on each other: `tables` is made from the files of `rt` and must exist before
// `sys` is given a reference to it.
class SystemHostTest : public ::testing::Test {
 protected:
  SystemHostTest()
      : rt(dir),
        tables(xbase::Environment::Main(rt.files())),
        desktop(ui::DesktopOptions{/*unattended=*/true}),
        sys(rt, *tables, desktop),
        host(sys),
        keys(&clock),
        start(rt, host, utility) {
    rt.set_clock(&clock);
    rt.set_keys(&keys);
    shell::RegisterShell(sys);
    DefineStartupModules(rt.registry());
  }
  // This body runs before the members are destroyed, so the directory goes while `rt` and `tables`
  // still exist.
  ~SystemHostTest() override { fs::remove_all(dir); }

  testsupport::TempDir temp{"sysh"};
  const fs::path dir = temp.path();
  runtime::Runtime rt;
  std::unique_ptr<xbase::Environment> tables;
  ui::Desktop desktop;
  shell::System sys;
  SystemHost host;
  runtime::ManualClock clock;
  runtime::ScriptedKeys keys;
  UtilityLibrary utility;
  StartUp start;
};

TEST_F(SystemHostTest, PreparesTheScreenAndTheMainEnvironment) {
  desktop.screen().set_display_width(1024);
  // The settings start out opposite to what is expected, so the checks below can pass only if
  // Prepare changed them.
  tables->settings().decimal_point = ',';
  tables->settings().thousands_separator = '.';
  tables->settings().exclusive = false;
  std::ofstream(dir / "APPHLP.CHM") << "x";
  rt.registry().Register("", "TZDestroyAll", [](runtime::Args) { return Value(); });
  start.Prepare(std::nullopt);
  EXPECT_EQ(desktop.screen().font().name, "MS Sans serif");
  EXPECT_EQ(desktop.screen().font().points, 13);
  EXPECT_EQ(desktop.screen().caption(), "Reorganizacion de la base de datos");
  // The expected sizes are measured from the font the screen now has instead of being written as
  // numbers, because real font measures depend on the machine.
  const ui::FontMeasures m = ui::Measure(desktop.screen().font());
  EXPECT_EQ(rt.values().Get("tzsx"), Value::Num(m.average_char_width));
  EXPECT_EQ(rt.values().Get("tzsy"), Value::Num(m.char_height));
  EXPECT_TRUE(tables->settings().exclusive);
  EXPECT_EQ(tables->settings().decimal_point, '.');
  EXPECT_EQ(tables->settings().thousands_separator, ',');
  EXPECT_EQ(sys.help_file().filename(), "APPHLP.CHM");
  EXPECT_FALSE(sys.input_field_border());
  EXPECT_TRUE(desktop.shutdown().installed());
}

// Escape in the busy wait: the tables of the run are closed with their
// headers written and their locks given up, no notification, exit code 2.
TEST_F(SystemHostTest, EndingAtOnceClosesTheTablesInOrder) {
  std::ofstream(dir / "CPYMDL.DAT") << "1 2\r\n";
  keys.Push(runtime::key::kEscape);
  bool went_on = false;
  // A second environment beside the main one, made known to `sys`, shows that ending the run
  // closes the tables of both.
  std::unique_ptr<xbase::Environment> form_tables = xbase::Environment::Private(rt.files());
  sys.AddTableEnvironment(*form_tables);
  rt.registry().Register("", "tzreorgw", [&](runtime::Args) {
    rt.dispatcher().Run([&] { return form_tables->Create("SPERCORR", {{"N", 'N', 3, 0}}); });
    rt.dispatcher().Run([&] { return tables->Create("ESCALA", {{"CODIGO", 'C', 5, 0}}); });
    rt.dispatcher().Run([&] { return tables->current().AppendBlank(); });
    rt.dispatcher().Run([&] { return tables->current().Replace("CODIGO", Value::Text("A1")); });
    // This action fails with a file in use, and the Escape queued above ends the run from inside
    // it; the line after it must not be reached.
    rt.dispatcher().Run([&]() -> runtime::MaybeError {
      return runtime::MakeError(runtime::err::kFileInUseByOther,
                                "File 'SUPERV.DBF' is in use by another user");
    });
    went_on = true;
    return Value();
  });
  EXPECT_EQ(start.Run(std::string("-NOGUI")), runtime::kExitEndedAtOnce);
  EXPECT_FALSE(went_on);
  EXPECT_TRUE(utility.messages().empty());
  EXPECT_FALSE(tables->Used("ESCALA"));
  EXPECT_FALSE(form_tables->Used("SPERCORR"));
  // A new environment reads the table from disk, so the record and its count must have been
  // written when the run closed the table.
  std::unique_ptr<xbase::Environment> later = xbase::Environment::Main(rt.files());
  ASSERT_TRUE(later->Use("ESCALA").ok());  // exclusive: the lock is gone
  EXPECT_EQ(later->current().record_count(), 1u);
  xbase::Result<Value> code = later->current().Get("CODIGO");
  ASSERT_TRUE(code.ok());
  // CODIGO is five characters wide, so "A1" comes back with three spaces.
  EXPECT_EQ(code.value(), Value::Text("A1   "));
}

}  // namespace
}  // namespace startup
