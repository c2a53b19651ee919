// A run's objects for the shell tests: runtime, main table environment,
// an unattended desktop with its forms, and the System over them, in a
// temporary working directory of the test's own.
#ifndef TESTS_SHELL_SHELL_FIXTURE_H_
#define TESTS_SHELL_SHELL_FIXTURE_H_

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "platform/runtime/clock.h"
#include "platform/runtime/key_source.h"
#include "platform/runtime/prompter.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/desktop.h"
#include "platform/ui/forms.h"
#include "platform/xbase/environment.h"
#include "shell/register_shell.h"
#include "shell/system.h"
#include "support/temp_dir.h"

namespace shell {

class ShellFixture : public ::testing::Test {
 protected:
  ShellFixture()
      : rt(dir_.path()),
        tables(xbase::Environment::Main(rt.files())),
        desktop(ui::DesktopOptions{/*unattended=*/true}),
        forms(desktop.forms()),
        sys(rt, *tables, desktop),
        keys(&clock) {
    rt.set_clock(&clock);
    rt.set_keys(&keys);
    rt.set_prompter(&prompter);
    desktop.screen().set_client_size(800, 600);
    RegisterShell(sys);
  }

  // A form named tzReorgWindow with its list `output`.
  ui::Form& MakeReorgWindow() {
    ui::Form& f = forms.Create("tzReorgWindow");
    f.AddListBox("output", ui::PixelRect{10, 10, 400, 200});
    return f;
  }

 private:
  testsupport::TempDir dir_{"shell"};

 protected:
  runtime::Runtime rt;
  std::unique_ptr<xbase::Environment> tables;
  ui::Desktop desktop;
  ui::Forms& forms;
  System sys;
  runtime::ManualClock clock;
  runtime::ScriptedKeys keys;
  runtime::ScriptedPrompter prompter;
};

}  // namespace shell

#endif  // TESTS_SHELL_SHELL_FIXTURE_H_
