// tz_cmdl(model number, work-model number): the model files written after
// a successful reorganization or creation, in the working directory.
//
//   1. no TZ_CMDL.DBF: nothing is written, and no copy is made
//   2. menu.exe -> rmenu.exe, menu.prg -> rmenu.prg, each when present
//      (byte copies, an old copy replaced)
//   3. TZ_CMDL opened exclusively and emptied
//   4. two blank records, model_num = the model number, then the
//      work-model number
//   5. CPYMDL.DAT: the records as fixed-width text, one line each ending
//      in CR LF, every field at its full stored width, no separators, no
//      end byte (replacing an old file)
//   6. all tables closed
//
// Every step is a statement under the dispatcher: a busy table is retried
// through the error handler, any other failure ends the program.
#ifndef REORG_MODEL_FILES_H_
#define REORG_MODEL_FILES_H_

#include <string_view>

#include "platform/runtime/runtime.h"
#include "platform/xbase/environment.h"

namespace reorg {

constexpr std::string_view kCopyModelProgram = "tz_cmdl";
constexpr std::string_view kModelTable = "TZ_CMDL.DBF";
constexpr std::string_view kModelCopy = "CPYMDL.DAT";
constexpr std::string_view kModelField = "model_num";

void TzCmdl(runtime::Runtime& rt, xbase::Environment& tables, const runtime::Value& model,
            const runtime::Value& work_model);

// Registers tz_cmdl as a program file. Both must outlive the registry's
// use of it.
void RegisterModelFiles(runtime::Runtime& rt, xbase::Environment& tables);

}  // namespace reorg

#endif  // REORG_MODEL_FILES_H_
