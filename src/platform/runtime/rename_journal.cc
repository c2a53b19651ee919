/*
 * Makes a group of file replacements recoverable by writing the list of renames down before the
 * first one is made. CommitAsOne is the writing side and CompleteJournal the recovering side; they
 * share only the text that RenameLines makes and ParseRenameLines reads. Recovery can itself be
 * interrupted and repeated, because CompleteRenames skips what is already made and the journal is
 * erased last.
 */
#include "platform/runtime/rename_journal.h"

#include <unistd.h>

#include <sstream>

#include "platform/runtime/file_system.h"

namespace runtime {

namespace {

Error Damaged(std::string_view name) {
  return MakeError(err::kTableCorrupt, "The rename journal " + std::string(name) +
                                           " is damaged: a line is not a rename.");
}

}  // namespace

std::string RenameLines(const std::vector<Rename>& renames) {
  std::string text;
  for (const Rename& r : renames) text += r.from + " " + r.to + "\n";
  return text;
}

bool ParseRenameLines(std::string_view text, std::vector<Rename>* renames) {
  renames->clear();
  if (text.size() > kMaxJournalBytes) return false;
  std::istringstream lines{std::string(text)};
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    Rename r;
    std::string extra;
    // A line must hold exactly two words: "a b" passes, while "a", "a b c" and an empty line fail.
    // On false, `renames` may still hold the lines read before the bad one.
    if (!(words >> r.from >> r.to) || (words >> extra) || !IsPlainFileName(r.from) ||
        !IsPlainFileName(r.to)) {
      return false;
    }
    renames->push_back(std::move(r));
  }
  return !renames->empty();
}

MaybeError CompleteRenames(const FileResolver& files, const std::vector<Rename>& renames) {
  for (const Rename& r : renames) {
    // The source is asked for first: when both names exist, the target is still the old file and
    // the rename is due.
    if (!files.Exists(r.from)) {
      if (files.Exists(r.to)) continue;  // made already
      return MakeError(err::kFileDoesNotExist, "File '" + r.from + "' does not exist.");
    }
    if (MaybeError e = files.Rename(r.from, r.to)) return e;
  }
  return std::nullopt;
}

std::filesystem::path JournalFor(const std::filesystem::path& file) {
  std::filesystem::path p = file;
  p += std::string(kJournalMark);
  return p;
}

int CommitAsOne(std::span<AsideFile* const> files, const std::filesystem::path& journal) {
  if (files.empty()) return 0;
  std::vector<Rename> renames;
  for (AsideFile* f : files) {
    if (int e = f->Flush(); e != 0) return e;
    renames.push_back({f->path().filename().string(), f->target().filename().string()});
  }
  const std::string text = RenameLines(renames);
  if (int e = ReplaceFile(journal, text.data(), text.size()); e != 0) return e;
  for (AsideFile* f : files) f->Keep();  // the journal's, whatever happens next
  for (AsideFile* f : files) {
    if (int e = f->RenameOverTarget(); e != 0) return e;
  }
  FileSystem& fs = Files();
  // The renames must reach the disk before the journal goes; otherwise a crash could keep the
  // removal and lose a rename, with nothing left to complete it.
  if (int e = fs.SyncDirectory(journal.parent_path()); e != 0) return e;
  // A journal that outlives its renames is harmless: they are made.
  const int e = fs.Remove(journal);
  return e == -ENOENT ? 0 : e;
}

MaybeError CompleteJournal(const FileResolver& files, std::string_view name) {
  std::string text;
  if (!files.Exists(name)) return std::nullopt;
  if (MaybeError e = files.Read(name, &text)) return e;
  std::vector<Rename> renames;
  if (!ParseRenameLines(text, &renames)) return Damaged(name);
  for (const Rename& r : renames) {
    // Tested for the whole list before the first rename, so the set of a writer still at work is
    // left alone entirely.
    if (!IsAsideOfThisOrAGoneProcess(r.from)) return std::nullopt;  // its writer is at work
  }
  if (MaybeError e = CompleteRenames(files, renames)) return e;
  return files.Erase(name);
}

MaybeError CompleteJournals(const FileResolver& files) {
  MaybeError first;
  for (const std::string& name : files.Glob("*" + std::string(kJournalMark))) {
    MaybeError e = CompleteJournal(files, name);
    // A failing journal does not stop the others; the first error is returned and later ones are
    // dropped.
    if (e && !first) first = std::move(e);
  }
  return first;
}

}  // namespace runtime
