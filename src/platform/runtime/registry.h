// Programs and procedures run by name.
//
// A program file (module "") can always be called. A procedure lives in a
// procedure file (a module) and can be called only while its module is
// available: Load() adds a module, LoadOnly() makes it the only one,
// DropAll() leaves none. Names match without regard to letter case. Only
// registered names ever run: a name read from a file never starts a process.
//
// Call() is an ordinary call: a failure inside the callee (ProgramFailed)
// ends the caller too, and so on up to the nearest Run(), the boundary of a
// road, which turns it into Outcome::kFailed. Calling a name that is not
// callable is an error of the general case (err::kProcedureNotFound),
// raised in the caller through the dispatcher.
#ifndef PLATFORM_RUNTIME_REGISTRY_H_
#define PLATFORM_RUNTIME_REGISTRY_H_

#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/dispatcher.h"
#include "platform/runtime/error.h"
#include "platform/runtime/value.h"

namespace runtime {

using Args = std::span<const Value>;
using Program = std::function<Value(Args)>;

enum class Outcome { kCompleted, kFailed };

struct CallResult {
  Outcome outcome = Outcome::kCompleted;
  Value value;   // the program's result when completed
  Error error;   // the error the platform reported when failed
  bool ok() const { return outcome == Outcome::kCompleted; }
};

class Registry {
 public:
  explicit Registry(Dispatcher& dispatcher);
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // Declares a procedure file. Registering into an undeclared module
  // declares it.
  void DefineModule(std::string_view module);
  bool HasModule(std::string_view module) const;
  // Registers `name` in `module` ("" for a program file), replacing an
  // earlier entry of that name.
  void Register(std::string_view module, std::string_view name, Program program);

  // Module availability. An unknown module is an error (err::kFileDoesNotExist).
  MaybeError Load(std::string_view module);
  MaybeError LoadOnly(std::string_view module);
  void DropAll();
  bool IsLoaded(std::string_view module) const;
  std::vector<std::string> loaded() const;

  bool IsRegistered(std::string_view name) const;
  // Registered and, for a procedure, its module available.
  bool IsCallable(std::string_view name) const;

  // See the header comment. Returns the callee's result.
  Value Call(std::string_view name, Args args = {});
  // The boundary of a road: as Call(), with failures as an outcome.
  // RunEnded still passes through.
  CallResult Run(std::string_view name, Args args = {});

 private:
  struct Entry {
    std::string module;  // upper case; "" for a program file
    std::string name;    // as registered
    Program program;
  };
  const Entry* Find(std::string_view name) const;

  Dispatcher& dispatcher_;
  std::map<std::string, Entry> entries_;  // by upper-case name
  std::set<std::string> modules_;         // upper case
  std::vector<std::string> loaded_;       // upper case, in load order
};

}  // namespace runtime

#endif  // PLATFORM_RUNTIME_REGISTRY_H_
