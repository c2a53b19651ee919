/*
 * Keeps one failure record per thread, which SetLastError() overwrites and the two getters read.
 * Nothing here resets it on success, so its content means something only after a call has reported
 * failure. SetLastError() also empties OpenSSL's queue, so that a reason left over from one
 * failure is not attached to the next.
 */
#include "platform/pki/pki_error.h"

#include <openssl/err.h>

namespace pki {
namespace {

struct LastError {
  ErrorCode code = ErrorCode::kNone;
  std::string text;
};

LastError& Last() {
  thread_local LastError last;
  return last;
}

}  // namespace

ErrorCode LastErrorCode() { return Last().code; }

std::string LastErrorText() { return Last().text; }

// Any int may be passed: one that matches no enumerator leaves the switch and gets the last text.
std::string ErrorLookup(int code) {
  switch (static_cast<ErrorCode>(code)) {
    case ErrorCode::kNone: return "OK, success";
    case ErrorCode::kBadArgument: return "Invalid argument";
    case ErrorCode::kCannotRead: return "Cannot open or read file";
    case ErrorCode::kBadFormat: return "Unexpected format";
    case ErrorCode::kBadPassword: return "Invalid password";
    case ErrorCode::kNotRsa: return "Not an RSA key";
    case ErrorCode::kCryptoFailed: return "Cryptographic operation failed";
    case ErrorCode::kNoProvider: return "Cryptographic provider not available";
  }
  return "Unknown error";
}

void SetLastError(ErrorCode code, std::string_view what) {
  LastError& last = Last();
  last.code = code;
  last.text = std::string(what);
  // The earliest error of the queue is the cause; the later ones wrap it.
  const unsigned long first = ERR_get_error();
  // Zero means that OpenSSL had no part in the failure; the text is then the caller's words alone.
  if (first != 0) {
    char reason[256];
    ERR_error_string_n(first, reason, sizeof reason);
    last.text += ": ";
    last.text += reason;
  }
  ERR_clear_error();
}

}  // namespace pki
