/*
 * Converts bytes to and from Base64 and hexadecimal, and supplies the SHA-1, random-byte,
 * secret-wiping and file-reading helpers used around keys and certificates. Binary data travels in
 * std::string throughout, so zero bytes are ordinary content. The decoders, RandomBytes and
 * ReadWholeFile report failure as nullopt with the last error set; an empty string from them is a
 * valid result.
 */
#include "platform/pki/codec.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <fstream>
#include <sstream>

#include "platform/pki/openssl_types.h"
#include "platform/pki/pki_error.h"

namespace pki {

std::string Base64FromBytes(std::string_view bytes) {
  if (bytes.empty()) return std::string();
  // Four characters for each started group of three bytes, plus one for the NUL that
  // EVP_EncodeBlock appends. Five bytes need 4 * 2 + 1 = 9; the call returns 8, and the resize
  // drops the NUL.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

// Blanks, tabs and line ends are removed first, so text wrapped into lines decodes too and the
// length test counts only real characters.
std::optional<std::string> BytesFromBase64(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t') clean += c;
  }
  if (clean.size() % 4 != 0) {
    SetLastError(ErrorCode::kBadArgument, "Base64 text of a wrong length");
    return std::nullopt;
  }
  if (clean.empty()) return std::string();
  std::string out(clean.size() / 4 * 3, '\0');
  // EVP_DecodeBlock rejects other characters but keeps the padding as
  // zero bytes; the '=' signs at the end say how many to drop.
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(clean.data()),
                                static_cast<int>(clean.size()));
  const size_t pad = clean.ends_with("==") ? 2 : clean.ends_with("=") ? 1 : 0;
  // An '=' is allowed only in the final padding. In "TQ==" the first one is at 2 = 4 - 2, so it
  // passes and 3 - 2 = 1 byte remains; in "T===" it is at 1, and the text is refused.
  if (n < 0 || clean.find('=') < clean.size() - pad) {
    SetLastError(ErrorCode::kBadArgument, "Not a Base64 text");
    return std::nullopt;
  }
  out.resize(static_cast<size_t>(n) - pad);
  return out;
}

std::string HexFromBytes(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 0x0F];
  }
  return out;
}

// Accepts digits of either case: "4d" gives 4 << 4 | 13 = 77. One bad digit rejects the whole
// text.
std::optional<std::string> BytesFromHex(std::string_view hex) {
  if (hex.empty()) return std::string();
  if (hex.size() % 2 != 0) {
    SetLastError(ErrorCode::kBadArgument, "An odd number of hexadecimal digits");
    return std::nullopt;
  }
  std::string out;
  out.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = OPENSSL_hexchar2int(static_cast<unsigned char>(hex[i]));
    const int lo = OPENSSL_hexchar2int(static_cast<unsigned char>(hex[i + 1]));
    if (hi < 0 || lo < 0) {
      SetLastError(ErrorCode::kBadArgument, "Not a hexadecimal text");
      return std::nullopt;
    }
    out += static_cast<char>(hi << 4 | lo);
  }
  return out;
}

// Returns the 20 raw digest bytes, not hexadecimal text.
std::string Sha1(std::string_view bytes) {
  std::string out(SHA_DIGEST_LENGTH, '\0');
  unsigned int n = 0;
  EVP_Digest(bytes.data(), bytes.size(), reinterpret_cast<unsigned char*>(out.data()), &n,
             EVP_sha1(), nullptr);
  return out;
}

std::optional<std::string> RandomBytes(size_t n) {
  std::string out(n, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(n)) != 1) {
    SetLastError(ErrorCode::kCryptoFailed, "No random bytes");
    return std::nullopt;
  }
  return out;
}

void Cleanse(std::string& secret) {
  // The wipe must come before clear, which only resets the length and would leave the secret in
  // memory. OPENSSL_cleanse is used because a compiler may drop an ordinary fill of memory that is
  // no longer read.
  if (!secret.empty()) OPENSSL_cleanse(secret.data(), secret.size());
  secret.clear();
  secret.shrink_to_fit();
}

namespace internal {

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
  // Binary mode keeps DER bytes from being altered by line-end translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    SetLastError(ErrorCode::kCannotRead, "Cannot open '" + path.string() + "'");
    return std::nullopt;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // Tests the input stream, not `bytes`: an empty file sets the fail bit on `bytes` as nothing was
  // inserted, yet it counts as read and gives an empty string.
  if (in.bad()) {
    SetLastError(ErrorCode::kCannotRead, "Cannot read '" + path.string() + "'");
    return std::nullopt;
  }
  return std::move(bytes).str();
}

}  // namespace internal
}  // namespace pki
