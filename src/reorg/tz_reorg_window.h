// The reorganization window tzReorgWindow: a form of 500 x 400 pixels,
// centred, captioned with the "winTitle" text of its language, with
//
//   member        kind     top, left   width, height   other
//   messagetext   label    10, 10      480, 30         bold, 10 points
//   output        list     50, 10      480, 320
//   okbutton      button   375, 10     default, 21     "Execute"
//   cancelbutton  button   375, 120    default, 21     "Cancel" / "Exit"
//
// Execute runs the road of the window's type (ReorgRoad) inside its click
// handler; meanwhile the form is busy: it takes no input, a close request
// waits until the road has returned, and so does the screen's close box (it
// is held and passed on afterwards). A shutdown signal ends the run at once
// at the road's next statement (ui::Desktop::set_stop_request). Cancel, the close box outside a road and
// the form's release by anyone end the window (ReleaseAll).
//
// A run that ends at once inside a road (runtime::RunEnded) is held: the
// window is released and tzreorgw throws it again once its loop is over,
// so no exception crosses the toolkit's event handling.
#ifndef REORG_TZ_REORG_WINDOW_H_
#define REORG_TZ_REORG_WINDOW_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/runtime.h"
#include "platform/ui/desktop.h"
#include "platform/xbase/environment.h"
#include "reorg/reorg_road.h"
#include "reorg/reorg_window_state.h"
#include "shell/window_names.h"

namespace reorg {

constexpr std::string_view kStatusMember = "messagetext";
constexpr std::string_view kExecuteMember = "okbutton";
constexpr std::string_view kCancelMember = "cancelbutton";

constexpr int kWindowWidth = 500;
constexpr int kWindowHeight = 400;

class TzReorgWindow : public ReorgView {
 public:
  // Init(language, type): makes the form, hidden. None is owned; all
  // outlive the window.
  TzReorgWindow(runtime::Runtime& rt, ui::Desktop& desktop, xbase::Environment& tables,
                std::string language, std::string type);
  ~TzReorgWindow() override;
  TzReorgWindow(const TzReorgWindow&) = delete;
  TzReorgWindow& operator=(const TzReorgWindow&) = delete;

  // The form, nullptr once released.
  ui::Form* form() const { return form_; }
  bool released() const { return form_ == nullptr; }
  const ReorgWindowState& state() const { return state_; }

  void Show();
  // The Click of okbutton.
  void Execute();
  // Releases the form and tells whoever waits for the window's end.
  void ReleaseAll();
  // Runs when the window ends, whatever ended it.
  void set_on_end(std::function<void()> on_end) { on_end_ = std::move(on_end); }
  // The exit code of a run that ended at once inside a road, once.
  std::optional<int> TakeEndedRun();

  // ReorgView.
  void AddLine(const std::string& text) override;
  void Show(const ReorgWindowState& state) override;

 private:
  void Build();
  void Ended();

  ui::Desktop& desktop_;
  ReorgWindowState state_;
  ReorgRoad road_;
  ui::Form* form_ = nullptr;
  std::function<void()> on_end_;
  std::optional<int> ended_run_;
};

}  // namespace reorg

#endif  // REORG_TZ_REORG_WINDOW_H_
