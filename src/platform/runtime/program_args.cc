/*
 * Gives a called program its arguments by position; the typed readers test the kind through Arg
 * first, so a missing argument fails just as one of the wrong kind does.
 */
#include "platform/runtime/program_args.h"

namespace runtime {

const Value& Arg(Args args, size_t i) {
  static const Value kAbsent;
  return i < args.size() ? args[i] : kAbsent;
}

void BadArgument(Dispatcher& d) {
  d.Raise(MakeError(err::kInvalidArgument, "Function argument value, type, or count is invalid."));
}

const std::string& TextArg(Dispatcher& d, Args args, size_t i) {
  if (!Arg(args, i).is_text()) BadArgument(d);
  return Arg(args, i).text();
}

double NumberArg(Dispatcher& d, Args args, size_t i) {
  if (!Arg(args, i).is_number()) BadArgument(d);
  return Arg(args, i).number();
}

}  // namespace runtime
