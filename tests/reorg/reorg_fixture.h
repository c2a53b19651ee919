// A run for the programs' tests: a fresh working directory, a runtime over
// it, a recording tz_msgw, and every program of the area registered over
// the given table engine.
#ifndef TESTS_REORG_REORG_FIXTURE_H_
#define TESTS_REORG_REORG_FIXTURE_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/runtime.h"
#include "reorg/context.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"

namespace reorg {

// Collects what the platform reported, instead of writing it out.
class RunFixture {
 public:
  RunFixture();
  // Registers the area's programs over `tables` (owned by the caller).
  void Start(TableEngine& tables);

  runtime::Runtime& rt() { return *rt_; }
  Context& ctx() { return *ctx_; }
  const std::filesystem::path& dir() const { return dir_.path(); }
  // The lines tz_msgw got, in order.
  std::vector<std::string> messages;
  testsupport::RecordingReporter reporter;

 private:
  testsupport::TempDir dir_{"reorg"};
  std::unique_ptr<runtime::Runtime> rt_;
  std::unique_ptr<Context> ctx_;
};

// File names in `dir`, sorted, upper case.
std::vector<std::string> FilesIn(const std::filesystem::path& dir);
std::string ReadBytes(const std::filesystem::path& p);

}  // namespace reorg

#endif  // TESTS_REORG_REORG_FIXTURE_H_
