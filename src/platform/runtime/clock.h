// The clock seam: the time of day, and waiting, replaceable in tests.
#ifndef PLATFORM_RUNTIME_CLOCK_H_
#define PLATFORM_RUNTIME_CLOCK_H_

#include <cstdint>

#include "platform/runtime/value.h"

namespace runtime {

class Clock {
 public:
  virtual ~Clock() = default;
  // Local date and time.
  virtual DateTime Now() = 0;
  // The same moment in Coordinated Universal Time.
  virtual DateTime UtcNow() = 0;
  // Milliseconds on a monotonic scale.
  virtual int64_t MonotonicMillis() = 0;
  virtual void SleepMillis(int64_t ms) = 0;
};

class SystemClock : public Clock {
 public:
  DateTime Now() override;
  DateTime UtcNow() override;
  int64_t MonotonicMillis() override;
  void SleepMillis(int64_t ms) override;
};

// A clock that moves only when told to (or when slept on). Its local time
// is UTC plus a fixed offset, 0 unless set.
class ManualClock : public Clock {
 public:
  explicit ManualClock(DateTime start = DateTime{2461031, 0}) : now_(start) {}
  DateTime Now() override { return now_; }
  DateTime UtcNow() override;
  void Set(DateTime now) { now_ = now; }
  void set_utc_offset_minutes(int minutes) { utc_offset_minutes_ = minutes; }
  int64_t MonotonicMillis() override { return mono_; }
  void SleepMillis(int64_t ms) override { Advance(ms); }
  void Advance(int64_t ms);

 private:
  DateTime now_;
  int64_t mono_ = 0;
  int utc_offset_minutes_ = 0;
};

}  // namespace runtime

#endif  // PLATFORM_RUNTIME_CLOCK_H_
