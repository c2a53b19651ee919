// The invoice library's own texts, byte for byte, in Latin-1.
#ifndef EINVOICE_INVOICE_TEXTS_H_
#define EINVOICE_INVOICE_TEXTS_H_

#include <string_view>

namespace einvoice::texts {

// Certificate loading and use; the first three are followed by the file
// name and "'", the next two by a validity time.
constexpr std::string_view kCannotReadCertificate = "No pudo leerse el Archivo de Certificado '";
constexpr std::string_view kCannotReadCertificateSerial = "No pudo leerse el archivo de certificado '";
constexpr std::string_view kNoPrivateKeyFile = "No se encuentra Archivo de Clave Privada '";
constexpr std::string_view kNotYetValid = "Este Certificado reci\xE9n ser\xE1 v\xE1lido a partir de ";
constexpr std::string_view kExpired = "Este Certificado caduc\xF3 en ";
constexpr std::string_view kBadPassword = "No es v\xE1lida la contrase\xF1" "a";
// "La clave del Certificado tiene <n> bits; se requieren al menos <m>".
constexpr std::string_view kShortKey = "La clave del Certificado tiene ";
constexpr std::string_view kShortKeyFloor = " bits; se requieren al menos ";
// "La Clave Privada de '<base>.pfx' no corresponde al Certificado".
constexpr std::string_view kKeyMismatch = "La Clave Privada de '";
constexpr std::string_view kKeyMismatchEnd = "' no corresponde al Certificado";
// Followed by the file name and "'".
constexpr std::string_view kCannotReadCertificateFile = "Cannot read certificate file '";

// The web-service client cannot be made.
constexpr std::string_view kNoWebServiceClient =
    "En este Puesto no ha sido Registrada la Biblioteca para consumir WebServices";

}  // namespace einvoice::texts

#endif  // EINVOICE_INVOICE_TEXTS_H_
