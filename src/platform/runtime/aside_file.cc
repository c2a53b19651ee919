/*
 * Writes new content beside its target and renames it into place, and clears away what ended
 * processes left behind. Flags record how far an AsideFile got; Flush and RenameOverTarget use
 * them to skip finished work, and the destructor to decide whether the aside file goes. The
 * process id in the aside name lets a later run tell an abandoned file from one still being
 * written.
 */
#include "platform/runtime/aside_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/runtime/file_system.h"
#include "platform/runtime/rename_journal.h"
#include "platform/runtime/text.h"

namespace runtime {

namespace {

constexpr std::string_view kAsideMark = ".~";

// Signal 0 delivers nothing and just tests for the process. Any error but ESRCH, such as EPERM for
// another user's process, counts as alive. Ids of 0 and below are refused because kill() takes
// them as process groups.
bool ProcessIsGone(long pid) {
  if (pid <= 0 || pid == static_cast<long>(::getpid())) return false;
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

bool EndsWithNoCase(std::string_view name, std::string_view end) {
  return name.size() > end.size() && EqualsNoCase(name.substr(name.size() - end.size()), end);
}

}  // namespace

AsideFile::AsideFile(std::filesystem::path target) : target_(std::move(target)) {
  // Appending to the name keeps the file in the target's folder, so the rename stays within one
  // file system: "a.dbf" gives "a.dbf.~4321" in process 4321.
  aside_ = target_;
  aside_ += std::string(kAsideMark) + std::to_string(::getpid());
}

AsideFile::~AsideFile() {
  if (fd_ >= 0) Files().Close(fd_);
  if (!committed_ && !kept_ && (written_ || fd_ >= 0)) Files().Remove(aside_);
}

int AsideFile::Create(std::optional<unsigned> mode) {
  if (fd_ >= 0) Files().Close(fd_);
  fd_ = Files().Open(aside_, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd_ < 0) {
    const int e = fd_;
    fd_ = -1;
    return e;
  }
  written_ = true;
  // The umask trims the mode given to open, so exact bits need fchmod.
  if (mode && ::fchmod(fd_, static_cast<mode_t>(*mode)) != 0) return -errno;
  size_ = 0;
  return 0;
}

int AsideFile::Append(const void* data, size_t n) {
  if (fd_ < 0) return -EBADF;
  const int e = WriteFully(Files(), fd_, data, n, size_);
  if (e == 0) size_ += n;
  return e;
}

int AsideFile::Flush() {
  if (flushed_ || committed_) return 0;
  if (failed_ || !written_) return -EIO;
  FileSystem& fs = Files();
  int fd = fd_;
  // An adopted file has no descriptor here; it is opened just to be synced.
  if (fd < 0) fd = fs.Open(aside_, O_RDONLY, 0);
  int e = fd < 0 ? fd : fs.Sync(fd);
  if (fd >= 0) {
    // A close can report a late write error, so its result counts too.
    const int closed = fs.Close(fd);
    if (e == 0) e = closed;
  }
  fd_ = -1;
  if (e != 0) {
    failed_ = true;
    return e;
  }
  flushed_ = true;
  return 0;
}

int AsideFile::RenameOverTarget() {
  if (committed_) return 0;
  // The content must be on disk before the rename, or a power cut could leave the new name on
  // incomplete data.
  if (int e = Flush(); e != 0) return e;
  if (int e = Files().Rename(aside_, target_); e != 0) {
    failed_ = true;
    return e;
  }
  committed_ = true;
  return 0;
}

int AsideFile::Commit() {
  if (committed_) return 0;
  if (int e = RenameOverTarget(); e != 0) return e;
  // The rename is made; a directory that will not flush is reported all
  // the same, so that nothing counts on the new name surviving a power cut.
  return Files().SyncDirectory(target_.parent_path());
}

int ReplaceFile(const std::filesystem::path& target, const void* data, size_t n) {
  AsideFile f(target);
  int e = f.Create();
  if (e == 0) e = f.Append(data, n);
  // Flush does not know of a failed Append, so each step runs only after success.
  if (e == 0) e = f.Commit();
  return e;
}

bool IsLeftoverAsideName(std::string_view name) {
  if (EndsWithNoCase(name, ".CDX.tmp") || EndsWithNoCase(name, ".tmp~")) return true;
  const size_t mark = name.rfind(kAsideMark);
  if (mark == std::string_view::npos || mark == 0) return false;
  const std::string_view digits = name.substr(mark + kAsideMark.size());
  // Nine digits at most keep the number within 32 bits.
  if (digits.empty() || digits.size() > 9) return false;
  long pid = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    pid = pid * 10 + (c - '0');
  }
  return ProcessIsGone(pid);
}

bool IsAsideOfThisOrAGoneProcess(std::string_view name) {
  const std::string own = std::string(kAsideMark) + std::to_string(::getpid());
  // The own id is tested separately because ProcessIsGone is false for it.
  return EndsWithNoCase(name, own) || (name.find(kAsideMark) != std::string_view::npos &&
                                       !EndsWithNoCase(name, ".tmp~") && IsLeftoverAsideName(name));
}

MaybeError RemoveLeftoverAsideFiles(const FileResolver& files) {
  // Journals go first: they may name aside files still to be renamed, which the loop would erase.
  MaybeError first = CompleteJournals(files);
  for (const std::string& name : files.Glob("*")) {
    if (!IsLeftoverAsideName(name)) continue;
    MaybeError e = files.Erase(name);
    if (e && !first) first = std::move(e);
  }
  return first;
}

}  // namespace runtime
