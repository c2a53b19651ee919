// The keyboard of a real run. A key bound by a key assignment runs its
// action. Any other key goes to the window that has the focus; a key that
// no window uses goes into the type-ahead buffer (up to kTypeAhead keys,
// later ones are dropped), so a key typed into a field or used by a list is
// never seen again by a later wait. Telling used keys from unused ones
// takes the application object of ui::Application; under a bare
// QApplication no key reaches the buffer outside a wait.
//
// While WaitKey waits, keys and mouse clicks do not reach the windows: the
// wait takes the key, and a click is ignored, so no handler runs inside it.
// At most one KeyInput exists at a time.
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

  // Called by the application object with every key press that no window
  // used.
  static void NoteUnusedKey(int code);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  KeyAssignments assignments_;
};

}  // namespace ui

#endif  // PLATFORM_UI_KEY_INPUT_H_
