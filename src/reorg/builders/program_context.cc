#include "reorg/builders/program_context.h"

#include "platform/runtime/error.h"
#include "platform/runtime/program_names.h"
#include "platform/runtime/text.h"

namespace reorg {

void ProgramContext::Message(std::string_view text) const {
  auto show = [&r = rt.registry(), arg = runtime::Value::Text(std::string(text))] {
    r.Call(runtime::kMessageProgram, runtime::Args(&arg, 1));
  };
  if (runtime::CommitQueue* q = runtime::ActiveCommitQueue()) {
    q->Show(show);
  } else {
    show();
  }
}

void ProgramContext::Fail(int number, std::string message) const {
  runtime::SettleCommits();
  rt.dispatcher().Raise(runtime::MakeError(number, std::move(message)));
}

xbase::Status NeedTable(const xbase::WorkArea& area) {
  if (area.used()) return xbase::Status::OK();
  return xbase::Status::InvalidArgument("No table is open in the current work area.",
                                        runtime::err::kNoTableOpen);
}

std::string TableFile(std::string_view table) { return runtime::ToUpperAscii(table) + ".dbf"; }
std::string IndexFile(std::string_view table) { return runtime::ToUpperAscii(table) + ".CDX"; }

}  // namespace reorg
