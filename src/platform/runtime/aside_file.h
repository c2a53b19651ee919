// The one way a file replaces another.
//
// The new content is written under an aside name beside the target,
// "<target>.~<pid>". Commit() flushes it to the disk, renames it over the
// target and flushes the directory, so that after a crash or a power cut
// the target is either the old file or the whole new one, never a torn one.
// An AsideFile dropped without Commit() removes what was written.
//
//   AsideFile f(path);          created -> written -> committed
//   f.Create(); f.Append(...)   (or: write f.path() yourself, then Adopt())
//   f.Commit();
//
// Every call returns 0 or a negated errno value. A Commit() that failed is
// not tried again (a flush that failed once proves nothing the next time):
// write the content anew in a fresh AsideFile.
#ifndef PLATFORM_RUNTIME_ASIDE_FILE_H_
#define PLATFORM_RUNTIME_ASIDE_FILE_H_

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/runtime/error.h"
#include "platform/runtime/file_resolver.h"

namespace runtime {

class AsideFile {
 public:
  explicit AsideFile(std::filesystem::path target);
  ~AsideFile();
  AsideFile(const AsideFile&) = delete;
  AsideFile& operator=(const AsideFile&) = delete;

  const std::filesystem::path& target() const { return target_; }
  // Where the new content is written.
  const std::filesystem::path& path() const { return aside_; }

  // Creates the aside file, empty, and keeps it open for Append(); with
  // `mode` it gets exactly those permission bits, else a new file's.
  int Create(std::optional<unsigned> mode = std::nullopt);
  // Adds bytes at the end of what Create() began.
  int Append(const void* data, size_t n);
  // The caller wrote path() itself and has made all its writes.
  void Adopt() { written_ = true; }
  int Commit();
  // Commit() in parts, for a commit of several files as one step: the
  // aside file flushed and closed; then renamed over the target, the
  // folder not flushed.
  int Flush();
  int RenameOverTarget();
  // A journal names the aside file: it stays when this is dropped.
  void Keep() { kept_ = true; }

 private:
  std::filesystem::path target_;
  std::filesystem::path aside_;
  int fd_ = -1;
  uint64_t size_ = 0;
  bool written_ = false;
  bool flushed_ = false;
  bool kept_ = false;
  bool committed_ = false;
  bool failed_ = false;
};

// Replaces `target` with `n` bytes at `data` through an AsideFile.
int ReplaceFile(const std::filesystem::path& target, const void* data, size_t n);

// True for the names of aside files of runs that are over: "<name>.~<pid>"
// of a process that no longer exists, and the forms earlier versions of
// this program used, "<name>.CDX.tmp" and "<name>.tmp~".
bool IsLeftoverAsideName(std::string_view name);
// True for "<name>.~<pid>" of this process or of one that no longer exists.
bool IsAsideOfThisOrAGoneProcess(std::string_view name);
// Removes the leftover aside files in the working directory, once the
// rename journals that name some of them are completed; the first failure
// is returned after trying them all.
MaybeError RemoveLeftoverAsideFiles(const FileResolver& files);

}  // namespace runtime

#endif  // PLATFORM_RUNTIME_ASIDE_FILE_H_
