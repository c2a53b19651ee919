// A run for the programs' tests: a fresh working directory, a runtime over
// it, the main table environment (every table opened with its structural
// index, tzdesc and tzddesc as key functions), a recording tz_msgw, and
// every program of the area registered.
#ifndef TESTS_REORG_REORG_FIXTURE_H_
#define TESTS_REORG_REORG_FIXTURE_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/runtime.h"
#include "platform/xbase/environment.h"
#include "platform/xbase/key_functions.h"
#include "reorg/context.h"
#include "support/recording_reporter.h"
#include "support/reorg_run.h"
#include "support/temp_dir.h"

namespace reorg {

// A record of a table: its values in field order, and its deletion mark.
struct Row {
  std::vector<runtime::Value> values;
  bool deleted = false;
  bool operator==(const Row&) const = default;
};

// Makes table `name` in `env`'s working directory with `fields` and `rows`
// and, when `tag` is not empty, a tag of `key`; closed, the selection kept.
void MakeTable(xbase::Environment& env, const xbase::KeyFunctions& functions,
               const std::string& name, const std::vector<xbase::FieldSpec>& fields,
               const std::vector<Row>& rows, const std::string& tag = "",
               const std::string& key = "");
// The records of table `name` (not open anywhere), in physical order.
std::vector<Row> Records(const runtime::FileResolver& files, const std::string& name);
// The fields of table `name` (not open anywhere), as stored.
std::vector<xbase::Field> FieldsOf(const runtime::FileResolver& files, const std::string& name);

// Collects what the platform reported, instead of writing it out.
class RunFixture {
 public:
  RunFixture();

  runtime::Runtime& rt() { return *rt_; }
  Context& ctx() { return run_->ctx(); }
  xbase::Environment& env() { return run_->env(); }
  const xbase::KeyFunctions& functions() const { return run_->functions(); }
  void MakeTable(const std::string& name, const std::vector<xbase::FieldSpec>& fields,
                 const std::vector<Row>& rows, const std::string& tag = "",
                 const std::string& key = "") {
    reorg::MakeTable(env(), functions(), name, fields, rows, tag, key);
  }
  std::vector<Row> Records(const std::string& name) { return reorg::Records(rt().files(), name); }
  // Opens `name` in the lowest free work area of env(), selected; `shared`
  // overrides the environment's exclusive opens.
  void UseFree(const std::string& name, bool shared = false) {
    xbase::UseOptions use;
    use.in_free_area = true;
    if (shared) use.mode = xbase::OpenMode::kShared;
    const xbase::Status s = env().Use(name, use);
    ASSERT_TRUE(s.ok()) << name << ": " << s.message();
  }
  std::vector<xbase::Field> FieldsOf(const std::string& name) {
    return reorg::FieldsOf(rt().files(), name);
  }
  const std::filesystem::path& dir() const { return dir_.path(); }
  // The file of that name in the working directory, in any case.
  std::filesystem::path Path(const std::string& name) { return rt().files().PathFor(name); }
  // The lines tz_msgw got, in order.
  std::vector<std::string> messages;
  testsupport::RecordingReporter reporter;

 private:
  testsupport::TempDir dir_{"reorg"};
  std::unique_ptr<runtime::Runtime> rt_;
  std::unique_ptr<testsupport::ReorgRun> run_;
};

// File names in `dir`, sorted, upper case.
std::vector<std::string> FilesIn(const std::filesystem::path& dir);
std::string ReadBytes(const std::filesystem::path& p);

}  // namespace reorg

#endif  // TESTS_REORG_REORG_FIXTURE_H_
