/*
 * Answers key waits without a keyboard: queued codes come back at once, and otherwise the wait is
 * spent on the clock, if there is one.
 */
#include "platform/runtime/key_source.h"

#include "platform/runtime/clock.h"

namespace runtime {

int NoKeyboard::WaitKey(double seconds) {
  clock_.SleepMillis(static_cast<int64_t>(seconds * 1000));
  return key::kNone;
}

int ScriptedKeys::WaitKey(double seconds) {
  ++waits_;
  if (!keys_.empty()) {
    const int code = keys_.front();
    keys_.pop_front();
    return code;
  }
  if (clock_ != nullptr) clock_->SleepMillis(static_cast<int64_t>(seconds * 1000));
  return key::kNone;
}

}  // namespace runtime
