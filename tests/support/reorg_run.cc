/*
 * Sets up a run in order of need: key functions first, then the index opener that takes them, then
 * the context.
 */
#include "support/reorg_run.h"

#include "platform/xbase/cdx_index_commands.h"
#include "reorg/builders/desc_keys.h"

namespace testsupport {

ReorgRun::ReorgRun(runtime::Runtime& rt) : env_(xbase::Environment::Main(rt.files())) {
  reorg::RegisterDescKeyFunctions(functions_);
  env_->set_index_opener(xbase::CdxIndexOpener(functions_));
  ctx_ = std::make_unique<reorg::Context>(rt, *env_, functions_);
}

}  // namespace testsupport
