/*
 * Shows messages and raises errors in step with the commit queue, and builds upper-case table and
 * index file names.
 */
#include "reorg/context.h"

#include "platform/runtime/text.h"

namespace reorg {

void Context::Message(std::string_view text) const {
  // The closure owns a copy of the text, since the queue may run it after this call returns.
  auto show = [&r = rt.registry(), arg = runtime::Value::Text(std::string(text))] {
    r.Call("tz_msgw", runtime::Args(&arg, 1));
  };
  if (runtime::CommitQueue* q = runtime::ActiveCommitQueue()) {
    q->Show(show);
  } else {
    show();
  }
}

void Context::Fail(int number, std::string message) const {
  runtime::SettleCommits();
  rt.dispatcher().Raise(runtime::MakeError(number, std::move(message)));
}

std::string TableFile(std::string_view table) { return runtime::ToUpperAscii(table) + ".dbf"; }
std::string IndexFile(std::string_view table) { return runtime::ToUpperAscii(table) + ".CDX"; }

}  // namespace reorg
