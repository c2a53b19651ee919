/*
 * Reads the time of day, a steady elapsed-time scale and waits, either from the system or from a
 * stored moment that moves on request. Times of day are carried as a Julian day number plus the
 * milliseconds since midnight.
 */
#include "platform/runtime/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "platform/runtime/calendar.h"

namespace runtime {

namespace {

DateTime SystemNow(bool utc) {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
  if (utc) {
    gmtime_r(&t, &tm);
  } else {
    localtime_r(&t, &tm);
  }
  const int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  const int32_t jdn = JulianDayFromYmd(Ymd{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday});
  return DateTime{jdn, (tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec) * 1000 + ms};
}

DateTime Shifted(DateTime t, int64_t ms) {
  // The sum needs 64 bits: a day number near 2.4 million times 86,400,000 overflows 32. Dividing
  // it again carries across midnight, so day 2461031 at 0 ms, shifted by -3,600,000, becomes day
  // 2461030 at 82,800,000.
  int64_t total = static_cast<int64_t>(t.jdn) * kMillisPerDay + t.millis + ms;
  return DateTime{static_cast<int32_t>(total / kMillisPerDay), static_cast<int32_t>(total % kMillisPerDay)};
}

}  // namespace

DateTime SystemClock::Now() { return SystemNow(false); }

DateTime SystemClock::UtcNow() { return SystemNow(true); }

int64_t SystemClock::MonotonicMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::SleepMillis(int64_t ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

DateTime ManualClock::UtcNow() { return Shifted(now_, -int64_t{utc_offset_minutes_} * 60'000); }

// Moves both scales together, so elapsed time agrees with the time of day; Set() changes the time
// of day alone.
void ManualClock::Advance(int64_t ms) {
  mono_ += ms;
  now_ = Shifted(now_, ms);
}

}  // namespace runtime
