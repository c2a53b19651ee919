// Helpers for the reorganization tests: a fresh working directory per test
// and a snapshot of every file's bytes in it.
#ifndef TESTS_REORG_TEST_DIR_H_
#define TESTS_REORG_TEST_DIR_H_

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace reorg::testing {

// mkdtemp overwrites the six X characters in place, which is why the template is a writable
// string. If no directory can be made, the result is an empty path.
inline std::filesystem::path MakeTestDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "reorgw-XXXXXX").string();
  char* made = ::mkdtemp(tmpl.data());
  return made ? std::filesystem::path(made) : std::filesystem::path();
}

// Binary mode keeps the bytes as given, and a file that already exists is replaced.
inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// A file that cannot be opened gives an empty string, the same as an empty file; use Has to tell
// them apart.
inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// File name -> bytes, for "the directory is unchanged".
inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    files[e.path().filename().string()] = ReadFile(e.path());
  }
  return files;
}

// Owns a fresh directory and deletes it with its contents at the end of the scope. Copying is
// disabled because two owners would both remove the same path.
class ScopedDir {
 public:
  ScopedDir() : path_(MakeTestDir()) {}
  ~ScopedDir() {
    std::error_code ec;
    // The error_code form reports a failure through ec instead of throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
  }
  ScopedDir(const ScopedDir&) = delete;
  ScopedDir& operator=(const ScopedDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  void Write(const std::string& name, const std::string& bytes) const {
    WriteFile(path_ / name, bytes);
  }
  bool Has(const std::string& name) const { return std::filesystem::exists(path_ / name); }
  std::string Read(const std::string& name) const { return ReadFile(path_ / name); }

 private:
  std::filesystem::path path_;
};

}  // namespace reorg::testing

#endif  // TESTS_REORG_TEST_DIR_H_
