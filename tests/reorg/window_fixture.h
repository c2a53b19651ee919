// A run for the window's tests: the real message routing (shell), window
// layer and window programs, and stand-ins for the roads' steps that send
// the lines the real steps send.
#ifndef TESTS_REORG_WINDOW_FIXTURE_H_
#define TESTS_REORG_WINDOW_FIXTURE_H_

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/runtime.h"
#include "platform/ui/desktop.h"
#include "platform/ui/qt_widgets.h"
#include "platform/xbase/environment.h"
#include "reorg/reorg_windows.h"
#include "reorg/tz_reorg_window.h"
#include "shell/register_shell.h"
#include "shell/system.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"

namespace reorg {

using runtime::Value;
using testsupport::TempDir;
using testsupport::Snapshot;

// The lines the reorganization's steps send through tz_msgw on success.
inline const std::vector<std::string> kStepLines = {
    "1. Bloqueando el uso de tablas a reorganizar.",
    "Creando la tabla TZA0474 (Local).",
    "Creando la tabla TZA0165 (Local).",
    "Creando la tabla ESCALA (Local).",
    "Creando la tabla ESCALON (Local).",
    "Creando la tabla SUPERV (Local).",
    "Creando la tabla SPERCORR (Local).",
};
// In the order in which the reindex step builds them; the expected rows are derived from the same
// list.
inline const std::vector<std::string> kTags = {"CONTSC", "BANC",    "BANCDES", "IESCALA",
                                        "ESCA",   "ISUPERV", "SCOR",    "SCORCORR"};

// A run with the real message routing, windows and programs of the window,
// and stand-ins for the reorganization's steps that send their lines.
class WindowTest : public ::testing::Test {
 protected:
  // The initializers depend on the order in which the members are declared: the runtime needs the
  // directory, and the system and windows need the runtime, desktop and environment.
  explicit WindowTest(bool unattended = false)
      : rt(dir.path()),
        desk(ui::DesktopOptions{unattended}),
        env(xbase::Environment::Main(rt.files())),
        system(rt, *env, desk),
        windows(rt, desk, *env) {
    rt.dispatcher().SetReporter(&reporter);
    // A fixed size makes the position of a centred window predictable.
    desk.screen().set_client_size(1000, 700);
    desk.screen().Show();
    shell::RegisterShell(system);
    windows.Register();
    rt.values().Set("tz_mdlnum", Value::Num(1));
    rt.values().Set("tz_mdlwrk", Value::Num(2));
    rt.values().Set("tz_msgl", Value::Text("spa"));
    Step("reorgtbl", [this] {
      Msg(kStepLines[0]);
      // Set after the first line and before the others, so the step completes normally even when
      // the lock is reported as failed.
      if (lock_status != 0) rt.values().Set("tz_reorg_status", Value::Num(lock_status));
      for (size_t i = 1; i < kStepLines.size(); ++i) Msg(kStepLines[i]);
    });
    Step("tz_rpgm2", [] {});
    Step("reorgrnm", [] {});
    Step("reindex", [this] {
      for (const std::string& tag : kTags) {
        Msg("Creando el \xC3\xAD" "ndice " + tag + " ...");
        // Sent as one blank but expected as an empty row in SuccessRows.
        Msg(" ");
      }
    });
    Step("tz_cmdl", [] {});
    // The steps of the creation road send no lines; they only leave their names in `calls`.
    for (const char* s : {"createdb", "create", "indices"}) Step(s, [] {});
  }
  // Runs pending deferred deletions while the desktop and the other members still exist, since
  // members are destroyed after this body.
  ~WindowTest() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  // Registers a step that first records its name, then runs the hook if it is meant for this step,
  // and last does its own work. The hook therefore sees the window before the step has sent any
  // line.
  void Step(const std::string& name, std::function<void()> body) {
    rt.registry().Register("", name, [this, name, body](runtime::Args) {
      calls.push_back(name);
      if (during_step && name == during_step_name) during_step();
      body();
      return Value();
    });
  }
  void Msg(const std::string& text) {
    const Value v = Value::Text(text);
    rt.registry().Call("tz_msgw", runtime::Args(&v, 1));
  }
  void ReorgFiles() {
    dir.Write("REORGPGM.GEN", "p");
    dir.Write("REORGTBL.PRG", "t");
    dir.Write("TZ_ATT.DBF", "a");
  }
  // Clears the status first, so a value left by an earlier run in the same test cannot stop this
  // one.
  std::unique_ptr<TzReorgWindow> Open(const std::string& language, const std::string& type) {
    rt.values().Set("tz_reorg_status", Value::Num(0));
    auto w = std::make_unique<TzReorgWindow>(rt, desk, *env, language, type);
    w->Show();
    return w;
  }
  std::vector<std::string> Rows(const TzReorgWindow& w) { return w.form()->Rows(shell::kReorgWindowList); }
  std::string Status(const TzReorgWindow& w) { return w.form()->Text(kStatusMember); }
  // The rectangle is relative to the member's parent widget, not to the screen.
  QRect MemberRect(TzReorgWindow& w, std::string_view member) {
    return ui::MemberWidget(*w.form(), member)->geometry();
  }
  // The rows of a complete Spanish run: 7 step lines, 8 * 2 for the tags and the window's closing
  // line, 24 in all.
  std::vector<std::string> SuccessRows() {
    std::vector<std::string> rows = kStepLines;
    for (const std::string& tag : kTags) {
      rows.push_back("Creando el \xC3\xAD" "ndice " + tag + " ...");
      rows.push_back("");
    }
    rows.push_back("Eliminando las especificaciones de reorganizacion");
    return rows;
  }

  TempDir dir;
  runtime::Runtime rt;
  testsupport::RecordingReporter reporter;
  ui::Desktop desk;
  std::unique_ptr<xbase::Environment> env;
  shell::System system;
  ReorgWindows windows;
  std::vector<std::string> calls;
  // Read when reorgtbl runs, so a test may set it at any time before that.
  int lock_status = 0;
  std::string during_step_name;
  std::function<void()> during_step;
};

}  // namespace reorg

#endif  // TESTS_REORG_WINDOW_FIXTURE_H_
