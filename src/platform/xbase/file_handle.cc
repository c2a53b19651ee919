/*
 * Carries out a table file's opens, positioned reads and writes, flushes and locks on one
 * descriptor, and turns their errors into Status values. Open and Create fill a handle once the
 * descriptor is obtained; the handle then owns it until Close, a move or destruction. WriteAt and
 * Truncate mark the handle unsynced, and a Sync that succeeds clears the mark. The file-system
 * calls return a negative errno while the message helpers take a positive one, so the sign is
 * flipped between them.
 */
#include "platform/xbase/file_handle.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/runtime/file_system.h"
#include "platform/runtime/rename_journal.h"

namespace xbase {

namespace {

std::string Describe(int error) { return std::strerror(error); }

// What a lock call's 0, -EAGAIN or -errno means for `name`.
Status LockStatus(int e, const std::string& name) {
  if (e == 0) return Status::OK();
  // Contention alone becomes Busy, so a caller can tell a lock held elsewhere from a lock call
  // that failed.
  if (e == -EAGAIN) return Status::Busy("File '" + name + "' is in use by another user");
  return Status::IoError("Cannot lock file '" + name + "': " + Describe(-e),
                         runtime::err::kFileCannotBeLocked);
}

}  // namespace

Status OpenFailure(int error, const std::filesystem::path& path) {
  std::string file = path.filename().string();
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return Status::NotFound("File '" + file + "' does not exist");
    case EACCES:
    case EPERM:
    case EROFS:
      return Status::AccessDenied("Access to file '" + file + "' is denied: " + Describe(error));
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
      return Status::IoError("Cannot open file '" + file + "': " + Describe(error),
                             runtime::err::kFileCannotBeOpened);
    default:
      return Status::IoError("Cannot open file '" + file + "': " + Describe(error),
                             runtime::err::kReadError);
  }
}

Status WriteFailure(int error, const std::string& file) {
  if (error == EACCES || error == EPERM || error == EROFS)
    return Status::AccessDenied("Access to file '" + file + "' is denied: " + Describe(error));
  return Status::IoError("Error writing file '" + file + "': " + Describe(error),
                         runtime::err::kWriteError);
}

Status CommitAside(runtime::AsideFile& file) {
  if (int e = file.Commit(); e != 0) return WriteFailure(-e, file.target().filename().string());
  return Status::OK();
}

Status CompleteJournalOf(const std::filesystem::path& file) {
  const std::filesystem::path journal = runtime::JournalFor(file);
  std::error_code ec;
  if (!std::filesystem::exists(journal, ec)) return Status::OK();
  const runtime::FileResolver folder(journal.parent_path());
  if (runtime::MaybeError e = runtime::CompleteJournal(folder, journal.filename().string()))
    return Status::IoError(e->message, e->number);
  return Status::OK();
}

Status WriteReplacing(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  if (int e = runtime::ReplaceFile(path, bytes.data(), bytes.size()); e != 0)
    return WriteFailure(-e, path.filename().string());
  return Status::OK();
}

// The member initializers have already set fd_ to -1, so the Close() inside the assignment finds
// nothing to close.
FileHandle::FileHandle(FileHandle&& o) noexcept { *this = std::move(o); }

FileHandle& FileHandle::operator=(FileHandle&& o) noexcept {
  if (this != &o) {
    // Overwriting fd_ would leak the descriptor held so far. The self-move test keeps this from
    // closing one that must stay open.
    Close();
    fd_ = o.fd_;
    dev_ = o.dev_;
    ino_ = o.ino_;
    unsynced_ = o.unsynced_;
    sync_failure_ = std::move(o.sync_failure_);
    path_ = std::move(o.path_);
    name_ = std::move(o.name_);
    // Ownership has passed: without this the source's destructor would close the descriptor that
    // this handle now uses.
    o.fd_ = -1;
  }
  return *this;
}

FileHandle::~FileHandle() { Close(); }

void FileHandle::Close() {
  if (fd_ >= 0) runtime::Files().Close(fd_);
  // Makes a second Close() do nothing. Closing does not flush, so a caller that needs the bytes on
  // disk calls Sync() first.
  fd_ = -1;
}

Result<FileHandle> FileHandle::Open(const std::filesystem::path& path, bool writable) {
  runtime::FileSystem& fs = runtime::Files();
  int fd = fs.Open(path, writable ? O_RDWR : O_RDONLY, 0);
  if (fd < 0) return OpenFailure(-fd, path);
  struct stat st;
  // open(2) succeeds on a folder when it is read-only, so folders are turned away here, as EISDIR.
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    int e = S_ISDIR(st.st_mode) ? EISDIR : errno;
    fs.Close(fd);
    return OpenFailure(e, path);
  }
  FileHandle h;
  h.fd_ = fd;
  h.dev_ = st.st_dev;
  h.ino_ = st.st_ino;
  h.path_ = path;
  h.name_ = path.filename().string();
  return h;
}

Result<FileHandle> FileHandle::Create(const std::filesystem::path& path) {
  int fd = runtime::Files().Open(path, O_RDWR | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) {
    Status s = OpenFailure(-fd, path);
    // With O_CREAT a missing file is no error, so NotFound here points to a missing folder and is
    // reported as a file that cannot be created.
    if (s.IsNotFound())
      return Status::IoError("Cannot create file '" + path.filename().string() + "'",
                             runtime::err::kCannotCreateFile);
    return s;
  }
  struct stat st;
  ::fstat(fd, &st);
  FileHandle h;
  h.fd_ = fd;
  h.dev_ = st.st_dev;
  h.ino_ = st.st_ino;
  // Creating or emptying the file is itself a change to be flushed, even when nothing is written
  // after it.
  h.unsynced_ = true;
  h.path_ = path;
  h.name_ = path.filename().string();
  return h;
}

Status FileHandle::ReadAt(uint64_t offset, void* buf, size_t n) const {
  Result<size_t> got = ReadSome(offset, buf, n);
  if (!got.ok()) return got.status();
  // In a file of 100 bytes, a read of 32 at offset 80 gets 20 and is reported as truncated at
  // offset 100.
  if (*got != n)
    return Status::Corruption("File '" + name_ + "' is damaged: truncated at offset " +
                              std::to_string(offset + *got));
  return Status::OK();
}

Result<size_t> FileHandle::ReadSome(uint64_t offset, void* buf, size_t n) const {
  runtime::FileSystem& fs = runtime::Files();
  size_t done = 0;
  auto* p = static_cast<uint8_t*>(buf);
  // One read may return fewer bytes than asked for, so the loop goes on until n are in or a read
  // gives 0, the end of the file.
  while (done < n) {
    int64_t r = fs.ReadAt(fd_, p + done, n - done, offset + done);
    if (r < 0) return Status::IoError("Error reading file '" + name_ + "': " + Describe(static_cast<int>(-r)));
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  return done;
}

Status FileHandle::WriteAt(uint64_t offset, const void* buf, size_t n) {
  // Set before the write, since a write that fails may already have changed part of the file.
  unsynced_ = true;
  int e = runtime::WriteFully(runtime::Files(), fd_, buf, n, offset);
  if (e != 0) return WriteFailure(-e, name_);
  return Status::OK();
}

Result<uint64_t> FileHandle::Size() const {
  struct stat st;
  if (::fstat(fd_, &st) != 0)
    return Status::IoError("Error reading file '" + name_ + "': " + Describe(errno));
  return static_cast<uint64_t>(st.st_size);
}

Status FileHandle::Truncate(uint64_t size) {
  unsynced_ = true;
  int e = runtime::Files().Truncate(fd_, size);
  if (e != 0) return WriteFailure(-e, name_);
  return Status::OK();
}

Status FileHandle::Sync() {
  if (!sync_failure_.ok()) return sync_failure_;
  int e = runtime::Files().Sync(fd_);
  if (e != 0) {
    // unsynced_ stays as it was after a failure, so needs_sync() goes on reporting the unflushed
    // data.
    sync_failure_ = WriteFailure(-e, name_);
    return sync_failure_;
  }
  unsynced_ = false;
  return Status::OK();
}

Status FileHandle::Lock(uint64_t offset, uint64_t length, bool exclusive) {
  return LockStatus(runtime::Files().Lock(fd_, exclusive, offset, length), name_);
}

void FileHandle::Unlock(uint64_t offset, uint64_t length) {
  runtime::Files().Unlock(fd_, offset, length);
}

Status FileHandle::LockUse(bool exclusive) {
  return LockStatus(runtime::LockForUse(runtime::Files(), fd_, kUseLockOffset, exclusive), name_);
}

}  // namespace xbase
