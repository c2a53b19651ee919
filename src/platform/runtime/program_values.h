// Program-wide values: the named values every program of the run sees.
//
// Names match without regard to letter case and keep the spelling they were
// first made with. Get() of a name not made gives an absent Value, so
// "exists" is a real question (Exists()).
#ifndef PLATFORM_RUNTIME_PROGRAM_VALUES_H_
#define PLATFORM_RUNTIME_PROGRAM_VALUES_H_

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/value.h"

namespace runtime {

class ProgramValues {
 public:
  ProgramValues() = default;
  ProgramValues(const ProgramValues&) = delete;
  ProgramValues& operator=(const ProgramValues&) = delete;

  // Makes the name or replaces its value. An absent value removes the name.
  void Set(std::string_view name, Value value);
  bool Exists(std::string_view name) const;
  // The value, or an absent Value when the name was not made.
  const Value& Get(std::string_view name) const;
  void Remove(std::string_view name);
  // Releases every value (the printer abort's "release everything").
  void Clear();

  // Convenience readers: the value when it exists with that kind, else
  // `fallback`.
  std::string TextOr(std::string_view name, std::string_view fallback) const;
  double NumberOr(std::string_view name, double fallback) const;
  // True only for an existing logical true.
  bool IsTrue(std::string_view name) const;

  // Names in the order they were first made, as first spelled.
  std::vector<std::string> Names() const;
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::string name;  // first spelling
    Value value;
    size_t order;
  };
  std::map<std::string, Entry> entries_;  // by upper-case name
  size_t next_order_ = 0;
};

}  // namespace runtime

#endif  // PLATFORM_RUNTIME_PROGRAM_VALUES_H_
