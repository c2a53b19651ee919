/*
 * Wires one run together: the registry reports through the run's own dispatcher, and clock, keys
 * and prompter are pointers that start at built-in defaults and can be swapped.
 */
#include "platform/runtime/runtime.h"

#include <cstdio>

namespace runtime {

// Members initialize in declaration order, so system_clock_ exists before no_keyboard_ receives
// it. That link is fixed here: set_clock() does not change it.
Runtime::Runtime(std::filesystem::path working_dir)
    : registry_(dispatcher_),
      files_(std::move(working_dir)),
      no_keyboard_(system_clock_),
      clock_(&system_clock_),
      keys_(&no_keyboard_),
      prompter_(&stderr_prompter_) {}

void Runtime::set_clock(Clock* clock) { clock_ = clock ? clock : &system_clock_; }
void Runtime::set_keys(KeySource* keys) { keys_ = keys ? keys : &no_keyboard_; }
void Runtime::set_prompter(Prompter* prompter) {
  prompter_ = prompter ? prompter : &stderr_prompter_;
}

void Runtime::StderrPrompter::Message(const std::string& title, const std::string& text,
                                      BoxIcon) {
  std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
}

BoxAnswer Runtime::StderrPrompter::Ask(const std::string& title, const std::string& text,
                                       BoxIcon icon) {
  Message(title, text, icon);
  return BoxAnswer::kOk;
}

}  // namespace runtime
