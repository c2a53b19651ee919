// Byte conversions and digests of the PKI layer. Texts are byte strings.
#ifndef PLATFORM_PKI_CODEC_H_
#define PLATFORM_PKI_CODEC_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pki {

// Base64 (RFC 4648, with padding) on one line.
std::string Base64FromBytes(std::string_view bytes);
// Decodes Base64; blanks and line breaks are skipped. nullopt for a text
// that is not Base64 (last error set).
std::optional<std::string> BytesFromBase64(std::string_view text);

// Upper-case hexadecimal, two digits per byte.
std::string HexFromBytes(std::string_view bytes);
// Decodes an even number of hexadecimal digits in either case; nullopt
// otherwise (last error set).
std::optional<std::string> BytesFromHex(std::string_view hex);

// The 20-byte SHA-1 digest.
std::string Sha1(std::string_view bytes);

// `n` bytes from OpenSSL's strong generator; nullopt when it fails.
std::optional<std::string> RandomBytes(size_t n);

// Overwrites a secret's bytes before it is released, and empties it.
void Cleanse(std::string& secret);

}  // namespace pki

#endif  // PLATFORM_PKI_CODEC_H_
