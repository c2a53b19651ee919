#include "reorg/builders/index_program.h"

#include "platform/runtime/text.h"
#include "platform/xbase/cdx_index_commands.h"
#include "platform/xbase/table.h"
#include "reorg/builders/errors.h"
#include "reorg/builders/key_spelling.h"

namespace reorg {

namespace {

// Opens `table` exclusively in the selected work area; `without_missing_index`
// opens it without the structural index its header names when that is missing.
xbase::Status Open(const ProgramContext& ctx, std::string_view table, bool without_missing_index) {
  xbase::UseOptions use;
  use.mode = xbase::OpenMode::kExclusive;
  use.ignore_missing_index = without_missing_index;
  return ctx.tables().Use(table, use);
}

// A tag of the selected table's structural index; the first creates the file.
xbase::Status BuildTag(const ProgramContext& ctx, std::string_view tag, std::string_view key) {
  xbase::WorkArea& area = ctx.area();
  if (xbase::Status s = NeedTable(area); !s.ok()) return s;
  if (xbase::Status s = xbase::IndexOn(*area.table(), ctx.key_functions, key, tag); !s.ok()) return s;
  return area.GoTop();
}

// Builds `tags` from one pass over the records, and returns how many it
// built, in order; it stops before the first it could not build and
// reports nothing.
size_t BuildTags(const ProgramContext& ctx, const std::vector<xbase::TagSpec>& tags) {
  xbase::WorkArea& area = ctx.area();
  if (!NeedTable(area).ok()) return 0;
  size_t built = 0;
  (void)xbase::IndexOnEach(*area.table(), ctx.key_functions, tags, &built);
  if (built > 0 && !area.GoTop().ok()) return 0;
  return built;
}

}  // namespace

void RunIndexProgram(const ProgramContext& ctx, const catalog::IndexDefinition& index, bool check) {
  const std::string table = runtime::ToUpperAscii(index.table);
  const std::string cdx = IndexFile(table);
  runtime::CommitQueue* queue = runtime::ActiveCommitQueue();
  if (queue != nullptr && queue->Pending(ctx.rt.files().PathFor(cdx))) runtime::SettleCommits();
  if (ctx.rt.files().Exists(cdx)) {
    if (check) return;
    // An index file that does not open as one is erased and built like a
    // missing one.
    std::string damaged;
    ctx.Do([&] {
      xbase::UseOptions use;
      use.mode = xbase::OpenMode::kExclusive;
      use.ignore_damaged_index = true;
      xbase::Status s = ctx.tables().Use(table, use);
      damaged = s.ok() ? ctx.area().table()->damaged_index() : "";
      return s;
    });
    ctx.Do([&] { return ctx.tables().Close(); });
    if (queue != nullptr) {
      // Made after the changes of the tables before, which may yet fail.
      queue->Add([files = ctx.rt.files(), cdx] { return files.Erase(cdx); }, ctx.rt.files().PathFor(cdx));
    } else {
      ctx.Do([&] { return ctx.rt.files().Erase(cdx); });
    }
    if (!damaged.empty()) ctx.Message("Rehaciendo el índice dañado " + damaged + " ...");
  }
  ctx.Do([&] { return Open(ctx, table, true); });
  if (!check) ctx.Do([&] { return ctx.area().Pack(); });
  // The engine builds every tag it can from one pass at the first tag; a
  // tag it did not build is then built as a statement of its own, so that
  // its failure reaches the error handler at its place among the messages.
  std::vector<xbase::Result<std::string>> keys;
  std::vector<xbase::TagSpec> batch;
  for (const catalog::TagDefinition& tag : index.tags) {
    keys.push_back(SpellKey(tag.parts));
    if (keys.back().ok() && batch.size() + 1 == keys.size()) batch.push_back({tag.name, *keys.back()});
  }
  size_t built = 0;
  for (size_t i = 0; i < index.tags.size(); ++i) {
    const catalog::TagDefinition& tag = index.tags[i];
    if (!check) ctx.Message("Creando el índice " + runtime::ToUpperAscii(tag.name) + " ...");
    if (i == 0 && !batch.empty()) built = BuildTags(ctx, batch);
    if (i >= built) {
      ctx.Do([&] { return keys[i].ok() ? BuildTag(ctx, tag.name, *keys[i]) : keys[i].status(); });
    }
    ctx.Message(" ");
  }
}

void RegisterIndexPrograms(const ProgramContext& ctx, const std::vector<catalog::IndexDefinition>& indexes) {
  for (const catalog::IndexDefinition& d : indexes) {
    ctx.rt.registry().Register("", d.program, [&ctx, &d](runtime::Args args) {
      const bool check = !args.empty() && args[0].IsTrue();
      RunIndexProgram(ctx, d, check);
      return runtime::Value();
    });
  }
}

}  // namespace reorg
