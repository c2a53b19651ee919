// Reading a memory-variable file (layout in memvar_format.h) and restoring
// its values as program-wide values (RESTORE FROM ... ADDITIVE); writing
// one (SAVE TO).
//
// The whole file is decoded before anything is assigned: a damaged file, an
// unknown type, or a value that runs past the end of the file gives an error
// of err::kMemvarFileInvalid that names the file and the offset, and leaves
// the program-wide values as they were.
//
// Decoding: names are taken as written (upper case in every writer) and
// match without regard to case; character values stay raw single-byte text
// (the final NUL removed, embedded NULs kept); numbers keep their decimals;
// dates and date-times come from the Julian day, date-times rounded to the
// second; a stored value <= 0, >= 1e100 or not finite is the empty date.
#ifndef PLATFORM_RUNTIME_MEMVAR_FILE_H_
#define PLATFORM_RUNTIME_MEMVAR_FILE_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/error.h"
#include "platform/runtime/file_resolver.h"
#include "platform/runtime/program_values.h"
#include "platform/runtime/value.h"

namespace runtime {

struct MemVar {
  std::string name;
  Value value;
};

// Decodes `bytes`, the content of the file `file_name` (used in messages).
// On success `out` holds the variables in file order; on error it is left
// empty.
MaybeError DecodeMemvarFile(std::string_view bytes, std::string_view file_name,
                            std::vector<MemVar>* out);

// The bytes of a memory-variable file holding `vars` in order, as the
// reference engine writes them: plain type letters, the code-page mark 0x03
// at 0x19, a name of more than ten characters (upper-cased) in a long-name
// block, texts with the classic 16-bit length, numbers of width 10 (10 +
// decimals + 1 with decimals), the end byte. Text, number, logical, date
// and date-time values; an array, an absent value, a text of 65,535 bytes
// or more, or a name that is empty or over 254 characters is
// err::kInvalidArgument and nothing is returned.
MaybeError EncodeMemvarFile(const std::vector<MemVar>& vars, std::string* out);

// Restores every variable of the file `name` (resolved in `files`) into
// `values`: a name already made is replaced, any other is added; a name
// written twice takes its later value. A missing file is err::kFileDoesNotExist.
MaybeError RestoreMemvarFile(const FileResolver& files, std::string_view name,
                             ProgramValues& values);

}  // namespace runtime

#endif  // PLATFORM_RUNTIME_MEMVAR_FILE_H_
