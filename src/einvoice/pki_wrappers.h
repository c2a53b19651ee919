// The PKI procedures the library offers the application: decpki, the
// Base64, hexadecimal and character-set conversions, the key readers and
// the error texts. Each gives an empty text on failure; none raises an
// error. File names are found without regard to letter case.
#ifndef EINVOICE_PKI_WRAPPERS_H_
#define EINVOICE_PKI_WRAPPERS_H_

#include <string>
#include <string_view>

#include "einvoice/invoice_area.h"

namespace einvoice {

// One-time set-up of the cryptographic library: OpenSSL's default and
// legacy providers (older containers use RC2 or 3DES). Run by tz_ldlibs.
void Decpki();

std::string CnvB64StrFromBytes(std::string_view bytes);
std::string CnvBytesFromB64Str(std::string_view text);
std::string CnvHexStrFromBytes(std::string_view bytes);
std::string CnvBytesFromHexStr(std::string_view hex);
std::string CnvB64StrFromHexStr(std::string_view hex);
std::string CnvHexStrFromB64Str(std::string_view text);
// Latin-1 to UTF-8 and back (runtime/text.h).
std::string ConvertUTF8(std::string_view latin1);
std::string ConvertLatin1(std::string_view utf8);

std::string RsaReadPrivateKey(InvoiceArea& area, std::string_view file, std::string_view password);
std::string RsaReadPublicKey(InvoiceArea& area, std::string_view file);
std::string RsaReadPrivateKeyInfo(InvoiceArea& area, std::string_view file);
std::string RsaGetPublicKeyFromCert(InvoiceArea& area, std::string_view file);
// The certificate's public key as <RSAKeyValue> XML; on failure also the
// message "Cannot read certificate file '<file>'".
std::string GetRSAKeyValueFromCert(InvoiceArea& area, std::string_view file);

std::string PkiGetLastError();
// The text of an error code; the code is the argument, else the
// program-wide `nerrcode`, else the last error's.
std::string PkiErrorLookup(int code);

void RegisterPkiWrappers(InvoiceArea& area);

}  // namespace einvoice

#endif  // EINVOICE_PKI_WRAPPERS_H_
