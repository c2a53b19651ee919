#include "platform/xbase/table_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/xbase/file_handle.h"

namespace xbase {

namespace {

size_t BaseStart(std::string_view name) {
  size_t slash = name.find_last_of('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

}  // namespace

std::string WithDefaultExtension(std::string_view name, std::string_view ext) {
  std::string_view base = name.substr(BaseStart(name));
  if (base.find('.') != std::string_view::npos) return std::string(name);
  return std::string(name) + std::string(ext);
}

std::string WithoutExtension(std::string_view name) {
  size_t start = BaseStart(name);
  size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos || dot < start) return std::string(name);
  return std::string(name.substr(0, dot));
}

std::string StemOf(std::string_view name) {
  std::string s = WithoutExtension(name);
  return s.substr(BaseStart(s));
}

AsideFile::AsideFile(std::filesystem::path target) : target_(std::move(target)) {
  temp_ = target_;
  temp_ += ".~" + std::to_string(::getpid());
}

AsideFile::~AsideFile() {
  if (!committed_) {
    std::error_code ec;
    std::filesystem::remove(temp_, ec);
  }
}

Status AsideFile::Write(const std::vector<uint8_t>& bytes) {
  Result<FileHandle> f = FileHandle::Create(temp_);
  if (!f.ok()) return f.status();
  written_ = true;
  Status s = f->WriteAt(0, bytes.data(), bytes.size());
  if (s.ok()) s = f->Sync();
  return s;
}

Status AsideFile::Commit() {
  if (!written_) return Status::InvalidArgument("Nothing was written for " + target_.string());
  if (::rename(temp_.c_str(), target_.c_str()) != 0)
    return Status::IoError("Cannot replace file '" + target_.filename().string() +
                               "': " + std::strerror(errno),
                           runtime::err::kWriteError);
  committed_ = true;
  return Status::OK();
}

}  // namespace xbase
