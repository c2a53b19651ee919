/*
 * Encrypts whole blocks with Triple-DES in CBC mode through OpenSSL, checking all lengths first so
 * that no padding is ever needed.
 */
#include "platform/pki/cipher.h"

#include "platform/pki/openssl_types.h"
#include "platform/pki/pki_error.h"

namespace pki {

std::optional<std::string> TdesCbcEncrypt(std::string_view key, std::string_view iv,
                                          std::string_view data) {
  // Data of 20 bytes is refused, 24 bytes pass as three blocks, and empty data passes and gives an
  // empty result.
  if (key.size() != kTdesKeyBytes || iv.size() != kTdesBlockBytes ||
      data.size() % kTdesBlockBytes != 0) {
    SetLastError(ErrorCode::kBadArgument, "Triple-DES key, vector or data of a wrong length");
    return std::nullopt;
  }
  internal::CipherCtxPtr ctx(EVP_CIPHER_CTX_new());
  // One spare block, since OpenSSL may ask for more room than the input length.
  std::string out(data.size() + kTdesBlockBytes, '\0');
  int n = 0;
  int last = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  // Padding is turned off after the cipher is set and before any data; left on, 16 bytes would
  // become 24.
  if (!ctx ||
      EVP_EncryptInit_ex(ctx.get(), EVP_des_ede3_cbc(), nullptr,
                         reinterpret_cast<const unsigned char*>(key.data()),
                         reinterpret_cast<const unsigned char*>(iv.data())) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1 ||
      EVP_EncryptUpdate(ctx.get(), o, &n, reinterpret_cast<const unsigned char*>(data.data()),
                        static_cast<int>(data.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), o + n, &last) != 1) {
    SetLastError(ErrorCode::kCryptoFailed, "Triple-DES encryption failed");
    return std::nullopt;
  }
  out.resize(static_cast<size_t>(n + last));
  return out;
}

}  // namespace pki
