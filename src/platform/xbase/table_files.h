// File-name helpers of the table files.
#ifndef PLATFORM_XBASE_TABLE_FILES_H_
#define PLATFORM_XBASE_TABLE_FILES_H_

#include <string>
#include <string_view>

namespace xbase {

// "cli" -> "cli.DBF"; a name with an extension is kept.
std::string WithDefaultExtension(std::string_view name, std::string_view ext);
// "dir/cli.dbf" -> "dir/cli".
std::string WithoutExtension(std::string_view name);
// "dir/cli.dbf" -> "cli".
std::string StemOf(std::string_view name);

}  // namespace xbase

#endif  // PLATFORM_XBASE_TABLE_FILES_H_
