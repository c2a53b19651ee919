/*
 * Stores a list of renames as text and reads it back, reporting a file that cannot be read
 * separately from one whose content is damaged. Writing and reading share the runtime's
 * rename-line format, so the two must stay in step.
 */
#include "reorg/replace_journal.h"

namespace reorg {

namespace {

runtime::Error Damaged(const std::string& why) {
  return runtime::MakeError(runtime::err::kTableCorrupt,
                            "The replace journal " + std::string(kReplaceJournal) +
                                " is damaged: " + why + ".");
}

}  // namespace

runtime::MaybeError WriteReplaceJournal(const runtime::FileResolver& files,
                                        const std::vector<runtime::Rename>& renames) {
  return files.Write(kReplaceJournal, runtime::RenameLines(renames));
}

runtime::MaybeError ReadReplaceJournal(const runtime::FileResolver& files,
                                       std::vector<runtime::Rename>* renames) {
  std::string text;
  if (runtime::MaybeError e = files.Read(kReplaceJournal, &text)) return e;
  // Tested before parsing; a text of exactly kMaxJournalBytes still passes.
  if (text.size() > runtime::kMaxJournalBytes) return Damaged("it is too long");
  if (!runtime::ParseRenameLines(text, renames)) {
    return Damaged(text.empty() ? "it records no rename" : "a line is not a rename");
  }
  return std::nullopt;
}

}  // namespace reorg
