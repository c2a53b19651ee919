// RSA keys as key strings: the layer's own text form of a key, which
// callers store and hand back without looking inside. A private key
// string is the key in the clear: callers Cleanse() it when they drop it.
//
// Every reader and operation gives nullopt (or 0) on failure, with the
// last error set; only RSA keys are taken.
#ifndef PLATFORM_PKI_RSA_KEY_H_
#define PLATFORM_PKI_RSA_KEY_H_

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pki {

// A password-protected private-key file (PKCS #8, PEM or DER).
std::optional<std::string> ReadEncryptedPrivateKey(const std::filesystem::path& file,
                                                   std::string_view password);
// An unprotected private-key file (PKCS #8 or PKCS #1, PEM or DER).
std::optional<std::string> ReadPrivateKeyInfo(const std::filesystem::path& file);
// A public-key file (SubjectPublicKeyInfo or PKCS #1, PEM or DER).
std::optional<std::string> ReadPublicKey(const std::filesystem::path& file);
// Keys of certificates and containers: certificate.h.

// The length of the key's modulus in bytes, or in bits; 0 for a string
// that is no key.
int KeyBytes(std::string_view key);
int KeyBits(std::string_view key);
// Whether the two key strings (private or public) are halves of one key.
bool SameKey(std::string_view a, std::string_view b);

// RSASSA-PKCS1-v1_5 with SHA-1 over `message`, as long as the key.
std::optional<std::string> SignSha1(std::string_view private_key, std::string_view message);
// RSAES-PKCS1-v1_5 encryption of `data` (at most the key's length less 11).
std::optional<std::string> EncryptPkcs1(std::string_view public_key, std::string_view data);

// The key as <RSAKeyValue><Modulus>…</Modulus><Exponent>…</Exponent></RSAKeyValue>,
// both in Base64; of a private key string, its public half.
std::optional<std::string> KeyToXml(std::string_view key);

}  // namespace pki

#endif  // PLATFORM_PKI_RSA_KEY_H_
