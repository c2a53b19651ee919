#include "reorg/builders/create_program.h"

#include <memory>

#include "platform/runtime/text.h"
#include "platform/xbase/table.h"
#include "reorg/builders/table_struct.h"

namespace reorg {

namespace {

// The record count of a table file that is not open (deleted ones too).
xbase::Result<uint32_t> CountRecords(const runtime::FileResolver& files, std::string_view name) {
  xbase::OpenOptions open;
  open.mode = xbase::OpenMode::kShared;
  open.read_only = true;
  open.ignore_missing_index = true;
  xbase::Result<std::unique_ptr<xbase::Table>> t = xbase::Table::Open(files, name, open);
  if (!t.ok()) return t.status();
  const uint32_t n = (*t)->record_count();
  if (xbase::Status s = (*t)->Close(); !s.ok()) return s;
  return n;
}

}  // namespace

void RunCreateProgram(const ProgramContext& ctx, const catalog::TableDefinition& table) {
  const std::string name = runtime::ToUpperAscii(table.table);
  ctx.Message("Creando la tabla " + name + " (Local).");
  const runtime::Value tz_struct = MakeTzStruct(table);

  const std::string file = TableFile(name);
  if (ctx.rt.files().Exists(file) && !runtime::BeginsWithNoCase(name, "TZA")) {
    uint32_t records = 0;
    ctx.Do([&]() -> xbase::Status {
      xbase::Result<uint32_t> n = CountRecords(ctx.tables().files(), name);
      if (n.ok()) records = n.value();
      return n.status();
    });
    if (records > 0) {
      ctx.Fail(runtime::err::kFileExists,
               "File '" + file + "' already exists and holds " + std::to_string(records) +
                   " records; it is not overwritten.");
    }
  }
  ctx.Do([&] { return ctx.tables().Create(name, tz_struct); });
  ctx.Do([&] { return ctx.tables().Close(); });
}

void RegisterCreatePrograms(const ProgramContext& ctx, const std::vector<catalog::TableDefinition>& tables) {
  for (const catalog::TableDefinition& t : tables) {
    ctx.rt.registry().Register("", t.program, [&ctx, &t](runtime::Args) {
      RunCreateProgram(ctx, t);
      return runtime::Value();
    });
  }
}

}  // namespace reorg
