/*
 * Registers the programs by name in one pass, feeding the catalogue's definitions and this
 * version's set through the same registration functions.
 */
#include "reorg/reorg_programs.h"

#include "catalog/indexes/index_definitions.h"
#include "reorg/builders/create_program.h"
#include "reorg/builders/desc_keys.h"
#include "reorg/builders/index_program.h"
#include "reorg/conversion_program.h"
#include "reorg/program_numbers.h"
#include "reorg/reorg_set.h"
#include "reorg/reorg_steps.h"

namespace reorg {

void RegisterReorgPrograms(const Context& ctx) {
  RegisterDescKeyPrograms(ctx.rt.registry(), ctx.rt.dispatcher());
  // Takes the extended definitions, not the catalogue's plain ones, so the created tables have the
  // fields their first tags key.
  RegisterCreatePrograms(ctx, CreatedTableDefinitions());
  RegisterCreatePrograms(ctx, ReorgTableDefinitions());
  RegisterIndexPrograms(ctx, catalog::IndexDefinitions());
  RegisterIndexPrograms(ctx, ReorgIndexDefinitions());
  RegisterConversionPrograms(ctx, ReorgConversions());
  RegisterReorgSteps(ctx);
}

}  // namespace reorg
