/*
 * Records the planned renames in a small text file and carries them out so that they can be
 * repeated after an interruption. The journal is written before CompleteRenames starts; a later
 * run reads it back and passes the same list again. Progress is not recorded but judged from which
 * files exist.
 */
#include "reorg/replace_journal.h"

#include <sstream>

namespace reorg {

namespace {

// A bound far above the journal's few lines: more is not a journal.
constexpr size_t kMaxJournalBytes = 4096;

runtime::Error Damaged(const std::string& why) {
  return runtime::MakeError(runtime::err::kTableCorrupt,
                            "The replace journal " + std::string(kReplaceJournal) +
                                " is damaged: " + why + ".");
}

}  // namespace

runtime::MaybeError WriteReplaceJournal(const runtime::FileResolver& files,
                                        const std::vector<Rename>& renames) {
  std::string text;
  // One rename per line, names parted by a blank: "TZA0474.dbf CONTRAT.dbf". A name containing a
  // blank would not read back.
  for (const Rename& r : renames) text += r.from + " " + r.to + "\n";
  return files.Write(kReplaceJournal, text);
}

runtime::MaybeError ReadReplaceJournal(const runtime::FileResolver& files,
                                       std::vector<Rename>* renames) {
  std::string text;
  if (runtime::MaybeError e = files.Read(kReplaceJournal, &text)) return e;
  if (text.size() > kMaxJournalBytes) return Damaged("it is too long");
  renames->clear();
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    Rename r;
    std::string extra;
    // A line must hold exactly two plain file names; an empty line or a third word rejects the
    // whole journal.
    if (!(words >> r.from >> r.to) || (words >> extra) || !runtime::IsPlainFileName(r.from) ||
        !runtime::IsPlainFileName(r.to)) {
      return Damaged("a line is not a rename");
    }
    renames->push_back(std::move(r));
  }
  if (renames->empty()) return Damaged("it records no rename");
  return std::nullopt;
}

runtime::MaybeError CompleteRenames(const runtime::FileResolver& files,
                                    const std::vector<Rename>& renames) {
  for (const Rename& r : renames) {
    // With TZA0474.dbf gone and CONTRAT.dbf present, the rename is taken as made and the next one
    // follows. If both are gone, it is an error.
    if (!files.Exists(r.from)) {
      if (files.Exists(r.to)) continue;  // made already
      return runtime::MakeError(runtime::err::kFileDoesNotExist,
                                "File '" + r.from + "' does not exist.");
    }
    if (runtime::MaybeError e = files.Rename(r.from, r.to)) return e;
  }
  return std::nullopt;
}

}  // namespace reorg
