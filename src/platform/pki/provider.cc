#include "platform/pki/provider.h"

#include <openssl/provider.h>

#include "platform/pki/pki_error.h"

namespace pki {

bool LoadProviders() {
  // Loading a provider explicitly stops OpenSSL from loading the default
  // one by itself, so both are loaded; they stay for the whole process.
  static const bool loaded = [] {
    if (OSSL_PROVIDER_load(nullptr, "default") == nullptr) {
      SetLastError(ErrorCode::kNoProvider, "Cannot load the default provider");
      return false;
    }
    if (OSSL_PROVIDER_load(nullptr, "legacy") == nullptr) {
      SetLastError(ErrorCode::kNoProvider, "Cannot load the legacy provider");
    }
    return true;
  }();
  return loaded;
}

}  // namespace pki
