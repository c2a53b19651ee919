// The reorganization's programs over a main table environment of their
// own, without a shell (tests, benchmarks): the key functions tzdesc and
// tzddesc, the environment, which opens every table's structural index
// with them, and a context over both.
//
//   runtime::Runtime rt(dir);
//   testsupport::ReorgRun run(rt);
//   reorg::RegisterReorgPrograms(run.ctx());
#ifndef TESTS_SUPPORT_REORG_RUN_H_
#define TESTS_SUPPORT_REORG_RUN_H_

#include <memory>

#include "platform/runtime/runtime.h"
#include "platform/xbase/environment.h"
#include "platform/xbase/key_functions.h"
#include "reorg/context.h"

namespace testsupport {

class ReorgRun {
 public:
  // `rt` must outlive the run.
  explicit ReorgRun(runtime::Runtime& rt);
  ReorgRun(const ReorgRun&) = delete;
  ReorgRun& operator=(const ReorgRun&) = delete;

  xbase::Environment& env() { return *env_; }
  const xbase::KeyFunctions& functions() const { return functions_; }
  reorg::Context& ctx() { return *ctx_; }

 private:
  xbase::KeyFunctions functions_;
  std::unique_ptr<xbase::Environment> env_;
  std::unique_ptr<reorg::Context> ctx_;
};

}  // namespace testsupport

#endif  // TESTS_SUPPORT_REORG_RUN_H_
