// The names of the programs the roads run one after another: the
// reorganization steps, the creation drivers and the index-rebuild drivers.
#ifndef REORG_ROAD_PROGRAMS_H_
#define REORG_ROAD_PROGRAMS_H_

#include <string_view>

namespace reorg {

constexpr std::string_view kReorgTablesStep = "reorgtbl";
constexpr std::string_view kConvertStep = "tz_rpgm2";
constexpr std::string_view kRenameStep = "reorgrnm";
constexpr std::string_view kReindexStep = "reindex";
// The application's table lock, stood in for when it is not there.
constexpr std::string_view kLockProgram = "tzlock";

constexpr std::string_view kCreateDbProgram = "createdb";
constexpr std::string_view kCreateProgram = "create";
constexpr std::string_view kIndicesProgram = "indices";
constexpr std::string_view kChkindxProgram = "chkindx";

}  // namespace reorg

#endif  // REORG_ROAD_PROGRAMS_H_
