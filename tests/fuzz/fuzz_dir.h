// A folder of this fuzzing process, where each input is written as a file
// for the readers that take their files by name.
#ifndef TESTS_FUZZ_FUZZ_DIR_H_
#define TESTS_FUZZ_FUZZ_DIR_H_

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/runtime/file_resolver.h"
#include "support/temp_dir.h"

namespace fuzz {

class FuzzDir {
 public:
  FuzzDir() { files_.set_dir(temp_.path()); }
  const std::filesystem::path& path() const { return temp_.path(); }
  const runtime::FileResolver& files() const { return files_; }
  std::filesystem::path Put(const std::string& name, const uint8_t* data, size_t size) const {
    temp_.Write(name, std::string(reinterpret_cast<const char*>(data), size));
    return temp_.path() / name;
  }

 private:
  testsupport::TempDir temp_{"menu-fuzz"};
  runtime::FileResolver files_;
};

// The folder of this process, made at the first call and removed at exit.
inline const FuzzDir& Dir() {
  static const FuzzDir dir;
  return dir;
}

}  // namespace fuzz

#endif  // TESTS_FUZZ_FUZZ_DIR_H_
