// An X.509 certificate, read from a PEM or DER file or from a PKCS #12
// container, with the queries the invoice library makes of it.
//
//   std::optional<Certificate> c = Certificate::FromFile("empresa.pem");
//   if (c) rut_source = c->SubjectName();
#ifndef PLATFORM_PKI_CERTIFICATE_H_
#define PLATFORM_PKI_CERTIFICATE_H_

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pki {

class Certificate {
 public:
  // nullopt when the file holds no certificate (last error set).
  static std::optional<Certificate> FromFile(const std::filesystem::path& file);
  static std::optional<Certificate> FromDer(std::string_view der);
  // The certificate of a PKCS #12 container (the one that goes with its
  // private key, when it holds several).
  static std::optional<Certificate> FromPfx(const std::filesystem::path& file,
                                            std::string_view password);

  std::string Der() const;
  // PEM with the label CERTIFICATE, lines of 64 characters, LF line ends.
  std::string Pem() const;
  // The serial number in decimal.
  std::string SerialNumber() const;
  // Distinguished names in the RFC 2253 form ("CN=…,O=…,C=UY"), most
  // specific first, non-ASCII characters as UTF-8.
  std::string IssuerName() const;
  std::string SubjectName() const;
  // Validity bounds in UTC, "YYYY-MM-DDTHH:MM:SSZ".
  std::string NotBefore() const;
  std::string NotAfter() const;
  // The public key as a key string (rsa_key.h); nullopt for a key that is
  // not RSA.
  std::optional<std::string> PublicKey() const;

 private:
  struct Handle;
  explicit Certificate(std::shared_ptr<Handle> handle) : handle_(std::move(handle)) {}
  std::shared_ptr<Handle> handle_;
};

// The public key of a certificate file (PEM or DER).
std::optional<std::string> PublicKeyFromCertificateFile(const std::filesystem::path& file);
// The private key of a PKCS #12 container opened with `password`, as a key
// string.
std::optional<std::string> PrivateKeyFromPfx(const std::filesystem::path& file,
                                             std::string_view password);

}  // namespace pki

#endif  // PLATFORM_PKI_CERTIFICATE_H_
