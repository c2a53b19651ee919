// Key strings to and from OpenSSL keys, for the PKI layer's own files.
#ifndef PLATFORM_PKI_RSA_KEY_INTERNAL_H_
#define PLATFORM_PKI_RSA_KEY_INTERNAL_H_

#include <optional>
#include <string>
#include <string_view>

#include "platform/pki/openssl_types.h"

namespace pki::internal {

// The key string of an RSA key, public or private; nullopt for another
// algorithm (last error set).
std::optional<std::string> PrivateKeyString(EVP_PKEY* key);
std::optional<std::string> PublicKeyString(EVP_PKEY* key);

}  // namespace pki::internal

#endif  // PLATFORM_PKI_RSA_KEY_INTERNAL_H_
