/*
 * Turns certificate files and PKCS #12 containers into parsed OpenSSL objects and answers queries
 * about them as text. The factories parse once and put the X509 in a shared Handle; the queries
 * then only read from it. FromPfx and PrivateKeyFromPfx both go through OpenPfx and each check for
 * the half they need, since an opened container may lack either. A failed load gives nullopt with
 * the last error set, whereas a text query that cannot be answered gives an empty string.
 */
#include "platform/pki/certificate.h"

#include <openssl/asn1.h>
#include <openssl/bn.h>
#include <openssl/pem.h>

#include <ctime>

#include "platform/pki/codec.h"
#include "platform/pki/openssl_types.h"
#include "platform/pki/pki_error.h"
#include "platform/pki/provider.h"
#include "platform/pki/rsa_key_internal.h"

namespace pki {

using internal::BioPtr;
using internal::PkeyPtr;
using internal::X509Ptr;

// Copies of a Certificate share one Handle. The factories refuse a null x509 before making one, so
// the queries use the pointer without a test.
struct Certificate::Handle {
  X509Ptr x509;
};

namespace {

// Returning -1 makes an encrypted PEM block fail to load; with no callback OpenSSL would ask for
// the password on the terminal.
int RefusePassword(char*, int, int, void*) { return -1; }

// The certificate and private key of a container.
struct Pfx {
  X509Ptr cert;
  PkeyPtr key;
};

// Either member of the result may be null even on success, so callers must test the one they use.
std::optional<Pfx> OpenPfx(const std::filesystem::path& file, std::string_view password) {
  // Needed before parsing, because OpenSSL takes the container's ciphers from the providers loaded
  // by then.
  LoadProviders();
  std::optional<std::string> bytes = internal::ReadWholeFile(file);
  if (!bytes) return std::nullopt;
  BioPtr bio = internal::MemoryBio(*bytes);
  internal::Pkcs12Ptr p12(d2i_PKCS12_bio(bio.get(), nullptr));
  if (!p12) {
    SetLastError(ErrorCode::kBadFormat, "'" + file.string() + "' is not a PKCS #12 container");
    return std::nullopt;
  }
  // PKCS12_parse wants a NUL-terminated string, which a string_view does not promise. The copy is
  // wiped before the result is tested, so both outcomes pass through Cleanse.
  std::string pass(password);
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
  const int ok = PKCS12_parse(p12.get(), pass.c_str(), &key, &cert, nullptr);
  Cleanse(pass);
  // Takes ownership of both raw pointers before any return, so neither leaks.
  Pfx out{X509Ptr(cert), PkeyPtr(key)};
  if (ok != 1) {
    SetLastError(ErrorCode::kBadPassword, "'" + file.string() + "' does not open with that password");
    return std::nullopt;
  }
  return out;
}

std::string NameText(const X509_NAME* name) {
  BioPtr out(BIO_new(BIO_s_mem()));
  // RFC 2253 keeps UTF-8 as it is when the high-bit escape is off.
  X509_NAME_print_ex(out.get(), name, 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
  return internal::BioBytes(out.get());
}

// Gives, for example, "2025-01-31T12:00:00Z" for the UTCTime "250131120000Z", and an empty string
// when the time does not parse.
std::string TimeText(const ASN1_TIME* t) {
  std::tm tm{};
  if (ASN1_TIME_to_tm(t, &tm) != 1) return std::string();
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

}  // namespace

std::optional<Certificate> Certificate::FromFile(const std::filesystem::path& file) {
  std::optional<std::string> bytes = internal::ReadWholeFile(file);
  if (!bytes) return std::nullopt;
  // The PEM marker may stand anywhere, as text or a key block can precede the certificate; the PEM
  // reader skips ahead to the first certificate block.
  if (bytes->find("-----BEGIN") == std::string::npos) {
    std::optional<Certificate> c = FromDer(*bytes);
    // Replaces the error set by FromDer with one that names the file.
    if (!c) SetLastError(ErrorCode::kBadFormat, "No certificate in '" + file.string() + "'");
    return c;
  }
  BioPtr bio = internal::MemoryBio(*bytes);
  X509Ptr x(PEM_read_bio_X509(bio.get(), nullptr, RefusePassword, nullptr));
  if (!x) {
    SetLastError(ErrorCode::kBadFormat, "No certificate in '" + file.string() + "'");
    return std::nullopt;
  }
  return Certificate(std::make_shared<Handle>(Handle{std::move(x)}));
}

std::optional<Certificate> Certificate::FromDer(std::string_view der) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(der.data());
  X509Ptr x(d2i_X509(nullptr, &p, static_cast<long>(der.size())));
  // d2i_X509 moves p past what it parsed, so p must land exactly on the end: a certificate
  // followed by even one extra byte is refused.
  if (!x || p != reinterpret_cast<const unsigned char*>(der.data()) + der.size()) {
    SetLastError(ErrorCode::kBadFormat, "Not a DER certificate");
    return std::nullopt;
  }
  return Certificate(std::make_shared<Handle>(Handle{std::move(x)}));
}

std::optional<Certificate> Certificate::FromPfx(const std::filesystem::path& file,
                                                std::string_view password) {
  std::optional<Pfx> pfx = OpenPfx(file, password);
  if (!pfx) return std::nullopt;
  if (!pfx->cert) {
    SetLastError(ErrorCode::kBadFormat, "No certificate in '" + file.string() + "'");
    return std::nullopt;
  }
  return Certificate(std::make_shared<Handle>(Handle{std::move(pfx->cert)}));
}

std::string Certificate::Der() const {
  unsigned char* der = nullptr;
  // With a null der, OpenSSL allocates the buffer itself, which must go back through OPENSSL_free
  // once copied.
  const int n = i2d_X509(handle_->x509.get(), &der);
  if (n <= 0) return std::string();
  std::string out(reinterpret_cast<char*>(der), static_cast<size_t>(n));
  OPENSSL_free(der);
  return out;
}

std::string Certificate::Pem() const {
  BioPtr out(BIO_new(BIO_s_mem()));
  PEM_write_bio_X509(out.get(), handle_->x509.get());
  return internal::BioBytes(out.get());
}

std::string Certificate::SerialNumber() const {
  // Goes through a BIGNUM because a serial number can be up to 20 bytes long, too wide for a
  // built-in integer. The bytes 01 F4 give "500".
  BIGNUM* bn = ASN1_INTEGER_to_BN(X509_get0_serialNumber(handle_->x509.get()), nullptr);
  if (bn == nullptr) return std::string();
  char* dec = BN_bn2dec(bn);
  std::string out = dec != nullptr ? dec : "";
  OPENSSL_free(dec);
  BN_free(bn);
  return out;
}

std::string Certificate::IssuerName() const {
  return NameText(X509_get_issuer_name(handle_->x509.get()));
}

std::string Certificate::SubjectName() const {
  return NameText(X509_get_subject_name(handle_->x509.get()));
}

std::string Certificate::NotBefore() const { return TimeText(X509_get0_notBefore(handle_->x509.get())); }

std::string Certificate::NotAfter() const { return TimeText(X509_get0_notAfter(handle_->x509.get())); }

std::optional<std::string> Certificate::PublicKey() const {
  // The get0 call only lends the key, which stays owned by the certificate and must not be freed
  // here.
  return internal::PublicKeyString(X509_get0_pubkey(handle_->x509.get()));
}

std::optional<std::string> PublicKeyFromCertificateFile(const std::filesystem::path& file) {
  std::optional<Certificate> c = Certificate::FromFile(file);
  return c ? c->PublicKey() : std::nullopt;
}

std::optional<std::string> PrivateKeyFromPfx(const std::filesystem::path& file,
                                             std::string_view password) {
  std::optional<Pfx> pfx = OpenPfx(file, password);
  if (!pfx) return std::nullopt;
  if (!pfx->key) {
    SetLastError(ErrorCode::kBadFormat, "No private key in '" + file.string() + "'");
    return std::nullopt;
  }
  return internal::PrivateKeyString(pfx->key.get());
}

}  // namespace pki
