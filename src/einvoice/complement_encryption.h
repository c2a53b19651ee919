// The fiscal complement of four documents of the tax authority's test set
// travels encrypted for the authority: the first Compl_Fiscal_Data element
// is replaced by an EncryptedData element, its content key (Triple-DES,
// fresh for every call) sealed with the public key of the authority's
// certificate `dgiprueba.pem` in the working directory, whose presence
// switches the encryption on.
//
//   <EncryptedData xmlns:xenc="…xmlenc#" Type="…xmlenc#Element">
//   <EncryptionMethod Algorithm="…xmlenc#tripledes-cbc"></EncryptionMethod>
//   <KeyInfo xmlns:dsig="…xmldsig#">
//   <EncryptedKey Recipient="name:CERT_DGI_EFACTURA">
//   <EncryptionMethod Algorithm="…xmlenc#rsa-1_5"></EncryptionMethod>
//   <KeyInfo><KeyName>CERT_DGI_EFACTURA</KeyName></KeyInfo>
//   <CipherData><CipherValue>RSA(iv + key)</CipherValue></CipherData></EncryptedKey></KeyInfo>
//   <CipherData><CipherValue>3DES-CBC(complement + blanks to a multiple of 8)</CipherValue></CipherData></EncryptedData>
//
// The element is the authority's own layout, not standard XML Encryption:
// no padding block is added, and the key block is the vector then the key.
#ifndef EINVOICE_COMPLEMENT_ENCRYPTION_H_
#define EINVOICE_COMPLEMENT_ENCRYPTION_H_

#include <optional>
#include <string>
#include <string_view>

#include "einvoice/invoice_area.h"

namespace einvoice {

constexpr std::string_view kAuthorityCertificate = "dgiprueba.pem";

// Whether the element's first InfoAdicionalDoc names a test document: code
// "FCREJ A" with number 1 or 3, or "FCDOJ A" with number 2 or 4 (the code
// is its first seven characters, the number its characters 9 to 15).
bool IsTestDocument(std::string_view element);

// The text with its first Compl_Fiscal_Data encrypted; the text unchanged
// when it holds none; nullopt when the authority's key or a cipher step
// fails.
std::optional<std::string> EncryptComplement(InvoiceArea& area, std::string_view xml);

// xtriple: EncryptComplement, or the text unchanged when it fails.
std::string Xtriple(InvoiceArea& area, std::string_view xml);

// The signing step: a test document, while dgiprueba.pem exists, has its
// complement encrypted (its plaintext first written to the settings' file,
// when one is set, readable by its owner only); any other element comes
// back unchanged. nullopt when the encryption fails, so that the document
// is not signed unencrypted.
std::optional<std::string> EncryptTestDocument(InvoiceArea& area, std::string_view element);

void RegisterComplementEncryption(InvoiceArea& area);

}  // namespace einvoice

#endif  // EINVOICE_COMPLEMENT_ENCRYPTION_H_
