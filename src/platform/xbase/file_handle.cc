#include "platform/xbase/file_handle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace xbase {

namespace {

std::string Describe(int error) { return std::strerror(error); }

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
      return Status::AccessDenied("Access to file '" + file + "' is denied");
    default:
      return Status::IoError("Cannot open file '" + file + "': " + Describe(error),
                             runtime::err::kFileCannotBeOpened);
  }
}

FileHandle::FileHandle(FileHandle&& o) noexcept { *this = std::move(o); }

FileHandle& FileHandle::operator=(FileHandle&& o) noexcept {
  if (this != &o) {
    Close();
    fd_ = o.fd_;
    dev_ = o.dev_;
    ino_ = o.ino_;
    path_ = std::move(o.path_);
    name_ = std::move(o.name_);
    o.fd_ = -1;
  }
  return *this;
}

FileHandle::~FileHandle() { Close(); }

void FileHandle::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

Result<FileHandle> FileHandle::Open(const std::filesystem::path& path, bool writable) {
  int fd = ::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) return OpenFailure(errno, path);
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    int e = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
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
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    Status s = OpenFailure(errno, path);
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
  h.path_ = path;
  h.name_ = path.filename().string();
  return h;
}

Status FileHandle::ReadAt(uint64_t offset, void* buf, size_t n) const {
  Result<size_t> got = ReadSome(offset, buf, n);
  if (!got.ok()) return got.status();
  if (*got != n)
    return Status::Corruption("File '" + name_ + "' is damaged: truncated at offset " +
                              std::to_string(offset + *got));
  return Status::OK();
}

Result<size_t> FileHandle::ReadSome(uint64_t offset, void* buf, size_t n) const {
  size_t done = 0;
  auto* p = static_cast<uint8_t*>(buf);
  while (done < n) {
    ssize_t r = ::pread(fd_, p + done, n - done, static_cast<off_t>(offset + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      return Status::IoError("Error reading file '" + name_ + "': " + Describe(errno));
    }
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  return done;
}

Status FileHandle::WriteAt(uint64_t offset, const void* buf, size_t n) {
  size_t done = 0;
  const auto* p = static_cast<const uint8_t*>(buf);
  while (done < n) {
    ssize_t r = ::pwrite(fd_, p + done, n - done, static_cast<off_t>(offset + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      return Status::IoError("Error writing file '" + name_ + "': " + Describe(errno),
                             runtime::err::kWriteError);
    }
    done += static_cast<size_t>(r);
  }
  return Status::OK();
}

Result<uint64_t> FileHandle::Size() const {
  struct stat st;
  if (::fstat(fd_, &st) != 0)
    return Status::IoError("Error reading file '" + name_ + "': " + Describe(errno));
  return static_cast<uint64_t>(st.st_size);
}

Status FileHandle::Truncate(uint64_t size) {
  if (::ftruncate(fd_, static_cast<off_t>(size)) != 0)
    return Status::IoError("Error writing file '" + name_ + "': " + Describe(errno),
                           runtime::err::kWriteError);
  return Status::OK();
}

Status FileHandle::Sync() {
  if (::fdatasync(fd_) != 0)
    return Status::IoError("Error writing file '" + name_ + "': " + Describe(errno),
                           runtime::err::kWriteError);
  return Status::OK();
}

Status FileHandle::Lock(uint64_t offset, uint64_t length, bool exclusive) {
  struct flock fl;
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  while (::fcntl(fd_, F_OFD_SETLK, &fl) != 0) {
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EACCES)
      return Status::Busy("File '" + name_ + "' is in use by another user");
    return Status::IoError("Cannot lock file '" + name_ + "': " + Describe(errno),
                           runtime::err::kFileCannotBeLocked);
  }
  return Status::OK();
}

void FileHandle::Unlock(uint64_t offset, uint64_t length) {
  struct flock fl;
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = F_UNLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  ::fcntl(fd_, F_OFD_SETLK, &fl);
}

}  // namespace xbase
