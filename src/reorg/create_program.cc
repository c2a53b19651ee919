/*
 * Turns a table definition into an empty table on disk and offers each definition as a callable
 * program. A run announces the table, builds its structure, refuses to replace a file that must be
 * kept, then creates and closes the table.
 */
#include "reorg/create_program.h"

#include "platform/runtime/text.h"
#include "reorg/table_struct.h"

namespace reorg {

void RunCreateProgram(const Context& ctx, const catalog::TableDefinition& table) {
  const std::string name = runtime::ToUpperAscii(table.table);
  ctx.Message("Creando la tabla " + name + " (Local).");
  const runtime::Value tz_struct = MakeTzStruct(table);

  const std::string file = TableFile(name);
  if (ctx.rt.files().Exists(file) && !runtime::BeginsWithNoCase(name, "TZA")) {
    uint32_t records = 0;
    // The status goes back to Do, while the count leaves through the captured variable, which
    // stays 0 unless a count succeeds.
    ctx.Do([&]() -> xbase::Status {
      xbase::Result<uint32_t> n = ctx.tables.CountRecords(name);
      if (n.ok()) records = n.value();
      return n.status();
    });
    if (records > 0) {
      ctx.Fail(runtime::err::kFileExists,
               "File '" + file + "' already exists and holds " + std::to_string(records) +
                   " records; it is not overwritten.");
    }
  }
  ctx.Do([&] { return ctx.tables.CreateTable(name, tz_struct); });
  ctx.Do([&] { return ctx.tables.CloseCurrent(); });
}

void RegisterCreatePrograms(const Context& ctx, const std::vector<catalog::TableDefinition>& tables) {
  for (const catalog::TableDefinition& t : tables) {
    // The closure keeps references, so ctx and the definitions vector must stay alive and unmoved
    // while the program can be called.
    ctx.rt.registry().Register("", t.program, [&ctx, &t](runtime::Args) {
      RunCreateProgram(ctx, t);
      return runtime::Value();
    });
  }
}

}  // namespace reorg
