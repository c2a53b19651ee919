// Reading the arguments of a program run by name. A missing argument is
// absent; one of the wrong kind is an error of the general case
// (err::kInvalidArgument), raised through the dispatcher.
#ifndef PLATFORM_RUNTIME_PROGRAM_ARGS_H_
#define PLATFORM_RUNTIME_PROGRAM_ARGS_H_

#include <string>

#include "platform/runtime/dispatcher.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/value.h"

namespace runtime {

// The i-th argument, or an absent value when fewer were passed.
const Value& Arg(Args args, size_t i);

[[noreturn]] void BadArgument(Dispatcher& d);

// REQUIRES of the caller's caller: the argument has that kind.
const std::string& TextArg(Dispatcher& d, Args args, size_t i);
double NumberArg(Dispatcher& d, Args args, size_t i);

}  // namespace runtime

#endif  // PLATFORM_RUNTIME_PROGRAM_ARGS_H_
