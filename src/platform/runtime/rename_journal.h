// Renames recorded before the first of them is made, so that a run that
// ends anywhere among them (a kill, a crash, a failure) leaves a folder
// that the next run completes.
//
//   journal   one line per rename, "<from> <to>" (plain file names of the
//             journal's folder), written aside and flushed
//
// CommitAsOne() puts several aside files in place this way; the next open
// of the table they belong to, or the removal of a run's leftovers,
// completes what it began (CompleteJournal).
#ifndef PLATFORM_RUNTIME_RENAME_JOURNAL_H_
#define PLATFORM_RUNTIME_RENAME_JOURNAL_H_

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/aside_file.h"
#include "platform/runtime/error.h"
#include "platform/runtime/file_resolver.h"

namespace runtime {

struct Rename {
  std::string from;
  std::string to;
};

// The end of a journal's name: "<file>.~jnl" (see JournalFor).
constexpr std::string_view kJournalMark = ".~jnl";

// A bound far above a journal's few lines: more is not a journal.
constexpr size_t kMaxJournalBytes = 4096;

std::string RenameLines(const std::vector<Rename>& renames);
// The renames of `text`; false when a line is not a rename of two plain
// file names, or there is none.
bool ParseRenameLines(std::string_view text, std::vector<Rename>* renames);
// Makes each rename whose source is still there (the others are made); an
// error when neither its source nor its target is there.
MaybeError CompleteRenames(const FileResolver& files, const std::vector<Rename>& renames);

// The journal that names the renames of a step about `file`.
std::filesystem::path JournalFor(const std::filesystem::path& file);

// The aside files (all in the journal's folder) replace their targets as
// one step, in their order: each flushed, the journal written, each
// renamed, the folder flushed, the journal erased. 0 or -errno; after a
// failure at a rename the journal stays for CompleteJournal. REQUIRES:
// none committed yet.
int CommitAsOne(std::span<AsideFile* const> files, const std::filesystem::path& journal);
// Completes and erases the journal `name` of the working directory when
// its writer is this process or one that no longer exists; nothing when
// there is no journal.
MaybeError CompleteJournal(const FileResolver& files, std::string_view name);
// CompleteJournal for every journal of the working directory.
MaybeError CompleteJournals(const FileResolver& files);

}  // namespace runtime

#endif  // PLATFORM_RUNTIME_RENAME_JOURNAL_H_
