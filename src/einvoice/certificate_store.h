// The one loaded company certificate of a run (`_xcryptopub`, held by the
// area): loading, reuse, release, and the certificate files made from a
// container.
//
//   no certificate ──XCrypCreate ok──► loaded ──XCrypClose / expired at use──► none
//        ▲                               │
//        └──── XCrypCreate fails ◄───────┘  (a failed load leaves none)
#ifndef EINVOICE_CERTIFICATE_STORE_H_
#define EINVOICE_CERTIFICATE_STORE_H_

#include <string>
#include <string_view>

#include "einvoice/invoice_area.h"
#include "einvoice/x_crypto_utils.h"

namespace einvoice {

// Loads the certificate `file` (a .pem beside its .pfx) with `password`,
// or keeps the loaded one when it has the same base name and was opened
// with the same password. Returns the certificate in Base64, or an empty
// text when the load failed (the messages of FindCertificate).
std::string XCrypCreate(InvoiceArea& area, std::string_view file, std::string_view password);

// Releases the loaded certificate, if any. Returns 0.
int XCrypClose(InvoiceArea& area);

// The loaded certificate when it is still valid now. When the time has
// reached its end of validity, shows "Este Certificado caducó en …",
// releases it and returns null; null also when none is loaded.
XCryptoUtils* UsableCertificate(InvoiceArea& area);

// Writes <name>.cer (DER) and <name>.pem (PEM, lines of 64) from the
// container <name>.pfx opened with `password` exactly as given (as UTF-8,
// then as its Latin-1 bytes). The name is trimmed, and a final ".pfx"
// removed; the two new files are named in lower case. Returns 0 on success; -1 without the container, -2 when it does not
// open or holds no certificate, -3 when the .cer, -4 when the .pem cannot
// be written.
int XMakeCert(InvoiceArea& area, std::string_view name, std::string_view password);

// The library's closing call: releases the loaded certificate and every
// program-wide value whose name begins with an underscore. Returns 0.
int XBye(InvoiceArea& area);

void RegisterCertificateStore(InvoiceArea& area);

}  // namespace einvoice

#endif  // EINVOICE_CERTIFICATE_STORE_H_
