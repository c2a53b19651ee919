#include "reorg/builders/desc_keys.h"

#include <cmath>
#include <span>

#include "platform/runtime/calendar.h"
#include "platform/runtime/error.h"
#include "platform/runtime/number_format.h"

namespace reorg {
namespace {

constexpr int64_t kSecondsPerDay = 86'400;

int32_t EndOfDomain() {
  static const int32_t jdn = runtime::JulianDayFromYmd({9999, 1, 1});
  return jdn;
}

}  // namespace

std::string DescendingText(std::string_view text) {
  std::string out(text.size(), '\0');
  for (size_t i = 0; i < text.size(); ++i) {
    const int c = static_cast<unsigned char>(text[i]);
    out[i] = static_cast<char>(c == 255 ? 0 : 254 - c);
  }
  return out;
}

runtime::Value DescendingDate(const runtime::Value& value) {
  if (value.is_date()) {
    const runtime::Date d = value.date();
    if (d.empty()) return runtime::Value::Text(std::string(15, ' '));
    const double days = EndOfDomain() - d.jdn;
    return runtime::Value::Text(runtime::FormatNumber(days, 8, 0) + ".000000");
  }
  if (value.is_datetime()) {
    const runtime::DateTime t = value.datetime();
    if (t.empty()) return runtime::Value::Text(std::string(15, ' '));
    const int64_t seconds_of_day = (static_cast<int64_t>(t.millis) + 500) / 1000;
    const int64_t seconds =
        static_cast<int64_t>(EndOfDomain() - t.jdn) * kSecondsPerDay - seconds_of_day;
    const double days = static_cast<double>(seconds) / 60 / 60 / 24;
    return runtime::Value::Text(runtime::FormatNumber(days, 15, 6));
  }
  return value;
}

runtime::Value Tzdesc(runtime::Dispatcher& dispatcher, runtime::Args args) {
  if (args.empty() || !args[0].is_text()) {
    dispatcher.Raise(runtime::MakeError(runtime::err::kDataTypeMismatch,
                                        "Function argument value, type, or count is invalid."));
  }
  return runtime::Value::Text(DescendingText(args[0].text()));
}

runtime::Value Tzddesc(runtime::Dispatcher& dispatcher, runtime::Args args) {
  if (args.empty()) {
    dispatcher.Raise(runtime::MakeError(runtime::err::kDataTypeMismatch,
                                        "Function argument value, type, or count is invalid."));
  }
  return DescendingDate(args[0]);
}

void RegisterDescKeyFunctions(xbase::KeyFunctions& functions) {
  // No value: the key that calls it does not compile (a type mismatch).
  functions.Register(kTzdescProgram, [](std::span<const runtime::Value> args) {
    if (args.empty() || !args[0].is_text()) return runtime::Value();
    return runtime::Value::Text(DescendingText(args[0].text()));
  });
  functions.Register(kTzddescProgram, [](std::span<const runtime::Value> args) {
    return args.empty() ? runtime::Value() : DescendingDate(args[0]);
  });
}

void RegisterDescKeyPrograms(runtime::Registry& registry, runtime::Dispatcher& dispatcher) {
  registry.Register("", kTzdescProgram,
                    [&dispatcher](runtime::Args a) { return Tzdesc(dispatcher, a); });
  registry.Register("", kTzddescProgram,
                    [&dispatcher](runtime::Args a) { return Tzddesc(dispatcher, a); });
}

}  // namespace reorg
