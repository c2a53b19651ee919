// The enveloped XML signature of a CFE, built as text with the loaded
// certificate. The signed element gets a fixed start tag, its digest is
// taken over its exact bytes, and the Signature is written in front of its
// end tag; no canonicalisation runs, so the text is laid out to be its own
// canonical form (Canonical XML 1.0) and a standard verifier accepts it.
//
//   <CFE xmlns="…cfe…" xmlns:xsd="…" xmlns:xsi="…" version="1.0">…
//     <Signature xmlns="…xmldsig#"><SignedInfo …>…<DigestValue>…</DigestValue>…</SignedInfo>
//     <SignatureValue>…</SignatureValue><KeyInfo><X509Data>…</X509Data></KeyInfo></Signature></CFE>
//
// A failed step (no end tag, a refused key, a failed encryption of a test
// document) gives an empty text, never a text that looks signed.
#ifndef EINVOICE_CFE_SIGNATURE_H_
#define EINVOICE_CFE_SIGNATURE_H_

#include <string>
#include <string_view>

#include "einvoice/invoice_area.h"
#include "einvoice/x_crypto_utils.h"

namespace einvoice {

// Mode 2 signs one element (SignTag2); any other mode every element of the
// tag in a document (SignXML). Empty without a usable certificate (an
// expired one is reported and released).
std::string XCryptoSign(InvoiceArea& area, int mode, std::string_view xml, std::string_view tag,
                        bool include_certificate);

// Removes TAB, CR, apostrophes, ^, ` and the acute accent (0xB4) from the
// Latin-1 document, converts it to UTF-8 and signs every element of the tag.
// The result is the text before the first element, the signed elements one
// after another, and the text after the last one; empty when the document
// holds no element of the tag.
std::string SignXML(InvoiceArea& area, XCryptoUtils& cert, std::string_view document,
                    std::string_view tag, bool include_certificate);

// Signs one element byte for byte as given.
std::string SignTag2(InvoiceArea& area, XCryptoUtils& cert, std::string_view element,
                     std::string_view tag);

// The content of the first DigestValue of a signed text.
std::string XGetDigest(std::string_view text);

void RegisterCfeSignature(InvoiceArea& area);

}  // namespace einvoice

#endif  // EINVOICE_CFE_SIGNATURE_H_
