// The replace journal: the renames of reorgrnm, recorded before the first
// of them, so that a run that ends anywhere from there on (a kill, a crash,
// a failure) leaves a directory that the next run completes.
//
//   TZREORG.JNL   one line per rename, "<from> <to>" (plain file names of
//                 the working directory), written aside and flushed
//
// Lifetime: reorgrnm writes it once both temporary tables are complete and
// closed, then makes the renames; the road removes it after its last step
// (the model files). A road that finds it at its start makes the renames
// still to be made and carries on from the step after them (reindex), so
// the old tables are never converted twice.
#ifndef REORG_REPLACE_JOURNAL_H_
#define REORG_REPLACE_JOURNAL_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/error.h"
#include "platform/runtime/file_resolver.h"
#include "platform/runtime/rename_journal.h"

namespace reorg {

constexpr std::string_view kReplaceJournal = "TZREORG.JNL";

runtime::MaybeError WriteReplaceJournal(const runtime::FileResolver& files,
                                        const std::vector<runtime::Rename>& renames);
// The renames the journal records; an error of the general case when it
// cannot be read or is damaged.
runtime::MaybeError ReadReplaceJournal(const runtime::FileResolver& files,
                                       std::vector<runtime::Rename>* renames);

}  // namespace reorg

#endif  // REORG_REPLACE_JOURNAL_H_
