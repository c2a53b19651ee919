#include "reorg/tz_reorg_window.h"

#include <cstdio>

#include "platform/ui/key_codes.h"
#include "platform/ui/look.h"
#include "reorg/reorg_text.h"

namespace reorg {

TzReorgWindow::TzReorgWindow(runtime::Runtime& rt, ui::Desktop& desktop, xbase::Environment& tables,
                             std::string language, std::string type)
    : desktop_(desktop),
      state_(std::move(language), std::move(type)),
      road_(rt, tables, state_, *this) {
  Build();
}

// on_end_ is cleared first: Release runs Ended(), which would otherwise call back into an owner
// that is itself dropping the window.
TzReorgWindow::~TzReorgWindow() {
  on_end_ = nullptr;
  if (form_ != nullptr) desktop_.forms().Release(*form_);
}

void TzReorgWindow::Build() {
  ui::Form& f = desktop_.forms().Create(shell::kReorgWindowForm);
  form_ = &f;
  f.set_size(kWindowWidth, kWindowHeight);
  f.Centre();
  f.set_caption(ReorgText(state_.language(), "winTitle"));
  const ui::FontSpec status_font{"MS Sans Serif", 10, /*bold=*/true, /*italic=*/false};
  f.AddLabel(kStatusMember, {10, 10, 480, 30}, "", &status_font);
  f.AddListBox(shell::kReorgWindowList, {50, 10, 480, 320});
  f.AddButton(kExecuteMember, {375, 10, 0, 21}, std::string(kExecuteCaption), [this] { Execute(); });
  f.AddButton(kCancelMember, {375, 120, 0, 21}, std::string(kCancelCaption), [this] { ReleaseAll(); });
  // The close box, once no road runs (the form holds it back until then).
  f.set_close_handler([this] {
    if (state_.CanRelease()) ReleaseAll();
  });
  // Destroy: however the form goes, the window ends.
  f.set_destroy_handler([this] { Ended(); });
  // Its members do not follow a change of size.
  f.FixSize();
  // Enter that no button takes presses Execute; Escape is Cancel (or Exit).
  f.set_key_handler([this](int code) {
    if (form_ == nullptr) return false;
    if (code == ui::key::kEnter) return form_->Click(kExecuteMember);
    if (code == ui::key::kEscape && state_.CanRelease() && form_->Enabled(kCancelMember)) {
      ReleaseAll();
      return true;
    }
    return false;
  });
  f.Focus(kExecuteMember);
}

void TzReorgWindow::Show() {
  if (form_ != nullptr) form_->Show();
}

namespace {

// Holds back the shutdown handler while it lives; a shutdown asked for
// meanwhile is noted, and the handler is put back on the way out.
class HeldShutdown {
 public:
  explicit HeldShutdown(ui::Shutdown& shutdown) : shutdown_(shutdown), handler_(shutdown.handler()) {
    // With no handler installed there is nothing to hold back, so nothing is replaced and asked()
    // stays empty.
    if (handler_) shutdown_.Install([this] { asked_ = true; });
  }
  ~HeldShutdown() {
    if (handler_) shutdown_.Install(handler_);
  }
  HeldShutdown(const HeldShutdown&) = delete;
  HeldShutdown& operator=(const HeldShutdown&) = delete;
  // The handler to run now, when a shutdown was asked for.
  std::function<void()> asked() const { return asked_ ? handler_ : nullptr; }

 private:
  ui::Shutdown& shutdown_;
  std::function<void()> handler_;
  bool asked_ = false;
};

}  // namespace

void TzReorgWindow::Execute() {
  if (form_ == nullptr) return;
  std::function<void()> shutdown;
  {
    // The inner block limits the hold to the road: the real handler is back in place before
    // anything below runs, also when another exception leaves the block.
    HeldShutdown held(desktop_.shutdown());
    try {
      road_.Execute();
    } catch (const runtime::RunEnded& ended) {
      ended_run_ = ended.exit_code();
    }
    // Copied out while `held` still exists, since the copy is called only after its destructor has
    // run.
    shutdown = held.asked();
  }
  // Releasing the window ends the loop in tzreorgw, which then fetches the exit code and throws.
  if (ended_run_) return ReleaseAll();
  if (shutdown) shutdown();
}

void TzReorgWindow::ReleaseAll() {
  if (form_ != nullptr) {
    desktop_.forms().Release(*form_);  // runs Ended()
  }
}

void TzReorgWindow::Ended() {
  // Cleared before the callback, so that the callee already sees released() as true and a further
  // ReleaseAll() does nothing.
  form_ = nullptr;
  if (std::function<void()> on_end = std::move(on_end_)) on_end();
}

std::optional<int> TzReorgWindow::TakeEndedRun() {
  // The code is handed over once: after a run ended with 3, the first call returns 3 and the next
  // one nullopt.
  std::optional<int> ended = ended_run_;
  ended_run_.reset();
  return ended;
}

void TzReorgWindow::AddLine(const std::string& text) {
  if (form_ != nullptr) form_->AddRow(shell::kReorgWindowList, text);
}

void TzReorgWindow::Show(const ReorgWindowState& state) {
  if (form_ == nullptr) return;
  const std::string status = state.status_text();
  form_->SetText(kStatusMember, status);
  form_->SetEnabled(kExecuteMember, state.execute_enabled());
  form_->SetEnabled(kCancelMember, state.cancel_enabled());
  form_->SetText(kCancelMember, std::string(state.cancel_caption()));
  const bool final_state =
      state.state() == WindowState::kFailed || state.state() == WindowState::kDone;
  // The way out has the keyboard once the road is over.
  if (final_state) form_->Focus(kCancelMember);
  if (desktop_.unattended() && final_state) {
    std::fprintf(stdout, "%s\n", status.c_str());
    std::fflush(stdout);
  }
}

}  // namespace reorg
