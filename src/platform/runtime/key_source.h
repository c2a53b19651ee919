// The key seam: waiting for a key press, replaceable in tests so nothing
// sleeps. Key codes: Escape 27, Enter 13, letters their character code.
#ifndef PLATFORM_RUNTIME_KEY_SOURCE_H_
#define PLATFORM_RUNTIME_KEY_SOURCE_H_

#include <deque>

namespace runtime {

namespace key {
constexpr int kNone = 0;
constexpr int kEnter = 13;
constexpr int kEscape = 27;
}  // namespace key

class Clock;

class KeySource {
 public:
  virtual ~KeySource() = default;
  // Waits up to `seconds` for a key; returns its code, or key::kNone when
  // none came in time. Keys typed earlier are taken first.
  virtual int WaitKey(double seconds) = 0;
  // Drops every key typed ahead.
  virtual void ClearTypeAhead() = 0;
};

// No keyboard: every wait runs its full time on the clock and gives none.
class NoKeyboard : public KeySource {
 public:
  explicit NoKeyboard(Clock& clock) : clock_(clock) {}
  int WaitKey(double seconds) override;
  void ClearTypeAhead() override {}

 private:
  Clock& clock_;
};

// Keys given in advance, for tests. A wait with no key left advances the
// clock (when one is given) by the wait and gives none.
class ScriptedKeys : public KeySource {
 public:
  explicit ScriptedKeys(Clock* clock = nullptr) : clock_(clock) {}
  void Push(int code) { keys_.push_back(code); }
  int WaitKey(double seconds) override;
  void ClearTypeAhead() override { keys_.clear(); }
  int waits() const { return waits_; }

 private:
  Clock* clock_;
  std::deque<int> keys_;
  int waits_ = 0;
};

}  // namespace runtime

#endif  // PLATFORM_RUNTIME_KEY_SOURCE_H_
