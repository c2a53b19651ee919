#include "reorg/reorg_programs.h"

#include "catalog/indexes/index_definitions.h"
#include "reorg/conversion_program.h"
#include "reorg/create_program.h"
#include "reorg/desc_keys.h"
#include "reorg/index_program.h"
#include "reorg/indexed_tables.h"
#include "reorg/reorg_set.h"
#include "reorg/reorg_steps.h"

namespace reorg {

void RegisterReorgPrograms(const Context& ctx) {
  RegisterDescKeyPrograms(ctx.rt.registry(), ctx.rt.dispatcher());
  RegisterCreatePrograms(ctx, CreatedTableDefinitions());
  RegisterCreatePrograms(ctx, ReorgTableDefinitions());
  RegisterIndexPrograms(ctx, catalog::IndexDefinitions());
  RegisterIndexPrograms(ctx, ReorgIndexDefinitions());
  RegisterConversionPrograms(ctx, ReorgConversions());
  RegisterReorgSteps(ctx);
}

}  // namespace reorg
