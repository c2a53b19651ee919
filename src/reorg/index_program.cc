#include "reorg/index_program.h"

#include "platform/runtime/text.h"
#include "reorg/key_expression.h"

namespace reorg {

void RunIndexProgram(const Context& ctx, const catalog::IndexDefinition& index, bool check) {
  const std::string table = runtime::ToUpperAscii(index.table);
  const std::string cdx = IndexFile(table);
  if (ctx.rt.files().Exists(cdx)) {
    if (check) return;
    ctx.Do([&] { return ctx.tables.Open(table, OpenOptions{}); });
    ctx.Do([&] { return ctx.tables.CloseCurrent(); });
    ctx.Do([&] { return ctx.rt.files().Erase(cdx); });
  }
  OpenOptions open;
  open.without_missing_index = true;
  ctx.Do([&] { return ctx.tables.Open(table, open); });
  if (!check) ctx.Do([&] { return ctx.tables.Pack(); });
  for (const catalog::TagDefinition& tag : index.tags) {
    if (!check) ctx.Message("Creando el índice " + runtime::ToUpperAscii(tag.name) + " ...");
    const std::string key = KeyExpression(tag.parts);
    ctx.Do([&] { return ctx.tables.BuildTag(tag.name, key); });
    ctx.Message(" ");
  }
}

void RegisterIndexPrograms(const Context& ctx, const std::vector<catalog::IndexDefinition>& indexes) {
  for (const catalog::IndexDefinition& d : indexes) {
    ctx.rt.registry().Register("", d.program, [&ctx, &d](runtime::Args args) {
      const bool check = !args.empty() && args[0].IsTrue();
      RunIndexProgram(ctx, d, check);
      return runtime::Value();
    });
  }
}

}  // namespace reorg
