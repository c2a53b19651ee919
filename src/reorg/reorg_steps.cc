/*
 * Implements the reorganization steps: create the new and temporary tables, convert the old
 * records, rename the results into place and rebuild the indexes. The steps share no variables and
 * pass their work on through files in the directory, so their order matters. The journal written
 * by Reorgrnm is what lets a later run finish the renames.
 */
#include "reorg/reorg_steps.h"

#include "platform/runtime/text.h"
#include "reorg/conversion_program.h"
#include "reorg/reorg_set.h"
#include "reorg/replace_journal.h"
#include "reorg/road_programs.h"

namespace reorg {

// The lock's outcome is not tested here; the road reads tz_reorg_status after this step, so the
// tables are created either way.
void Reorgtbl(const Context& ctx) {
  ctx.Message(kLockMessage);
  ctx.rt.registry().Call(kLockProgram);
  for (const catalog::TableDefinition& t : ReorgTableDefinitions()) ctx.rt.registry().Call(t.program);
}

void TzRpgm2(const Context& ctx) {
  runtime::Registry& registry = ctx.rt.registry();
  for (const ConversionDefinition& c : ReorgConversions()) {
    ctx.Do([&] { return registry.LoadOnly(c.program); });
    const runtime::Value finished = registry.Call(c.program);
    // Dropped before the result is tested, so an incomplete conversion does not leave its
    // procedure file loaded.
    registry.DropAll();
    if (!finished.IsTrue()) {
      ctx.Fail(err::kConversionIncomplete,
               "Conversion " + c.program + " did not copy every record of " + c.old_table +
                   " into " + c.new_table + ".");
    }
  }
}

// With a journal present, its list is used as it stands: a temporary file may be gone because its
// rename was already made, so the existence check would wrongly fail.
void Reorgrnm(const Context& ctx) {
  ctx.Do([&] { return ctx.tables().CloseAll(); });
  const runtime::FileResolver& files = ctx.rt.files();
  std::vector<runtime::Rename> renames;
  if (files.Exists(kReplaceJournal)) {
    ctx.Do([&] { return ReadReplaceJournal(files, &renames); });
  } else {
    // Every temporary file is checked before the journal is written, so a missing one stops the
    // step with no journal and no old table replaced.
    for (const ConversionDefinition& c : ReorgConversions()) {
      const std::string temporary = TableFile(c.new_table);
      ctx.Do([&]() -> runtime::MaybeError {
        if (files.Exists(temporary)) return std::nullopt;
        return runtime::MakeError(runtime::err::kFileDoesNotExist,
                                  "File '" + temporary + "' does not exist.");
      });
      renames.push_back({temporary, TableFile(c.old_table)});
    }
    // Must come before the first rename; otherwise an interruption between two renames would leave
    // no record of the remaining one.
    ctx.Do([&] { return WriteReplaceJournal(files, renames); });
  }
  ctx.Do([&] { return runtime::CompleteRenames(files, renames); });
}

void Reindex(const Context& ctx) {
  const runtime::Value tzidxchk = runtime::Value::Logical(false);
  ctx.tables().settings().confirm_overwrite = false;
  ctx.Do([&] { return ctx.tables().CloseAll(); });
  for (const catalog::IndexDefinition& d : ReorgIndexDefinitions()) {
    ctx.rt.registry().Call(d.program, runtime::Args(&tzidxchk, 1));
  }
  ctx.Do([&] { return ctx.tables().CloseAll(); });
}

void RegisterReorgSteps(const Context& ctx) {
  runtime::Registry& r = ctx.rt.registry();
  // The registered program keeps a reference to the caller's Context, not a copy.
  auto step = [&ctx](void (*fn)(const Context&)) {
    return [&ctx, fn](runtime::Args) {
      fn(ctx);
      return runtime::Value();
    };
  };
  r.Register("", kReorgTablesStep, step(&Reorgtbl));
  r.Register("", kConvertStep, step(&TzRpgm2));
  r.Register("", kRenameStep, step(&Reorgrnm));
  r.Register("", kReindexStep, step(&Reindex));
  // A lock program registered earlier is kept, so the application's own must be registered before
  // this call.
  if (!r.IsRegistered(kLockProgram)) {
    r.Register("", kLockProgram, [](runtime::Args) { return runtime::Value(); });
  }
}

}  // namespace reorg
