// Text files to and from tables.
//
// Delimited text (APPEND FROM ... DELIMITED), as read here:
//  - one record a line; lines end in LF or CR LF; the last line may lack
//    its end; blank lines are skipped; a 0x1A byte ends the file;
//  - values separated by commas, in the table's field order, memo fields
//    left out; a value in double quotes is text up to the closing quote
//    that is followed by a comma or the end of the line (a quote elsewhere
//    is part of the text); an unquoted value is taken without its
//    surrounding blanks;
//  - C: the text, cut to the width; N F I Y B: a decimal number ("" and
//    anything not a number give 0); D: YYYYMMDD, else a date in the
//    environment's date format, else empty; T: YYYYMMDDhhmmss (or a D
//    form); L: T t Y y are true, anything else false;
//  - values past the last field are ignored; missing ones leave the field
//    blank.
//
// Fixed-width text (COPY TO ... SDF), as written here: every visible record
// in the area's order, one line each ending in CR LF, each non-memo field
// at its full stored width without separators: C N F D L as stored, T as
// YYYYMMDDhhmmss (14 blanks when empty), I Y B as right-aligned numbers of
// 11, 20 and 20 characters. No end byte. The file is written aside and
// renamed over any old one.
#ifndef PLATFORM_XBASE_TABLE_TEXT_H_
#define PLATFORM_XBASE_TABLE_TEXT_H_

#include <cstdint>
#include <string_view>

#include "platform/runtime/file_resolver.h"
#include "platform/xbase/status.h"
#include "platform/xbase/work_area.h"

namespace xbase {

// Appends the rows of a delimited text file; returns how many. The area is
// left on the last appended record.
Result<uint32_t> AppendFromDelimited(WorkArea& area, const runtime::FileResolver& files,
                                     std::string_view file_name);

// Checks a delimited text file against the fields of the area's table
// (dates in its environment's format) without appending
// anything, for callers that take no damaged input. Corruption, naming the
// file and the line (counted from 1, blank lines included), at the first
// line that
//  - holds a control byte (anything below 0x20 but a tab, or 0x7F);
//  - has more values than the table has non-memo fields;
//  - opens a double quote that it does not close;
//  - has a value that does not fit its field: a C text longer than the
//    width; an N F I Y B value that is not a decimal number or needs more
//    characters than the width at the field's decimals; an L value other
//    than T F Y N (either case, with or without dots); a D or T value that
//    is not a date.
// Blank values always fit. NotFound when the file is missing.
Status CheckDelimited(const WorkArea& area, const runtime::FileResolver& files,
                      std::string_view file_name);

// Writes the visible records to a fixed-width text file; returns how many.
// The area is left at its end.
Result<uint32_t> CopyToFixedWidth(WorkArea& area, const runtime::FileResolver& files,
                                  std::string_view file_name);

// One value of a delimited line: its text (quotes removed), whether it
// was in double quotes, and whether those were closed.
struct DelimitedValue {
  std::string text;
  bool quoted = false;
  bool closed = true;
};
std::vector<DelimitedValue> ParseDelimitedLine(std::string_view line);
// Parses one delimited line into its raw values (quotes removed).
std::vector<std::string> SplitDelimitedLine(std::string_view line);

}  // namespace xbase

#endif  // PLATFORM_XBASE_TABLE_TEXT_H_
