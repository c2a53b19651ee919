// Errors as the platform reports them to the installed handler: a number
// and a message text.
#ifndef PLATFORM_RUNTIME_ERROR_H_
#define PLATFORM_RUNTIME_ERROR_H_

#include <optional>
#include <string>

namespace runtime {

// The numbers the error handler knows by meaning.
namespace err {
constexpr int kFileInUse = 3;               // held by this process
constexpr int kFileInUseByOther = 108;      // held by another process
constexpr int kRecordInUse = 109;           // record locked by another user
constexpr int kPrinterNotReady = 125;
constexpr int kFileCannotBeOpened = 1101;
constexpr int kFileCannotBeLocked = 1503;
constexpr int kFileAccessDenied = 1705;
constexpr int kStructuralIndexMissing = 1707;

// The general case: numbers the handler does not know by meaning.
constexpr int kFileDoesNotExist = 1;
constexpr int kEndOfFileEncountered = 4;
constexpr int kRecordOutOfRange = 5;
constexpr int kFileExists = 7;
constexpr int kDataTypeMismatch = 9;
constexpr int kInvalidArgument = 11;
constexpr int kVariableNotFound = 12;
constexpr int kAliasNotFound = 13;
constexpr int kAliasInUse = 24;
constexpr int kNoOrderSet = 26;
constexpr int kBeginningOfFileEncountered = 38;
constexpr int kNumericOverflow = 39;
constexpr int kMemoFileInvalid = 41;
constexpr int kFieldNotFound = 47;
constexpr int kNoTableOpen = 52;
constexpr int kMemvarFileInvalid = 55;
constexpr int kCannotCreateFile = 102;
constexpr int kExclusiveRequired = 110;
constexpr int kReadOnly = 111;
constexpr int kIndexDoesNotMatch = 114;
constexpr int kProcedureNotFound = 1001;
constexpr int kReadError = 1104;
constexpr int kWriteError = 1105;
constexpr int kTagNotFound = 1683;
constexpr int kUniqueKeyViolation = 1884;
constexpr int kTableCorrupt = 2091;

// This system's own numbers (the general case too).
// The system refused access to a file: no permission, or a read-only file
// system. Unlike a file another process holds, waiting does not help.
constexpr int kPermissionDenied = 3000;
}  // namespace err

struct Error {
  int number = 0;
  std::string message;
};

// A statement's outcome: nullopt is success.
using MaybeError = std::optional<Error>;

inline Error MakeError(int number, std::string message) {
  return Error{number, std::move(message)};
}

// Identity conversion, so a statement may return a MaybeError directly; other
// layers give their own status types a ToError found by argument lookup.
inline MaybeError ToError(MaybeError e) { return e; }

}  // namespace runtime

#endif  // PLATFORM_RUNTIME_ERROR_H_
