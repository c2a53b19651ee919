/*
 * Tracks which table environment the running program uses and which ones besides the main
 * program's have to be closed at the end. TableSession swaps the current one and restores what it
 * found, so nested sessions must end in reverse order.
 */
#include "shell/system.h"

#include <algorithm>

namespace shell {

void System::AddTableEnvironment(xbase::Environment& env) {
  if (&env == &tables_) return;
  if (std::find(other_tables_.begin(), other_tables_.end(), &env) == other_tables_.end()) {
    for (const auto& prepare : preparers_) prepare(env);
    other_tables_.push_back(&env);
  }
}

void System::OnNewTableEnvironment(std::function<void(xbase::Environment&)> prepare) {
  preparers_.push_back(std::move(prepare));
}

void System::RemoveTableEnvironment(xbase::Environment& env) {
  // An environment that goes while in force would leave current_ dangling, so the main program's
  // takes over.
  if (current_ == &env) current_ = &tables_;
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

TableSession::TableSession(System& system, xbase::Environment& env)
    : system_(system), previous_(system.current_) {
  system_.current_ = &env;
}

TableSession::~TableSession() { system_.current_ = previous_; }

}  // namespace shell
