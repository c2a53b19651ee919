#include "reorg/context.h"

#include "platform/runtime/program_names.h"
#include "platform/runtime/text.h"

namespace reorg {

void Context::Message(std::string_view text) const {
  const runtime::Value arg = runtime::Value::Text(std::string(text));
  rt.registry().Call(runtime::kMessageProgram, runtime::Args(&arg, 1));
}

void Context::Fail(int number, std::string message) const {
  rt.dispatcher().Raise(runtime::MakeError(number, std::move(message)));
}

std::string TableFile(std::string_view table) { return runtime::ToUpperAscii(table) + ".dbf"; }
std::string IndexFile(std::string_view table) { return runtime::ToUpperAscii(table) + ".CDX"; }

}  // namespace reorg
