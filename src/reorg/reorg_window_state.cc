/*
 * Tracks one run of the window and derives its status line and cancel caption from the current
 * state. The type fixes the road at construction; after that only Start, Fail and Finish change
 * anything, and each ignores a call from a state it does not accept.
 */
#include "reorg/reorg_window_state.h"

#include "platform/runtime/text.h"
#include "reorg/reorg_text.h"

namespace reorg {

Road RoadOfType(std::string_view type) {
  // Both beginnings are needed, as "NOGUI_REO" does not itself begin with "REO".
  if (runtime::BeginsWith(type, "REO") || runtime::BeginsWith(type, kUnattendedReorganize)) {
    return Road::kReorganize;
  }
  if (runtime::BeginsWith(type, "CRE") || runtime::BeginsWith(type, kUnattendedCreate)) {
    return Road::kCreate;
  }
  return Road::kNone;
}

bool IsUnattendedType(std::string_view type) {
  return runtime::BeginsWith(type, kUnattendedReorganize) ||
         runtime::BeginsWith(type, kUnattendedCreate);
}

ReorgWindowState::ReorgWindowState(std::string language, std::string type)
    : language_(std::move(language)),
      type_(std::move(type)),
      road_(RoadOfType(type_)),
      unattended_(IsUnattendedType(type_)) {}

bool ReorgWindowState::Start() {
  if (state_ != WindowState::kReady) return false;
  state_ = WindowState::kRunning;
  return true;
}

// A call after done changes nothing, so a late failure cannot replace the success text.
void ReorgWindowState::Fail() {
  if (state_ == WindowState::kReady || state_ == WindowState::kRunning) {
    state_ = WindowState::kFailed;
  }
}

void ReorgWindowState::Finish() {
  if (state_ == WindowState::kRunning) state_ = WindowState::kDone;
}

std::string ReorgWindowState::status_text() const {
  // A type with no road counts as a reorganization for the texts.
  const bool create = road_ == Road::kCreate;
  switch (state_) {
    case WindowState::kReady:
      return "";
    case WindowState::kRunning:
      return std::string((create ? kCreateRunning : kReorgRunning).In(WindowLanguage(language_)));
    case WindowState::kFailed:
      return ReorgText(language_, create ? "createFail" : "reorgFail");
    case WindowState::kDone:
      return ReorgText(language_, create ? "createOk" : "reorgOk");
  }
  return "";
}

std::string_view ReorgWindowState::cancel_caption() const {
  return state_ == WindowState::kDone ? kExitCaption : kCancelCaption;
}

}  // namespace reorg
