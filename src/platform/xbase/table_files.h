// File-name helpers of the table files and the write-aside-then-rename of
// files that are replaced whole.
#ifndef PLATFORM_XBASE_TABLE_FILES_H_
#define PLATFORM_XBASE_TABLE_FILES_H_

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/status.h"

namespace xbase {

// "cli" -> "cli.DBF"; a name with an extension is kept.
std::string WithDefaultExtension(std::string_view name, std::string_view ext);
// "dir/cli.dbf" -> "dir/cli".
std::string WithoutExtension(std::string_view name);
// "dir/cli.dbf" -> "cli".
std::string StemOf(std::string_view name);

// A file written beside `target` under a temporary name and renamed over
// it by Commit(); dropped without Commit(), the temporary file is erased
// and `target` is untouched.
class AsideFile {
 public:
  explicit AsideFile(std::filesystem::path target);
  ~AsideFile();
  AsideFile(const AsideFile&) = delete;
  AsideFile& operator=(const AsideFile&) = delete;

  const std::filesystem::path& temp_path() const { return temp_; }
  const std::filesystem::path& target() const { return target_; }
  // Writes the whole temporary file.
  Status Write(const std::vector<uint8_t>& bytes);
  // The caller wrote temp_path() itself.
  void Adopt() { written_ = true; }
  // Renames the temporary file over the target.
  Status Commit();

 private:
  std::filesystem::path target_;
  std::filesystem::path temp_;
  bool written_ = false;
  bool committed_ = false;
};

}  // namespace xbase

#endif  // PLATFORM_XBASE_TABLE_FILES_H_
