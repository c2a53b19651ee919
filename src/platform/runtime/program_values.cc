/*
 * Keeps the named values in a map keyed by upper-case name, so each lookup folds the name first
 * and any spelling reaches the same entry. Readers with a fallback go through Get, where a missing
 * name and a wrong kind end alike. An absent value is never stored, which lets Exists test for the
 * key alone.
 */
#include "platform/runtime/program_values.h"

#include <algorithm>

#include "platform/runtime/text.h"

namespace runtime {
namespace {
const Value kAbsent;
}

void ProgramValues::Set(std::string_view name, Value value) {
  if (value.absent()) {
    Remove(name);
    return;
  }
  const std::string key = ToUpperAscii(name);
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    // Only the value changes; the first spelling and the place in Names() stay.
    it->second.value = std::move(value);
    return;
  }
  // The counter never goes back, so a name removed and made again moves to the end of Names().
  entries_.emplace(key, Entry{std::string(name), std::move(value), next_order_++});
}

bool ProgramValues::Exists(std::string_view name) const {
  return entries_.count(ToUpperAscii(name)) != 0;
}

const Value& ProgramValues::Get(std::string_view name) const {
  auto it = entries_.find(ToUpperAscii(name));
  return it == entries_.end() ? kAbsent : it->second.value;
}

void ProgramValues::Remove(std::string_view name) { entries_.erase(ToUpperAscii(name)); }

void ProgramValues::Clear() { entries_.clear(); }

std::string ProgramValues::TextOr(std::string_view name, std::string_view fallback) const {
  const Value& v = Get(name);
  return v.is_text() ? v.text() : std::string(fallback);
}

double ProgramValues::NumberOr(std::string_view name, double fallback) const {
  const Value& v = Get(name);
  return v.is_number() ? v.number() : fallback;
}

bool ProgramValues::IsTrue(std::string_view name) const { return Get(name).IsTrue(); }

std::vector<std::string> ProgramValues::Names() const {
  std::vector<const Entry*> all;
  all.reserve(entries_.size());
  for (const auto& [key, e] : entries_) all.push_back(&e);
  // The map iterates by key, so creation order has to be restored by sorting.
  std::sort(all.begin(), all.end(),
            [](const Entry* a, const Entry* b) { return a->order < b->order; });
  std::vector<std::string> names;
  names.reserve(all.size());
  for (const Entry* e : all) names.push_back(e->name);
  return names;
}

}  // namespace runtime
