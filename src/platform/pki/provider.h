// OpenSSL's providers for the PKI layer: the default one, and the legacy
// one, without which containers made by older programs (RC2 or 3DES key
// bags) do not open. Loaded once per process; later calls do nothing.
#ifndef PLATFORM_PKI_PROVIDER_H_
#define PLATFORM_PKI_PROVIDER_H_

namespace pki {

// True when the default provider is available. A missing legacy provider
// only records the last error: modern containers still open.
bool LoadProviders();

}  // namespace pki

#endif  // PLATFORM_PKI_PROVIDER_H_
