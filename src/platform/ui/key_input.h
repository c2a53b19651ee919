// The keyboard of a real run: every key pressed in any window of the
// application goes into a type-ahead buffer (up to kTypeAhead keys, later
// ones are dropped) unless a key assignment takes it.
//
// While WaitKey waits, keys and mouse clicks do not reach the windows: the
// wait takes the key, and a click is ignored, so no handler runs inside it.
#ifndef PLATFORM_UI_KEY_INPUT_H_
#define PLATFORM_UI_KEY_INPUT_H_

#include <memory>

#include "platform/runtime/key_source.h"
#include "platform/ui/key_assignments.h"

namespace ui {

class KeyInput : public runtime::KeySource {
 public:
  static constexpr size_t kTypeAhead = 20;

  // REQUIRES: a QApplication exists; it must outlive this object.
  KeyInput();
  ~KeyInput() override;
  KeyInput(const KeyInput&) = delete;
  KeyInput& operator=(const KeyInput&) = delete;

  // Returns the first key typed ahead, else waits (running the event loop)
  // up to `seconds` for one; runtime::key::kNone when none came.
  int WaitKey(double seconds) override;
  void ClearTypeAhead() override;
  size_t typed_ahead() const;

  KeyAssignments& assignments() { return assignments_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  KeyAssignments assignments_;
};

}  // namespace ui

#endif  // PLATFORM_UI_KEY_INPUT_H_
