#include "shell/system.h"

#include <algorithm>

namespace shell {

void System::AddTableEnvironment(xbase::Environment& env) {
  if (&env == &tables_) return;
  if (std::find(other_tables_.begin(), other_tables_.end(), &env) == other_tables_.end()) {
    other_tables_.push_back(&env);
  }
}

void System::RemoveTableEnvironment(xbase::Environment& env) {
  other_tables_.erase(std::remove(other_tables_.begin(), other_tables_.end(), &env),
                      other_tables_.end());
}

xbase::Status System::CloseAllTables() {
  xbase::Status first = tables_.CloseAll();
  for (xbase::Environment* env : other_tables_) {
    xbase::Status s = env->CloseAll();
    if (first.ok() && !s.ok()) first = s;
  }
  return first;
}

}  // namespace shell
