#include "platform/runtime/file_resolver.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/runtime/aside_file.h"
#include "platform/runtime/file_system.h"
#include "platform/runtime/text.h"

namespace fs = std::filesystem;

namespace runtime {
namespace {

// The entry of `parent` named `part` ignoring case: exact first, else the
// first in upper-case order. The directory is read with readdir(3): only
// the names that match become strings.
std::optional<std::string> FindEntry(const fs::path& parent, const std::string& part) {
  std::error_code ec;
  if (fs::exists(parent / part, ec)) return part;
  DIR* d = ::opendir(parent.c_str());
  if (d == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view n(e->d_name);
    if (n.size() == part.size() && EqualsNoCase(n, part) && (!best || n < *best)) best = std::string(n);
  }
  ::closedir(d);
  return best;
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
  const int e = Files().Remove(*p);
  if (e != 0 && e != -ENOENT) {
    return FileError(-e, err::kWriteError, "Cannot erase", p->filename().string());
  }
  return std::nullopt;
}

MaybeError FileResolver::Rename(std::string_view from, std::string_view to) const {
  auto src = Find(from);
  if (!src) {
    return MakeError(err::kFileDoesNotExist, "File '" + std::string(from) + "' does not exist.");
  }
  const fs::path dst = PathFor(to);
  FileSystem& files = Files();
  int e = files.Rename(*src, dst);
  if (e == 0) e = files.SyncDirectory(dst.parent_path());
  if (e != 0) return FileError(-e, err::kWriteError, "Cannot rename", src->filename().string());
  return std::nullopt;
}

MaybeError FileResolver::Read(std::string_view name, std::string* bytes) const {
  bytes->clear();
  auto src = Find(name);
  if (!src) {
    return MakeError(err::kFileDoesNotExist, "File '" + std::string(name) + "' does not exist.");
  }
  FileSystem& files = Files();
  // Without blocking on a FIFO's open; only a regular file is read.
  const int in = files.Open(*src, O_RDONLY | O_NONBLOCK, 0);
  if (in < 0) return FileError(-in, err::kReadError, "Cannot read", src->filename().string());
  struct stat st {};
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    files.Close(in);
    return MakeError(err::kReadError, "Cannot read '" + src->filename().string() +
                                          "': it is not a regular file.");
  }
  std::vector<char> buf(1 << 16);
  for (uint64_t at = 0;;) {
    const int64_t n = files.ReadAt(in, buf.data(), buf.size(), at);
    if (n < 0) {
      files.Close(in);
      bytes->clear();
      return FileError(static_cast<int>(-n), err::kReadError, "Cannot read", src->filename().string());
    }
    if (n == 0) break;
    bytes->append(buf.data(), static_cast<size_t>(n));
    at += static_cast<uint64_t>(n);
  }
  files.Close(in);
  return std::nullopt;
}

MaybeError FileResolver::Copy(std::string_view from, std::string_view to) const {
  std::string bytes;
  if (MaybeError e = Read(from, &bytes)) return e;
  std::error_code ec;
  const fs::perms perms = fs::status(PathFor(from), ec).permissions();
  if (ec) return Write(to, bytes);
  return Write(to, bytes, static_cast<unsigned>(perms & fs::perms::mask));
}

MaybeError FileResolver::Write(std::string_view name, std::string_view bytes,
                               std::optional<unsigned> mode) const {
  const fs::path dst = PathFor(name);
  AsideFile out(dst);
  int e = out.Create(mode);
  if (e == 0) e = out.Append(bytes.data(), bytes.size());
  if (e == 0) e = out.Commit();
  if (e != 0) return FileError(-e, err::kWriteError, "Cannot write", dst.filename().string());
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

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || c == ':' || b < 0x20 || b == 0x7F) return false;
  }
  return true;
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
