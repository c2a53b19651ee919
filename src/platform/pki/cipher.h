// Triple-DES in CBC mode, as the tax authority's encrypted elements use it.
#ifndef PLATFORM_PKI_CIPHER_H_
#define PLATFORM_PKI_CIPHER_H_

#include <optional>
#include <string>
#include <string_view>

namespace pki {

constexpr size_t kTdesKeyBytes = 24;  // three DES keys
constexpr size_t kTdesBlockBytes = 8;  // also the length of the vector

// Encrypts without padding: the output is exactly as long as `data`.
// REQUIRES: key of kTdesKeyBytes, iv of kTdesBlockBytes, data a multiple
// of kTdesBlockBytes; otherwise nullopt (last error set).
std::optional<std::string> TdesCbcEncrypt(std::string_view key, std::string_view iv,
                                          std::string_view data);

}  // namespace pki

#endif  // PLATFORM_PKI_CIPHER_H_
