// xCryptoUtils: one company certificate with the private key of its
// container, as FindCertificate loads it. A plain class; its fields keep
// the names and order the invoice programs know. Texts are Latin-1 but
// for `issuername`, which is UTF-8.
//
// The certificate is a PEM file (its name ends in "pem"); its key lives in
// a PKCS #12 container of the same base name with the extension ".pfx",
// beside it. File names are found without regard to letter case.
#ifndef EINVOICE_X_CRYPTO_UTILS_H_
#define EINVOICE_X_CRYPTO_UTILS_H_

#include <string>
#include <string_view>

#include "einvoice/invoice_area.h"
#include "platform/pki/codec.h"
#include "platform/runtime/text.h"

namespace einvoice {

class XCryptoUtils {
 public:
  XCryptoUtils() = default;
  XCryptoUtils(const XCryptoUtils&) = delete;
  XCryptoUtils& operator=(const XCryptoUtils&) = delete;
  // Overwrites the private key and the container password.
  ~XCryptoUtils();

  // Fills the object from the certificate file and its container. Returns
  // `_rut`, or an empty text after showing what failed:
  //   "No pudo leerse el Archivo de Certificado '<file>'"
  //   "No pudo leerse el archivo de certificado '<file>'"   (no serial number)
  //   "Este Certificado recién será válido a partir de <notBefore>"
  //   "Este Certificado caducó en <notAfter>"
  //   "No se encuentra Archivo de Clave Privada '<base>.pfx'"
  //   "No es válida la contraseña"   (also for a name that does not end in pem)
  //   "La clave del Certificado tiene <n> bits; se requieren al menos <m>"
  //   "La Clave Privada de '<base>.pfx' no corresponde al Certificado"
  std::string FindCertificate(InvoiceArea& area, std::string_view file, std::string_view password);

  std::string errmsg;               // unused, kept for the invoice programs
  bool includebase64cert = false;   // set by SignXML when asked; nothing reads it
  std::string issuername;           // the issuer's distinguished name, UTF-8
  std::string issuerserial;         // the serial number in decimal
  std::string x509certificate;      // the certificate's DER in Base64
  std::string publickey;            // the certificate's public key string
  std::string privkfile;            // the container's name: the base and ".pfx"
  std::string privatekey;           // the private key string
  std::string _tit;                 // the container's password
  std::string _rut;                 // "RUC" and the 12 characters after it in the subject
  std::string _base;                // the certificate's name less ".pem", lower case
  std::string _notafter;            // end of validity, "YYYY-MM-DDTHH:MM:SSZ"
};

// The password that opens the container for a user's password: the base
// name for an empty one (while the settings say so), else xencripta.
std::string ContainerPassword(const InvoiceSettings& settings, std::string_view base,
                              std::string_view password);

// Opens a protected container or key with a Latin-1 password: as UTF-8
// first (what current tools write, and what PBKDF2 takes byte for byte),
// then as the Latin-1 bytes themselves. `open(password)` gives something
// that tests false when the password does not open it.
template <typename Open>
auto OpenWithPassword(std::string_view latin1, Open open) -> decltype(open(std::string_view())) {
  std::string utf8 = runtime::Latin1ToUtf8(latin1);
  auto out = open(std::string_view(utf8));
  if (!out && utf8 != latin1) out = open(latin1);
  pki::Cleanse(utf8);
  return out;
}

}  // namespace einvoice

#endif  // EINVOICE_X_CRYPTO_UTILS_H_
