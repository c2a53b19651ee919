#include "platform/pki/provider.h"

#include <openssl/provider.h>

#include "platform/pki/pki_error.h"

namespace pki {

bool LoadProviders() {
  // Loading a provider explicitly stops OpenSSL from loading the default
  // one by itself, so both are loaded; they stay for the whole process
  // (held here, so that they are never taken for lost memory).
  static OSSL_PROVIDER* default_provider = nullptr;
  static OSSL_PROVIDER* legacy_provider = nullptr;
  static const bool loaded = [] {
    default_provider = OSSL_PROVIDER_load(nullptr, "default");
    if (default_provider == nullptr) {
      SetLastError(ErrorCode::kNoProvider, "Cannot load the default provider");
      return false;
    }
    legacy_provider = OSSL_PROVIDER_load(nullptr, "legacy");
    if (legacy_provider == nullptr) SetLastError(ErrorCode::kNoProvider, "Cannot load the legacy provider");
    return true;
  }();
  return loaded;
}

}  // namespace pki
