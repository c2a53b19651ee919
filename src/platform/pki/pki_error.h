// The PKI layer's last error: every failing call of the layer records a
// code and a text (its own words followed by OpenSSL's reason, when there
// is one), which stay until the next failure. One thread uses the layer.
#ifndef PLATFORM_PKI_PKI_ERROR_H_
#define PLATFORM_PKI_PKI_ERROR_H_

#include <string>
#include <string_view>

namespace pki {

enum class ErrorCode {
  kNone = 0,
  kBadArgument = 1,   // an input of the wrong length or form
  kCannotRead = 2,    // a file that cannot be opened or read
  kBadFormat = 3,     // a file or text that holds no key or certificate
  kBadPassword = 4,   // a container that does not open with the password
  kNotRsa = 5,        // a key of another algorithm
  kCryptoFailed = 6,  // OpenSSL refused an operation
  kNoProvider = 7,    // OpenSSL's providers could not be loaded
};

ErrorCode LastErrorCode();
std::string LastErrorText();
// The fixed text of a code; "Unknown error" for a number that is none.
std::string ErrorLookup(int code);

// Records a failure and takes (and clears) OpenSSL's error queue.
void SetLastError(ErrorCode code, std::string_view what);

}  // namespace pki

#endif  // PLATFORM_PKI_PKI_ERROR_H_
