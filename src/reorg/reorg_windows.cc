/*
 * Opens the reorganization window or reuses a live one, runs an event loop until it ends, and
 * turns the outcome into a return value or an exception. The upgrade program goes through the same
 * call and then processes events until the form is gone.
 */
#include "reorg/reorg_windows.h"

#include <optional>

#include "platform/runtime/program_names.h"
#include "platform/runtime/text.h"

namespace reorg {

using runtime::Value;

TzReorgWindow* ReorgWindows::otzreorgwindow() const {
  return window_ != nullptr && !window_->released() ? window_.get() : nullptr;
}

bool ReorgWindows::Tzreorgw(const std::string& language, const std::string& type) {
  // Declared first so that it is destroyed after the other locals, once the window is reset, and
  // also when a throw below leaves the function.
  std::optional<shell::TableSession> main_tables;
  if (system_ != nullptr) main_tables.emplace(*system_, system_->tables());
  if (!made_values_) {
    rt_.values().Set("tz_reorg_status", Value::Num(0));
    rt_.values().Set("otzreorgwindow", Value::Logical(false));
    made_values_ = true;
  }
  if (otzreorgwindow() == nullptr) {
    window_.reset();
    window_ = std::make_unique<TzReorgWindow>(rt_, desktop_, tables_, language, type);
  }
  TzReorgWindow& w = *window_;
  w.set_on_end([this] {
    // An unattended run releases the window before the loop starts; the flag keeps that from
    // ending a loop this call never ran.
    if (loop_running_) desktop_.loops().End();
  });
  w.Show();
  if (w.state().unattended()) {
    if (ui::Form* form = w.form()) form->Click(kExecuteMember);
    w.ReleaseAll();
  }
  if (!w.released()) {
    loop_running_ = true;
    desktop_.loops().Run();
    loop_running_ = false;
  }
  // The results are copied out first, because w refers to the object that the reset destroys.
  const bool succeeded = w.state().succeeded();
  const bool unattended = w.state().unattended();
  const std::string status = w.state().status_text();
  const std::optional<int> ended = w.TakeEndedRun();
  if (w.released()) window_.reset();  // otzreorgwindow is null from here on
  // Tested before the failure, so a run that ended at once keeps its exit code even when
  // unattended.
  if (ended) throw runtime::RunEnded(*ended);
  if (unattended && !succeeded) throw runtime::ProgramFailed(runtime::MakeError(0, status));
  return succeeded;
}

void ReorgWindows::TzUpgrw() {
  (void)Tzreorgw(rt_.values().TextOr("tz_msgl", ""), "REO");
  while (desktop_.forms().Exists(shell::kReorgWindowForm)) desktop_.loops().ProcessEvents();
}

void ReorgWindows::Register() {
  runtime::Registry& r = rt_.registry();
  r.Register("", kReorgWindowProgram, [this](runtime::Args args) {
    auto text = [&](size_t i) {
      return i < args.size() && args[i].is_text() ? args[i].text() : std::string();
    };
    return Value::Logical(Tzreorgw(text(0), text(1)));
  });
  r.Register("", runtime::kUpgradeProgram, [this](runtime::Args) {
    TzUpgrw();
    return Value();
  });
}

}  // namespace reorg
