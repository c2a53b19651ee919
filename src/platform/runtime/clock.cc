#include "platform/runtime/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "platform/runtime/calendar.h"

namespace runtime {

DateTime SystemClock::Now() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  const int32_t jdn = JulianDayFromYmd(Ymd{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday});
  return DateTime{jdn, (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * 1000 + ms};
}

int64_t SystemClock::MonotonicMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::SleepMillis(int64_t ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void ManualClock::Advance(int64_t ms) {
  mono_ += ms;
  int64_t total = static_cast<int64_t>(now_.millis) + ms;
  now_.jdn += static_cast<int32_t>(total / kMillisPerDay);
  now_.millis = static_cast<int32_t>(total % kMillisPerDay);
}

}  // namespace runtime
