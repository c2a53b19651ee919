// The reorganization window's states, as a plain class the form shows.
//
//            Start()                 Finish()
//   ready ────────────► running ───────────────► done
//     │                    │                    (status: reorgOk/createOk,
//     │ Fail()             │ Fail()              Execute off, "Exit")
//     ▼                    ▼
//   failed ◄───────────────┘   (status: reorgFail/createFail, Execute off,
//                               Cancel on, "Cancel")
//
//   state    status line        Execute   Cancel
//   ready    empty              enabled   enabled, "Cancel"
//   running  the running text   disabled  disabled
//   failed   the fail text      disabled  enabled, "Cancel"
//   done     the success text   disabled  enabled, "Exit"
//
// Invariants:
//  1. failed and done are final: a window cannot run its road twice.
//  2. The success text is shown only from running, never over a failure.
//  3. Only outside running may the window be released (CanRelease()).
//
// The window type picks the road by its beginning: "REO" reorganization,
// "CRE" creation; "NOGUI_REO" and "NOGUI_CRE" the same roads, run at once
// and unattended; any other type has no road (Execute does nothing).
#ifndef REORG_REORG_WINDOW_STATE_H_
#define REORG_REORG_WINDOW_STATE_H_

#include <string>
#include <string_view>

namespace reorg {

enum class WindowState { kReady, kRunning, kFailed, kDone };
enum class Road { kNone, kReorganize, kCreate };

constexpr std::string_view kUnattendedReorganize = "NOGUI_REO";
constexpr std::string_view kUnattendedCreate = "NOGUI_CRE";

Road RoadOfType(std::string_view type);
// True for the two unattended types.
bool IsUnattendedType(std::string_view type);

class ReorgWindowState {
 public:
  ReorgWindowState(std::string language, std::string type);

  const std::string& language() const { return language_; }
  const std::string& type() const { return type_; }
  Road road() const { return road_; }
  bool unattended() const { return unattended_; }
  WindowState state() const { return state_; }

  // ready -> running; false (and no change) from any other state.
  bool Start();
  // ready or running -> failed.
  void Fail();
  // running -> done.
  void Finish();

  std::string status_text() const;
  bool execute_enabled() const { return state_ == WindowState::kReady; }
  bool cancel_enabled() const { return state_ != WindowState::kRunning; }
  std::string_view cancel_caption() const;
  bool CanRelease() const { return state_ != WindowState::kRunning; }
  // The road ended with its success text.
  bool succeeded() const { return state_ == WindowState::kDone; }

 private:
  std::string language_;
  std::string type_;
  Road road_;
  bool unattended_;
  WindowState state_ = WindowState::kReady;
};

}  // namespace reorg

#endif  // REORG_REORG_WINDOW_STATE_H_
