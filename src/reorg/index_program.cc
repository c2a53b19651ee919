#include "reorg/index_program.h"

#include "platform/runtime/text.h"
#include "reorg/key_expression.h"

namespace reorg {

void RunIndexProgram(const Context& ctx, const catalog::IndexDefinition& index, bool check) {
  const std::string table = runtime::ToUpperAscii(index.table);
  const std::string cdx = IndexFile(table);
  runtime::CommitQueue* queue = runtime::ActiveCommitQueue();
  if (queue != nullptr && queue->Pending(ctx.rt.files().PathFor(cdx))) runtime::SettleCommits();
  if (ctx.rt.files().Exists(cdx)) {
    if (check) return;
    ctx.Do([&] { return ctx.tables.Open(table, OpenOptions{}); });
    ctx.Do([&] { return ctx.tables.CloseCurrent(); });
    if (queue != nullptr) {
      // Made after the changes of the tables before, which may yet fail.
      queue->Add([files = ctx.rt.files(), cdx] { return files.Erase(cdx); }, ctx.rt.files().PathFor(cdx));
    } else {
      ctx.Do([&] { return ctx.rt.files().Erase(cdx); });
    }
  }
  OpenOptions open;
  open.without_missing_index = true;
  ctx.Do([&] { return ctx.tables.Open(table, open); });
  if (!check) ctx.Do([&] { return ctx.tables.Pack(); });
  // The engine builds every tag it can from one pass at the first tag; a
  // tag it did not build is then built as a statement of its own, so that
  // its failure reaches the error handler at its place among the messages.
  std::vector<xbase::Result<std::string>> keys;
  std::vector<TableEngine::TagBuild> batch;
  for (const catalog::TagDefinition& tag : index.tags) {
    keys.push_back(KeyExpression(tag.parts));
    if (keys.back().ok() && batch.size() + 1 == keys.size()) batch.push_back({tag.name, *keys.back()});
  }
  size_t built = 0;
  for (size_t i = 0; i < index.tags.size(); ++i) {
    const catalog::TagDefinition& tag = index.tags[i];
    if (!check) ctx.Message("Creando el índice " + runtime::ToUpperAscii(tag.name) + " ...");
    if (i == 0 && !batch.empty()) built = ctx.tables.BuildTags(batch);
    if (i >= built) {
      ctx.Do([&] { return keys[i].ok() ? ctx.tables.BuildTag(tag.name, *keys[i]) : keys[i].status(); });
    }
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
