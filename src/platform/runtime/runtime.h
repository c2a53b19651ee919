// The interpreter stand-in of one run: program-wide values, programs by
// name, error dispatch, the working directory and the seams (clock, keys,
// prompter). One object per run, passed by reference to what needs it.
#ifndef PLATFORM_RUNTIME_RUNTIME_H_
#define PLATFORM_RUNTIME_RUNTIME_H_

#include <filesystem>

#include "platform/runtime/clock.h"
#include "platform/runtime/dispatcher.h"
#include "platform/runtime/file_resolver.h"
#include "platform/runtime/key_source.h"
#include "platform/runtime/program_values.h"
#include "platform/runtime/prompter.h"
#include "platform/runtime/registry.h"

namespace runtime {

class Runtime {
 public:
  explicit Runtime(std::filesystem::path working_dir = std::filesystem::current_path());
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  ProgramValues& values() { return values_; }
  Dispatcher& dispatcher() { return dispatcher_; }
  Registry& registry() { return registry_; }
  FileResolver& files() { return files_; }
  Clock& clock() { return *clock_; }
  KeySource& keys() { return *keys_; }
  Prompter& prompter() { return *prompter_; }

  // Seams are not owned; nullptr restores the default (system clock, no
  // keyboard, a prompter that writes to standard error).
  void set_clock(Clock* clock);
  void set_keys(KeySource* keys);
  void set_prompter(Prompter* prompter);

 private:
  class StderrPrompter : public Prompter {
   public:
    void Message(const std::string& title, const std::string& text, BoxIcon icon) override;
    BoxAnswer Ask(const std::string& title, const std::string& text, BoxIcon icon) override;
  };

  ProgramValues values_;
  Dispatcher dispatcher_;
  Registry registry_;
  FileResolver files_;
  SystemClock system_clock_;
  NoKeyboard no_keyboard_;
  StderrPrompter stderr_prompter_;
  Clock* clock_;
  KeySource* keys_;
  Prompter* prompter_;
};

}  // namespace runtime

#endif  // PLATFORM_RUNTIME_RUNTIME_H_
