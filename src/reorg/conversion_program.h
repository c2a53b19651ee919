// The conversion program form: the records of a table this version
// changes, copied one at a time in the order of its primary tag into its
// temporary table with the new layout. c474 and c165 are this form over
// their own data.
//
//   prologue   inside this system (tzreadevents visible): confirmations,
//              bell off; one lock retry; day/month/year; confirm on;
//              tz_yrlmt(19, 40); 24-hour time; no entry borders; point "."
//              and separator ","; tz_dsset. Nothing is undone afterwards.
//              Run by itself it applies none of them.
//   RO0(false) the old table (already open: selected, primary order;
//              else opened exclusively with deleted records hidden) and the
//              new table opened afresh in a free work area
//   copy loop  every record the old table shows, in primary-tag order;
//              new fields at their values; usercancel asked after each
//   EP0        CD0: the old table closed when opened here (else unlocked),
//              the new table closed
//
// An old value that does not fit its new field (a number too wide or with
// more decimals than the field keeps, a text longer than the field, another
// type) stops the program with an error before it is inserted. The result is logical: true when the loop reached
// the old table's end, false when usercancel ended it early.
#ifndef REORG_CONVERSION_PROGRAM_H_
#define REORG_CONVERSION_PROGRAM_H_

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/value.h"
#include "reorg/context.h"

namespace reorg {

// The application's table-environment procedure, a stand-in here.

struct ConversionDefinition {
  std::string program;      // "c474"
  std::string old_table;    // also its alias
  std::string primary_tag;  // the old table's order of reading
  std::string new_table;    // the temporary table
  std::vector<std::string> copied;  // same name in both tables
  std::vector<std::pair<std::string, runtime::Value>> new_fields;
};

// c474 (CONTRAT into TZA0474), c165 (DBBANC into TZA0165).
const std::vector<ConversionDefinition>& ReorgConversions();

runtime::Value RunConversionProgram(const Context& ctx, const ConversionDefinition& conversion);

// tz_yrlmt(century, rollover): two-digit years from `rollover` to 99 fall
// in `century`, those below in the next; nothing changes when both agree.
void TzYrlmt(const Context& ctx, int century, int rollover);
// tz_rsttb(record, lock, procedure, message) on the selected table: record
// 0 puts it at its end; another record is gone to and, with `lock`, locked,
// running `procedure` with `message` (on the screen device) and waiting up
// to two seconds between tries, without end.
void TzRsttb(const Context& ctx, uint32_t record, bool lock, const std::string& procedure,
             const std::string& message);

// Registers each conversion program as a program file, callable by itself,
// beside a procedure file of its own name for tz_rpgm2 to load, and
// tz_dsset, the stand-in for the application's table-environment procedure,
// which applies nothing (unless the run has its own).
void RegisterConversionPrograms(const Context& ctx,
                                const std::vector<ConversionDefinition>& conversions);

// The application's data-session program, stood in for when it is not there.
constexpr std::string_view kDataSessionProgram = "tz_dsset";

}  // namespace reorg

#endif  // REORG_CONVERSION_PROGRAM_H_
