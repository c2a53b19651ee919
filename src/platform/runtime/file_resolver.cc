#include "platform/runtime/file_resolver.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/runtime/text.h"

namespace fs = std::filesystem;

namespace runtime {
namespace {

// The entry of `parent` named `part` ignoring case: exact first, else the
// first in upper-case order.
std::optional<std::string> FindEntry(const fs::path& parent, const std::string& part) {
  std::error_code ec;
  if (fs::exists(parent / part, ec)) return part;
  std::optional<std::string> best;
  for (const auto& entry : fs::directory_iterator(parent, ec)) {
    const std::string n = entry.path().filename().string();
    if (EqualsNoCase(n, part) && (!best || n < *best)) best = n;
  }
  return best;
}

Error FromErrno(int code, const std::string& what, const std::string& file) {
  if (code == EACCES || code == EPERM || code == EROFS) {
    return MakeError(err::kFileAccessDenied, "File access is denied: " + file + ".");
  }
  if (code == ENOENT) {
    return MakeError(err::kFileDoesNotExist, "File '" + file + "' does not exist.");
  }
  return MakeError(err::kWriteError, what + " '" + file + "': " + std::strerror(code));
}

}  // namespace

FileResolver::FileResolver(fs::path dir) { set_dir(std::move(dir)); }

void FileResolver::set_dir(fs::path dir) {
  std::error_code ec;
  fs::path absolute = fs::absolute(dir, ec);
  dir_ = ec ? std::move(dir) : std::move(absolute);
}

fs::path FileResolver::Absolute(std::string_view name) const {
  fs::path p(name);
  return p.is_absolute() ? p : dir_ / p;
}

fs::path FileResolver::PathFor(std::string_view name) const {
  const fs::path full = Absolute(name);
  fs::path out = full.root_path();
  bool matching = true;
  for (const fs::path& part : full.relative_path()) {
    const std::string s = part.string();
    if (s.empty() || s == ".") continue;
    if (s == "..") {
      out /= part;
      continue;
    }
    if (matching) {
      const fs::path parent = out.empty() ? fs::path(".") : out;
      if (auto found = FindEntry(parent, s)) {
        out /= *found;
        continue;
      }
      matching = false;
    }
    out /= part;
  }
  return out;
}

std::optional<fs::path> FileResolver::Find(std::string_view name) const {
  fs::path p = PathFor(name);
  std::error_code ec;
  if (fs::exists(p, ec)) return p;
  return std::nullopt;
}

bool FileResolver::Exists(std::string_view name) const { return Find(name).has_value(); }

MaybeError FileResolver::Erase(std::string_view name) const {
  auto p = Find(name);
  if (!p) return std::nullopt;
  if (::unlink(p->c_str()) != 0 && errno != ENOENT) {
    return FromErrno(errno, "Cannot erase", p->filename().string());
  }
  return std::nullopt;
}

MaybeError FileResolver::Rename(std::string_view from, std::string_view to) const {
  auto src = Find(from);
  if (!src) {
    return MakeError(err::kFileDoesNotExist, "File '" + std::string(from) + "' does not exist.");
  }
  const fs::path dst = PathFor(to);
  if (std::rename(src->c_str(), dst.c_str()) != 0) {
    return FromErrno(errno, "Cannot rename", src->filename().string());
  }
  return std::nullopt;
}

MaybeError FileResolver::Read(std::string_view name, std::string* bytes) const {
  bytes->clear();
  auto src = Find(name);
  if (!src) {
    return MakeError(err::kFileDoesNotExist, "File '" + std::string(name) + "' does not exist.");
  }
  std::ifstream in(*src, std::ios::binary);
  if (!in) return FromErrno(errno ? errno : EACCES, "Cannot read", src->filename().string());
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) return MakeError(err::kReadError, "Cannot read '" + src->filename().string() + "'.");
  *bytes = std::move(content).str();
  return std::nullopt;
}

MaybeError FileResolver::Copy(std::string_view from, std::string_view to) const {
  std::string bytes;
  if (MaybeError e = Read(from, &bytes)) return e;
  return Write(to, bytes);
}

MaybeError FileResolver::Write(std::string_view name, std::string_view bytes,
                               std::optional<unsigned> mode) const {
  const fs::path dst = PathFor(name);
  fs::path tmp = dst;
  tmp += ".tmp~";
  const std::string shown = dst.filename().string();
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return FromErrno(errno, "Cannot write", shown);
  auto fail = [&](int code) {
    ::close(fd);
    ::unlink(tmp.c_str());
    return FromErrno(code, "Cannot write", shown);
  };
  if (mode && ::fchmod(fd, static_cast<mode_t>(*mode)) != 0) return fail(errno);
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(n < 0 ? errno : EIO);
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) return fail(errno);
  if (::close(fd) != 0) {
    const int code = errno;
    ::unlink(tmp.c_str());
    return FromErrno(code, "Cannot write", shown);
  }
  if (::rename(tmp.c_str(), dst.c_str()) != 0) {
    const int code = errno;
    ::unlink(tmp.c_str());
    return FromErrno(code, "Cannot write", shown);
  }
  const fs::path folder = dst.has_parent_path() ? dst.parent_path() : fs::path(".");
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return std::nullopt;
}

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  // Iterative wildcard match with one backtrack point.
  size_t n = 0, p = 0, star = std::string_view::npos, mark = 0;
  auto same = [](char a, char b) {
    return ToUpperAscii(std::string_view(&a, 1)) == ToUpperAscii(std::string_view(&b, 1));
  };
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<std::string> FileResolver::Glob(std::string_view pattern,
                                            std::string_view folder) const {
  const fs::path base = folder.empty() ? dir_ : PathFor(folder);
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(base, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    const std::string n = entry.path().filename().string();
    if (MatchesPattern(n, pattern)) names.push_back(n);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return ToUpperAscii(a) < ToUpperAscii(b);
  });
  return names;
}

}  // namespace runtime
