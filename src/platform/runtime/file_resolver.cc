/*
 * Turns a name in any letter case into a path on disk, and reads, writes, copies, renames, erases
 * and lists files by such names. PathFor walks a name component by component, and FindEntry tries
 * the exact spelling before it asks the one Listings object of the process. That object keeps
 * directory listings under a mutex and applies waiting inotify events before it answers from them.
 * Erase, Rename and Read then work through Files(), whose negated errno results are made positive
 * again for FileError.
 */
#include "platform/runtime/file_resolver.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include "platform/runtime/aside_file.h"
#include "platform/runtime/file_system.h"
#include "platform/runtime/text.h"

namespace fs = std::filesystem;

namespace runtime {
namespace {

// Counts the directories ReadNames has opened. Relaxed order is enough, as no other data depends
// on the number.
std::atomic<size_t> directory_reads{0};

// The entries of `dir` read with readdir(3), each under its upper-case
// name; nullopt when the directory cannot be read.
using Names = std::unordered_map<std::string, std::vector<std::string>>;

std::optional<Names> ReadNames(const fs::path& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return std::nullopt;
  directory_reads.fetch_add(1, std::memory_order_relaxed);
  Names names;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view n(e->d_name);
    if (n == "." || n == "..") continue;
    // Names that differ only in case share a key: "Contrat.dbf" and "CONTRAT.DBF" both land under
    // "CONTRAT.DBF", so the value is a list.
    names[ToUpperAscii(n)].emplace_back(n);
  }
  ::closedir(d);
  return names;
}

// The first of `names`' entries for `part` in byte order.
std::optional<std::string> Smallest(const Names& names, const std::string& part) {
  auto it = names.find(ToUpperAscii(part));
  if (it == names.end() || it->second.empty()) return std::nullopt;
  // Taking the smallest keeps the answer independent of the order readdir(3) gives: of "a.dbf" and
  // "A.dbf" it is "A.dbf", since 'A' is 65 and 'a' is 97.
  return *std::min_element(it->second.begin(), it->second.end());
}

// File systems whose changes, whoever makes them, inotify reports.
bool ReportsEveryChange(const fs::path& dir) {
  struct statfs st;
  // A file system that is not listed, or that statfs(2) cannot tell, counts as unreported. On a
  // network mount another machine's changes raise no event here, and a kept listing would go
  // stale.
  if (::statfs(dir.c_str(), &st) != 0) return false;
  switch (static_cast<unsigned long>(st.f_type)) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x58465342:  // xfs
    case 0x9123683E:  // btrfs
    case 0x01021994:  // tmpfs
    case 0xF2F52010:  // f2fs
      return true;
    default:
      return false;
  }
}

// The listings of the directories looked in, read once for the run and
// kept current by the directory's inotify events, so that every create,
// rename and erase, of this program or of another, is in the listing at
// the next lookup. A directory that cannot be watched is read at every
// lookup.
class Listings {
 public:
  static Listings& Get() {
    static Listings* listings = new Listings();  // used until the process ends
    return *listings;
  }

  // The first lookup in a directory sets a watch, reads the entries and stores them; later ones
  // only apply events. Without a watch the directory is read for this one call and nothing is
  // kept. Gives nullopt when the directory cannot be read or no entry matches.
  std::optional<std::string> Match(const fs::path& dir, const std::string& part) {
    std::lock_guard<std::mutex> g(mu_);
    if (owner_ != ::getpid()) Restart();  // a child reads no event of its parent's
    TakeEvents();
    auto it = by_dir_.find(dir.string());
    if (it == by_dir_.end()) {
      const int wd = Watch(dir);
      if (wd < 0) {
        std::optional<Names> names = ReadNames(dir);
        return names ? Smallest(*names, part) : std::nullopt;
      }
      // Watched before the read: what changes meanwhile comes as events.
      std::optional<Names> names = ReadNames(dir);
      if (!names) {
        Unwatch(wd);
        return std::nullopt;
      }
      it = by_dir_.emplace(dir.string(), Listing{wd, std::move(*names)}).first;
      by_wd_[wd] = dir.string();
      // Applies what changed between the watch and the read, so that the first answer is current
      // too. These events may also drop the new listing, after an overflow or when the directory
      // itself was moved, so the iterator is looked up again and not reused.
      TakeEvents();
      it = by_dir_.find(dir.string());
      if (it == by_dir_.end()) return std::nullopt;
    }
    return Smallest(it->second.names, part);
  }

 private:
  struct Listing {
    int wd;
    Names names;
  };

  Listings() { Restart(); }

  // Starts with a new inotify instance and no listings. After a fork the old descriptor still
  // refers to the parent's instance, so it is only closed here: removing its watches would remove
  // them for the parent. If inotify_init1 fails, fd_ is negative and Watch refuses every
  // directory.
  void Restart() {
    if (fd_ >= 0) ::close(fd_);
    by_dir_.clear();
    by_wd_.clear();
    owner_ = ::getpid();
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  }

  // A watch of `dir` not yet in use for another path, or -1.
  int Watch(const fs::path& dir) {
    if (fd_ < 0 || !ReportsEveryChange(dir)) return -1;
    const int wd = ::inotify_add_watch(
        fd_, dir.c_str(),
        IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
    if (wd < 0) return -1;
    // inotify gives one descriptor per directory, and by_wd_ holds one path for each. The watch is
    // left in place because the first path's listing depends on it.
    if (by_wd_.count(wd) != 0) return -1;  // the same directory by another path
    return wd;
  }

  // Also called by Match for a watch whose listing was never stored, which by_wd_ does not know.
  // The by_dir_ entry goes first, since its key is read from the by_wd_ entry.
  void Unwatch(int wd) {
    ::inotify_rm_watch(fd_, wd);
    auto w = by_wd_.find(wd);
    if (w == by_wd_.end()) return;
    by_dir_.erase(w->second);
    by_wd_.erase(w);
  }

  // Forgets the listings when events were lost, so that the next lookup reads its directory anew.
  void DropAll() {
    for (const auto& [wd, dir] : by_wd_) ::inotify_rm_watch(fd_, wd);
    by_wd_.clear();
    by_dir_.clear();
  }

  // Drains the queue; the descriptor does not block, so EAGAIN means nothing is waiting. A read
  // returns whole events, each followed by e->len bytes of name, hence the step of header size
  // plus that length.
  void TakeEvents() {
    if (fd_ < 0) return;
    alignas(inotify_event) char buf[16384];
    for (;;) {
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n <= 0) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) DropAll();  // nothing can be trusted
        return;
      }
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        Apply(*e);
      }
    }
  }

  void Apply(const inotify_event& e) {
    if (e.mask & IN_Q_OVERFLOW) {
      DropAll();
      return;
    }
    auto w = by_wd_.find(e.wd);
    // Events may still be queued for a watch already removed, among them the IN_IGNORED that
    // inotify_rm_watch causes.
    if (w == by_wd_.end()) return;
    if (e.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
      Unwatch(e.wd);
      return;
    }
    if (e.len == 0) return;
    Names& names = by_dir_.at(w->second).names;
    const std::string name(e.name);  // NUL-padded to e.len
    const std::string upper = ToUpperAscii(name);
    if (e.mask & (IN_CREATE | IN_MOVED_TO)) {
      std::vector<std::string>& v = names[upper];
      // A file made between the watch and the read is already listed when its event arrives, so
      // the name must not be added twice.
      if (std::find(v.begin(), v.end(), name) == v.end()) v.push_back(name);
    } else if (e.mask & (IN_DELETE | IN_MOVED_FROM)) {
      auto it = names.find(upper);
      if (it == names.end()) return;
      std::erase(it->second, name);
      if (it->second.empty()) names.erase(it);
    }
  }

  // Guards the fields below. Only Match takes it; the private methods rely on its being held.
  std::mutex mu_;
  pid_t owner_ = 0;
  int fd_ = -1;
  // Keyed by the path as looked up. by_wd_ is the way back from a watch to that key, and the two
  // change together: Apply calls by_dir_.at() with what by_wd_ holds.
  std::unordered_map<std::string, Listing> by_dir_;
  std::unordered_map<int, std::string> by_wd_;
};

// The entry of `parent` named `part` ignoring case: exact first, else the
// first in byte order among those that match.
std::optional<std::string> FindEntry(const fs::path& parent, const std::string& part) {
  std::error_code ec;
  // An exact hit needs no listing, and it wins over entries that come earlier in byte order.
  if (fs::exists(parent / part, ec)) return part;
  return Listings::Get().Match(parent, part);
}

}  // namespace

FileResolver::FileResolver(fs::path dir) { set_dir(std::move(dir)); }

void FileResolver::set_dir(fs::path dir) {
  std::error_code ec;
  fs::path absolute = fs::absolute(dir, ec);
  // `dir` is moved only after fs::absolute has failed, and is then kept as given, possibly
  // relative.
  dir_ = ec ? std::move(dir) : std::move(absolute);
}

fs::path FileResolver::Absolute(std::string_view name) const {
  fs::path p(name);
  return p.is_absolute() ? p : dir_ / p;
}

// Once a component has no match, the rest is appended as given without further lookups. With a
// directory "data" on disk and nothing in it, "DATA/New.dbf" becomes "data/New.dbf" under dir().
fs::path FileResolver::PathFor(std::string_view name) const {
  const fs::path full = Absolute(name);
  fs::path out = full.root_path();
  bool matching = true;
  for (const fs::path& part : full.relative_path()) {
    const std::string s = part.string();
    if (s.empty() || s == ".") continue;
    // Kept in the path for the system to resolve, because the parent of a symbolic link's target
    // need not be the directory that holds the link.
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
  // Another process may remove the file between Find and Remove; the result is what was asked for,
  // so it is no error.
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
  // A failed flush is reported as a failed rename although the new name is already in place.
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
  // The check is made on the open descriptor, so it concerns the very file that is read. fstat(2)
  // is called directly, so the FileSystem in force must hand out real descriptors.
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
    // Only a count of 0 means the end; a short read just moves `at` on by what came.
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
  // When the permissions cannot be had, the copy is still made, with a new file's bits.
  if (ec) return Write(to, bytes);
  return Write(to, bytes, static_cast<unsigned>(perms & fs::perms::mask));
}

MaybeError FileResolver::Write(std::string_view name, std::string_view bytes,
                               std::optional<unsigned> mode) const {
  const fs::path dst = PathFor(name);
  AsideFile out(dst);
  int e = out.Create(mode);
  // Each step runs only if the one before gave 0, so Commit is not reached after a failed Create
  // or Append.
  if (e == 0) e = out.Append(bytes.data(), bytes.size());
  if (e == 0) e = out.Commit();
  if (e != 0) return FileError(-e, err::kWriteError, "Cannot write", dst.filename().string());
  return std::nullopt;
}

size_t DirectoryReads() { return directory_reads.load(std::memory_order_relaxed); }

// At a '*' the loop notes its place and first lets it stand for nothing; on a mismatch it returns
// there and lets it take one more character. "AAB" against "*AB": 'A' matches, the second 'A'
// fails against 'B', mark becomes 1, and "AB" then matches. A dot is an ordinary character, so
// "*.*" does not match "README".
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
    // As a signed char, a byte from 0x80 up would be negative and fall under the control test,
    // refusing accented names.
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
  // A folder that cannot be opened gives an empty iterator, and so an empty result.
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
