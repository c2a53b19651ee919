/*
 * Turns RSA key files into key strings and runs RSA operations on such strings. The file readers
 * share ReadKeyFile, which decodes with OpenSSL and writes the key back as a marked Base64 string;
 * the operations go the other way, KeyOf parsing the string into an OpenSSL key that is freed on
 * return. No key is held between calls, so each operation pays for a new parse. IsRsa stands in
 * both directions, so another algorithm is refused on reading and on use.
 */
#include "platform/pki/rsa_key.h"

#include <openssl/core_names.h>
#include <openssl/decoder.h>
#include <openssl/rsa.h>

#include "platform/pki/codec.h"
#include "platform/pki/pki_error.h"
#include "platform/pki/provider.h"
#include "platform/pki/rsa_key_internal.h"

namespace pki {

using internal::PkeyCtxPtr;
using internal::PkeyPtr;

namespace {

// A key string is a kind mark and the key's DER in Base64: PKCS #1
// RSAPrivateKey for a private key, SubjectPublicKeyInfo for a public one.
constexpr std::string_view kPrivateMark = "RSA-PRIVATE:";
constexpr std::string_view kPublicMark = "RSA-PUBLIC:";

// A null key is reported as kNotRsa too; the null test comes first so that OpenSSL is not asked
// about it.
bool IsRsa(EVP_PKEY* key) {
  if (key != nullptr && EVP_PKEY_is_a(key, "RSA")) return true;
  SetLastError(ErrorCode::kNotRsa, "Not an RSA key");
  return false;
}

// Refuses to ask for a password, so that a protected file read without
// one fails instead of prompting.
int RefusePassword(char*, int, int, void*) { return -1; }

// Decodes a key file's bytes in any of OpenSSL's key formats. With no
// password, a protected key does not decode.
PkeyPtr DecodeKey(const std::string& bytes, int selection, const std::string_view* password) {
  EVP_PKEY* key = nullptr;
  // The null format, structure and key type leave OpenSSL to detect all three. A key of another
  // algorithm therefore decodes here and is refused later by IsRsa.
  OSSL_DECODER_CTX* ctx =
      OSSL_DECODER_CTX_new_for_pkey(&key, nullptr, nullptr, nullptr, selection, nullptr, nullptr);
  if (ctx == nullptr) return nullptr;
  if (password != nullptr) {
    OSSL_DECODER_CTX_set_passphrase(ctx, reinterpret_cast<const unsigned char*>(password->data()),
                                    password->size());
  } else {
    OSSL_DECODER_CTX_set_pem_password_cb(ctx, RefusePassword, nullptr);
  }
  const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t len = bytes.size();
  const int ok = OSSL_DECODER_from_data(ctx, &data, &len);
  OSSL_DECODER_CTX_free(ctx);
  // The decoder stores the key through the address given when the context was made, so it is owned
  // from here on, and a failed decode cannot leak one.
  PkeyPtr out(key);
  if (ok != 1) out.reset();
  return out;
}

std::optional<std::string> ReadKeyFile(const std::filesystem::path& file, bool want_private,
                                       const std::string_view* password) {
  // Must come before decoding, which finds its algorithms in the loaded providers.
  LoadProviders();
  std::optional<std::string> bytes = internal::ReadWholeFile(file);
  if (!bytes) return std::nullopt;
  PkeyPtr key = DecodeKey(*bytes, want_private ? OSSL_KEYMGMT_SELECT_KEYPAIR
                                               : OSSL_KEYMGMT_SELECT_PUBLIC_KEY, password);
  // The bytes may be an unprotected private key, so they are wiped before the result is looked at,
  // on success and failure alike.
  Cleanse(*bytes);
  if (!key) {
    // The decoder gives one result for every cause, so with a password any failure counts as
    // kBadPassword, even for a file that holds no key.
    SetLastError(password != nullptr ? ErrorCode::kBadPassword : ErrorCode::kBadFormat,
                 "No key could be read from '" + file.string() + "'");
    return std::nullopt;
  }
  return want_private ? internal::PrivateKeyString(key.get()) : internal::PublicKeyString(key.get());
}

// The key of a key string, private or public.
PkeyPtr KeyOf(std::string_view key) {
  // The mark selects both the offset and the parser: "RSA-PUBLIC:" is cut after 11 characters and
  // the rest read as SubjectPublicKeyInfo, "RSA-PRIVATE:" after 12 and read as a private key.
  const bool priv = key.starts_with(kPrivateMark);
  if (!priv && !key.starts_with(kPublicMark)) {
    SetLastError(ErrorCode::kBadArgument, "Not a key string");
    return nullptr;
  }
  std::optional<std::string> der =
      BytesFromBase64(key.substr(priv ? kPrivateMark.size() : kPublicMark.size()));
  if (!der) return nullptr;
  // The d2i functions advance the pointer they are given, so they get a copy and der still covers
  // the whole buffer when it is wiped.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(der->data());
  PkeyPtr out(priv ? d2i_AutoPrivateKey(nullptr, &p, static_cast<long>(der->size()))
                   : d2i_PUBKEY(nullptr, &p, static_cast<long>(der->size())));
  Cleanse(*der);
  // Tested before IsRsa, which would otherwise report an unparsable key as kNotRsa.
  if (!out) SetLastError(ErrorCode::kBadArgument, "Not a key string");
  if (out && !IsRsa(out.get())) out.reset();
  return out;
}

// Gives the number as big-endian bytes without leading zeros, the form KeyToXml needs: an exponent
// of 65537 becomes the three bytes 01 00 01, "AQAB" in Base64. OpenSSL allocates the number
// because bn starts null, so it is freed here.
std::optional<std::string> BigNumberParam(EVP_PKEY* key, const char* name) {
  BIGNUM* bn = nullptr;
  if (EVP_PKEY_get_bn_param(key, name, &bn) != 1) {
    SetLastError(ErrorCode::kCryptoFailed, "Cannot read the key");
    return std::nullopt;
  }
  std::string bytes(static_cast<size_t>(BN_num_bytes(bn)), '\0');
  BN_bn2bin(bn, reinterpret_cast<unsigned char*>(bytes.data()));
  BN_free(bn);
  return bytes;
}

}  // namespace

namespace internal {

// With der null, i2d_PrivateKey allocates the buffer. Both that buffer and the raw copy hold the
// key in the clear and are wiped; the returned string is left for the caller to wipe.
std::optional<std::string> PrivateKeyString(EVP_PKEY* key) {
  if (!IsRsa(key)) return std::nullopt;
  unsigned char* der = nullptr;
  const int n = i2d_PrivateKey(key, &der);
  if (n <= 0) {
    SetLastError(ErrorCode::kCryptoFailed, "Cannot write the private key");
    return std::nullopt;
  }
  std::string raw(reinterpret_cast<char*>(der), static_cast<size_t>(n));
  OPENSSL_clear_free(der, static_cast<size_t>(n));
  std::string out = std::string(kPrivateMark) + Base64FromBytes(raw);
  Cleanse(raw);
  return out;
}

// Also takes a key that has a private half and writes just the public one, so nothing here needs
// wiping.
std::optional<std::string> PublicKeyString(EVP_PKEY* key) {
  if (!IsRsa(key)) return std::nullopt;
  unsigned char* der = nullptr;
  const int n = i2d_PUBKEY(key, &der);
  if (n <= 0) {
    SetLastError(ErrorCode::kCryptoFailed, "Cannot write the public key");
    return std::nullopt;
  }
  std::string out = std::string(kPublicMark) +
                    Base64FromBytes(std::string_view(reinterpret_cast<char*>(der), static_cast<size_t>(n)));
  OPENSSL_free(der);
  return out;
}

}  // namespace internal

// The password's address is never null, so even an empty password is offered to the decoder and a
// failure is reported as kBadPassword.
std::optional<std::string> ReadEncryptedPrivateKey(const std::filesystem::path& file,
                                                   std::string_view password) {
  return ReadKeyFile(file, true, &password);
}

// Without a password a protected file fails with kBadFormat instead of prompting.
std::optional<std::string> ReadPrivateKeyInfo(const std::filesystem::path& file) {
  return ReadKeyFile(file, true, nullptr);
}

std::optional<std::string> ReadPublicKey(const std::filesystem::path& file) {
  return ReadKeyFile(file, false, nullptr);
}

// For RSA the size is the modulus length, which is also the length of a signature or a ciphertext:
// 256 for a 2048-bit key.
int KeyBytes(std::string_view key) {
  PkeyPtr k = KeyOf(key);
  return k ? EVP_PKEY_get_size(k.get()) : 0;
}

int KeyBits(std::string_view key) {
  PkeyPtr k = KeyOf(key);
  return k ? EVP_PKEY_get_bits(k.get()) : 0;
}

// EVP_PKEY_eq compares the public parts, so a private key string matches its own public one. A
// plain mismatch gives false without recording an error.
bool SameKey(std::string_view a, std::string_view b) {
  PkeyPtr ka = KeyOf(a);
  PkeyPtr kb = ka ? KeyOf(b) : nullptr;
  return kb && EVP_PKEY_eq(ka.get(), kb.get()) == 1;
}

std::optional<std::string> SignSha1(std::string_view private_key, std::string_view message) {
  // KeyOf would accept a public key string as well, so the mark is checked first.
  if (!private_key.starts_with(kPrivateMark)) {
    SetLastError(ErrorCode::kBadArgument, "Not a private key string");
    return std::nullopt;
  }
  PkeyPtr key = KeyOf(private_key);
  if (!key) return std::nullopt;
  internal::MdCtxPtr ctx(EVP_MD_CTX_new());
  size_t n = static_cast<size_t>(EVP_PKEY_get_size(key.get()));
  std::string out(n, '\0');
  // EVP_DigestSign hashes the message itself, so callers pass the message and not its digest. n
  // goes in as the room in out and comes back as the length written.
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha1(), nullptr, key.get()) != 1 ||
      EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n,
                     reinterpret_cast<const unsigned char*>(message.data()), message.size()) != 1) {
    SetLastError(ErrorCode::kCryptoFailed, "Cannot sign");
    return std::nullopt;
  }
  out.resize(n);
  return out;
}

// The padding takes at least 11 bytes, so a 2048-bit key carries up to 245 bytes of data; more
// fails with kCryptoFailed. The padding is random, so equal inputs give different outputs.
std::optional<std::string> EncryptPkcs1(std::string_view public_key, std::string_view data) {
  PkeyPtr key = KeyOf(public_key);
  if (!key) return std::nullopt;
  PkeyCtxPtr ctx(EVP_PKEY_CTX_new(key.get(), nullptr));
  size_t n = static_cast<size_t>(EVP_PKEY_get_size(key.get()));
  std::string out(n, '\0');
  if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1 ||
      EVP_PKEY_encrypt(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n,
                       reinterpret_cast<const unsigned char*>(data.data()), data.size()) != 1) {
    SetLastError(ErrorCode::kCryptoFailed, "Cannot encrypt");
    return std::nullopt;
  }
  out.resize(n);
  return out;
}

std::optional<std::string> KeyToXml(std::string_view key) {
  PkeyPtr k = KeyOf(key);
  if (!k) return std::nullopt;
  std::optional<std::string> n = BigNumberParam(k.get(), OSSL_PKEY_PARAM_RSA_N);
  std::optional<std::string> e = BigNumberParam(k.get(), OSSL_PKEY_PARAM_RSA_E);
  if (!n || !e) return std::nullopt;
  return "<RSAKeyValue><Modulus>" + Base64FromBytes(*n) + "</Modulus><Exponent>" +
         Base64FromBytes(*e) + "</Exponent></RSAKeyValue>";
}

}  // namespace pki
