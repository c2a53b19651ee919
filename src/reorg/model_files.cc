/*
 * Empties the model table, appends one record per model number and exports the result as
 * fixed-width text.
 */
#include "reorg/model_files.h"

#include <utility>

#include "platform/xbase/table_text.h"

namespace reorg {

using runtime::Value;

void TzCmdl(runtime::Runtime& rt, xbase::Environment& tables, const Value& model,
            const Value& work_model) {
  const runtime::FileResolver& files = rt.files();
  runtime::Dispatcher& d = rt.dispatcher();
  if (!files.Exists(kModelTable)) return;
  for (const auto& [from, to] : {std::pair{"menu.exe", "rmenu.exe"}, std::pair{"menu.prg", "rmenu.prg"}}) {
    // Structured bindings cannot be captured portably by a lambda, hence the init-captures that
    // copy both names.
    if (files.Exists(from)) d.Run([&, from = from, to = to] { return files.Copy(from, to); });
  }
  xbase::UseOptions exclusive;
  exclusive.mode = xbase::OpenMode::kExclusive;
  d.Run([&] { return tables.Use(kModelTable, exclusive); });
  xbase::WorkArea& area = tables.current();
  d.Run([&] { return area.Zap(); });
  // The order fixes the record order in the table and its text copy: model first, work model
  // second. Replace writes to the record AppendBlank has just added.
  for (const Value* number : {&model, &work_model}) {
    d.Run([&] { return area.AppendBlank(); });
    d.Run([&] { return area.Replace(kModelField, *number); });
  }
  d.Run([&] { return xbase::CopyToFixedWidth(area, files, kModelCopy).status(); });
  d.Run([&] { return tables.CloseAll(); });
}

void RegisterModelFiles(runtime::Runtime& rt, xbase::Environment& tables) {
  rt.registry().Register("", kCopyModelProgram, [&rt, &tables](runtime::Args args) {
    const Value none;
    // Missing arguments become an empty Value, so the program can be called with none, one or two
    // numbers.
    TzCmdl(rt, tables, args.size() > 0 ? args[0] : none, args.size() > 1 ? args[1] : none);
    return Value();
  });
}

}  // namespace reorg
