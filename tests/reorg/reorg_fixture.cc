/*
 * Sets up a run for the tests: the constructor puts a runtime over the temporary directory, and
 * Start adds the context, the recording tz_msgw and, last, the area's programs. ctx() follows a
 * pointer that is null until Start has run, so Start has to come first.
 */
#include "reorg_fixture.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "platform/runtime/text.h"
#include "reorg/reorg_programs.h"

namespace reorg {

RunFixture::RunFixture() : rt_(std::make_unique<runtime::Runtime>(dir_.path())) {
  rt_->dispatcher().SetReporter(&reporter);
}

void RunFixture::Start(TableEngine& tables) {
  ctx_ = std::make_unique<Context>(Context{*rt_, tables, nullptr, nullptr});
  rt_->registry().Register("", "tz_msgw", [this](runtime::Args args) {
    // A call without arguments, or with a first one that is not text, is recorded as "?", so it
    // shows up in the compared list.
    std::string line = args.empty() || !args[0].is_text() ? "?" : args[0].text();
    messages.push_back(runtime::TrimRight(line));
    return runtime::Value();
  });
  RegisterReorgPrograms(*ctx_);
}

std::vector<std::string> FilesIn(const std::filesystem::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    out.push_back(runtime::ToUpperAscii(e.path().filename().string()));
  }
  // Directory iteration has no fixed order; sorting makes the list comparable.
  std::sort(out.begin(), out.end());
  return out;
}

std::string ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace reorg
