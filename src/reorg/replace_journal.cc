#include "reorg/replace_journal.h"

#include <fcntl.h>

#include <sstream>

#include "platform/runtime/aside_file.h"
#include "platform/runtime/file_system.h"

namespace reorg {

namespace {

// A bound far above the journal's few lines: more is not a journal.
constexpr int64_t kMaxJournalBytes = 4096;

bool PlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string::npos;
}

runtime::Error Damaged(const std::string& why) {
  return runtime::MakeError(runtime::err::kTableCorrupt,
                            "The replace journal " + std::string(kReplaceJournal) +
                                " is damaged: " + why + ".");
}

}  // namespace

runtime::MaybeError WriteReplaceJournal(const runtime::FileResolver& files,
                                        const std::vector<Rename>& renames) {
  std::string text;
  for (const Rename& r : renames) text += r.from + " " + r.to + "\n";
  const std::filesystem::path path = files.PathFor(kReplaceJournal);
  if (int e = runtime::ReplaceFile(path, text.data(), text.size()); e != 0) {
    return runtime::FileError(-e, runtime::err::kWriteError, "Cannot write", path.filename().string());
  }
  return std::nullopt;
}

runtime::MaybeError ReadReplaceJournal(const runtime::FileResolver& files,
                                       std::vector<Rename>* renames) {
  const std::filesystem::path path = files.PathFor(kReplaceJournal);
  runtime::FileSystem& fs = runtime::Files();
  const int fd = fs.Open(path, O_RDONLY, 0);
  if (fd < 0) return runtime::FileError(-fd, runtime::err::kReadError, "Cannot read", path.filename().string());
  std::string text(kMaxJournalBytes + 1, '\0');
  int64_t got = 0;
  while (got <= kMaxJournalBytes) {
    const int64_t n = fs.ReadAt(fd, text.data() + got, text.size() - got, got);
    if (n < 0) got = n;
    if (n <= 0) break;
    got += n;
  }
  fs.Close(fd);
  if (got < 0) {
    return runtime::FileError(static_cast<int>(-got), runtime::err::kReadError, "Cannot read",
                              path.filename().string());
  }
  if (got > kMaxJournalBytes) return Damaged("it is too long");
  text.resize(static_cast<size_t>(got));
  renames->clear();
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    Rename r;
    std::string extra;
    if (!(words >> r.from >> r.to) || (words >> extra) || !PlainName(r.from) || !PlainName(r.to)) {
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
