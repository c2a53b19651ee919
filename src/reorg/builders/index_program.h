// The index program form: one table's tags built into its structural
// compound index file. Every tzi#### program is this form over its own
// index definition, with the check flag tzidxchk as its one argument
// (absent counts as false).
//
// Rebuild mode (false):
//   1. when TABLE.CDX exists: open the table exclusively, close it, erase
//      the index file; an index file that does not open as a valid index
//      does not stop the open, and "Rehaciendo el índice dañado FILE ..."
//      says it is built anew
//   2. open the table exclusively in the current work area, without the
//      structural index its header may still name
//   3. pack
//   4. per tag: "Creando el índice TAG ...", build the tag, " "
// Check mode (true): return at once when TABLE.CDX exists; otherwise 2 and,
// per tag, build it and send " ".
// The table stays open in the current work area.
#ifndef REORG_BUILDERS_INDEX_PROGRAM_H_
#define REORG_BUILDERS_INDEX_PROGRAM_H_

#include <vector>

#include "catalog/definitions.h"
#include "reorg/builders/program_context.h"

namespace reorg {

void RunIndexProgram(const ProgramContext& ctx, const catalog::IndexDefinition& index, bool check);

// Registers each definition's program as a program file by its name.
// `indexes` must outlive the registry's use of the programs.
void RegisterIndexPrograms(const ProgramContext& ctx, const std::vector<catalog::IndexDefinition>& indexes);

}  // namespace reorg

#endif  // REORG_BUILDERS_INDEX_PROGRAM_H_
