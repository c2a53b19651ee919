/*
 * Maps upper-case names to callable programs and tracks which modules are available. Call looks
 * the name up inside a dispatcher step, puts the callee on the dispatcher's program stack and runs
 * it, letting failures pass to its caller. Run wraps Call and turns ProgramFailed into a result.
 */
#include "platform/runtime/registry.h"

#include <algorithm>

#include "platform/runtime/text.h"

namespace runtime {

Registry::Registry(Dispatcher& dispatcher) : dispatcher_(dispatcher) {}

void Registry::DefineModule(std::string_view module) {
  if (!module.empty()) modules_.insert(ToUpperAscii(module));
}

bool Registry::HasModule(std::string_view module) const {
  return modules_.count(ToUpperAscii(module)) != 0;
}

void Registry::Register(std::string_view module, std::string_view name, Program program) {
  DefineModule(module);
  // One map serves all modules, so registering the same name under another module replaces the
  // earlier entry.
  entries_[ToUpperAscii(name)] =
      Entry{ToUpperAscii(module), std::string(name), std::move(program)};
}

MaybeError Registry::Load(std::string_view module) {
  const std::string key = ToUpperAscii(module);
  if (!modules_.count(key)) {
    return MakeError(err::kFileDoesNotExist,
                     "File '" + std::string(module) + "' does not exist.");
  }
  // Loading a module twice keeps its first position and adds no duplicate.
  if (std::find(loaded_.begin(), loaded_.end(), key) == loaded_.end()) loaded_.push_back(key);
  return std::nullopt;
}

MaybeError Registry::LoadOnly(std::string_view module) {
  const std::string key = ToUpperAscii(module);
  // Checked before the list is touched, so an unknown module leaves the loaded ones as they were.
  if (!modules_.count(key)) {
    return MakeError(err::kFileDoesNotExist,
                     "File '" + std::string(module) + "' does not exist.");
  }
  loaded_.assign(1, key);
  return std::nullopt;
}

void Registry::DropAll() { loaded_.clear(); }

bool Registry::IsLoaded(std::string_view module) const {
  const std::string key = ToUpperAscii(module);
  return std::find(loaded_.begin(), loaded_.end(), key) != loaded_.end();
}

std::vector<std::string> Registry::loaded() const { return loaded_; }

const Registry::Entry* Registry::Find(std::string_view name) const {
  auto it = entries_.find(ToUpperAscii(name));
  return it == entries_.end() ? nullptr : &it->second;
}

bool Registry::IsRegistered(std::string_view name) const { return Find(name) != nullptr; }

bool Registry::IsCallable(std::string_view name) const {
  const Entry* e = Find(name);
  return e != nullptr && (e->module.empty() || IsLoaded(e->module));
}

Value Registry::Call(std::string_view name, Args args) {
  Program program;
  std::string shown;
  dispatcher_.Run([&]() -> MaybeError {
    if (!IsCallable(name)) {
      return MakeError(err::kProcedureNotFound,
                       "Procedure '" + ToUpperAscii(name) + "' is not found.");
    }
    const Entry* e = Find(name);
    // Copied out of the entry, so the callee can register its own name again without destroying
    // the function that is running.
    program = e->program;
    shown = e->name;
    return std::nullopt;
  });
  dispatcher_.PushProgram(shown);
  // Popping in a destructor keeps the program stack balanced when the callee throws as well as
  // when it returns.
  struct Pop {
    Dispatcher& d;
    ~Pop() { d.PopProgram(); }
  } pop{dispatcher_};
  return program(args);
}

CallResult Registry::Run(std::string_view name, Args args) {
  CallResult result;
  try {
    result.value = Call(name, args);
  } catch (const ProgramFailed& failed) {
    // Only ProgramFailed is caught; other exceptions continue past this boundary.
    result.outcome = Outcome::kFailed;
    result.error = failed.error();
  }
  return result;
}

}  // namespace runtime
