// File names in the working directory, matched without regard to letter case.
//
// Every path component is looked up ignoring ASCII case: "contrat.DBF" finds
// "CONTRAT.dbf". A name that exists in another case is used in that case, so
// writing "CONTRAT.DBF" over "contrat.dbf" replaces that file and two files
// never differ only in case. A name that matches nothing is used as given.
// Relative names are taken from dir(); absolute names are resolved too.
// A directory is read once for the run where the system reports its
// changes; the listing follows them, whichever process makes them.
#ifndef PLATFORM_RUNTIME_FILE_RESOLVER_H_
#define PLATFORM_RUNTIME_FILE_RESOLVER_H_

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/error.h"

namespace runtime {

class FileResolver {
 public:
  // A relative `dir` is taken from the current directory now, so every path
  // handed out is absolute and names the same file when given back.
  explicit FileResolver(std::filesystem::path dir = std::filesystem::current_path());

  const std::filesystem::path& dir() const { return dir_; }
  void set_dir(std::filesystem::path dir);

  // The existing file or directory that `name` names, in its own case.
  std::optional<std::filesystem::path> Find(std::string_view name) const;
  // The path to read or write `name` at: the existing match, else the name
  // as given (its existing leading directories in their own case).
  std::filesystem::path PathFor(std::string_view name) const;
  bool Exists(std::string_view name) const;

  // Erases a file; a file that is not there is not an error.
  MaybeError Erase(std::string_view name) const;
  // Renames `from` to `to`, replacing `to` atomically when it exists, and
  // flushes the directory.
  MaybeError Rename(std::string_view from, std::string_view to) const;
  // The whole content of the file `name`; an error when it is not there, is
  // not a regular file (a directory, a FIFO: nothing waits) or cannot be
  // read.
  MaybeError Read(std::string_view name, std::string* bytes) const;
  // Copies `from` to `to` through Write(), so `to` is either the old file
  // or the whole copy, with `from`'s permission bits; an empty file copies
  // as an empty file.
  MaybeError Copy(std::string_view from, std::string_view to) const;
  // Makes `bytes` the whole content of the file `name` through an
  // AsideFile: written aside in its folder, flushed, renamed over the old
  // file, and the folder flushed, so that a crash leaves either the old
  // file or the new one. With `mode` the file gets exactly those permission
  // bits, else a new file's (0666 less the umask). On failure the old file
  // is untouched.
  MaybeError Write(std::string_view name, std::string_view bytes,
                   std::optional<unsigned> mode = std::nullopt) const;

  // Names of the files in `folder` (relative to dir(), "" for dir() itself)
  // whose names match `pattern` ("*" any run, "?" one character, case
  // ignored), sorted by upper-case name.
  std::vector<std::string> Glob(std::string_view pattern, std::string_view folder = "") const;

 private:
  std::filesystem::path Absolute(std::string_view name) const;

  std::filesystem::path dir_;
};

// How many times a directory has been read for a lookup ignoring case.
size_t DirectoryReads();

// True when `name` matches `pattern` as Glob() matches.
bool MatchesPattern(std::string_view name, std::string_view pattern);

// True when `name` names a file of the working directory itself: not
// empty, not "." or "..", and without a path separator ('/' or '\\'), a
// drive colon or a control byte. Names that come from outside the system
// (menu files, saved values) are taken only when they pass.
bool IsPlainFileName(std::string_view name);

}  // namespace runtime

#endif  // PLATFORM_RUNTIME_FILE_RESOLVER_H_
