// A fresh folder per test, removed with everything in it at the end, and
// small helpers for whole files, a folder's names and a snapshot of its bytes.
#ifndef TESTS_SUPPORT_TEMP_DIR_H_
#define TESTS_SUPPORT_TEMP_DIR_H_

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace testsupport {

// A new empty folder under the system's temporary folder; throws when none
// can be made, so a test never works in a folder it does not own.
inline std::filesystem::path MakeTempDir(const std::string& prefix = "menu-test") {
  std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (::mkdtemp(tmpl.data()) == nullptr) {
    throw std::filesystem::filesystem_error("cannot make a temporary folder", tmpl,
                                            std::error_code(errno, std::generic_category()));
  }
  return tmpl;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// File name -> bytes, for "the directory is unchanged". Entries that are
// not regular files (a folder, a FIFO) are named, not read.
inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::error_code ec;
    files[e.path().filename().string()] =
        e.is_regular_file(ec) ? ReadFile(e.path()) : std::string("(not a regular file)");
  }
  return files;
}

// The names of the entries of `dir`, sorted.
inline std::vector<std::string> FileNames(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "menu-test") : path_(MakeTempDir(prefix)) {}
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  void Write(const std::string& name, const std::string& bytes) const {
    WriteFile(path_ / name, bytes);
  }
  bool Has(const std::string& name) const { return std::filesystem::exists(path_ / name); }
  std::string Read(const std::string& name) const { return ReadFile(path_ / name); }

 private:
  std::filesystem::path path_;
};

}  // namespace testsupport

#endif  // TESTS_SUPPORT_TEMP_DIR_H_
