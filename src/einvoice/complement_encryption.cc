/*
 * Replaces the complement element of certain test documents with an XML EncryptedData block. The
 * element is encrypted with a fresh triple-DES key, and that key is sealed with the public key of
 * the authority's certificate. EncryptTestDocument decides whether this applies and is called by
 * the signing code before the digest is taken; EncryptComplement does the work, and Xtriple offers
 * it without the test.
 */
#include "einvoice/complement_encryption.h"

#include "einvoice/app_routines.h"
#include "einvoice/types/xml_names.h"
#include "platform/pki/certificate.h"
#include "platform/pki/cipher.h"
#include "platform/pki/codec.h"
#include "platform/pki/rsa_key.h"
#include "platform/runtime/number_format.h"
#include "platform/runtime/program_args.h"

namespace einvoice {

using runtime::Args;
using runtime::Value;

namespace {

constexpr std::string_view kComplement = "Compl_Fiscal_Data";
constexpr std::string_view kKeyName = "CERT_DGI_EFACTURA";

// Both values arrive in Base64. The line breaks between elements become part of the signed text,
// so changing the layout changes the digest.
std::string EncryptedData(std::string_view key_value, std::string_view data_value) {
  const std::string xenc(xmlns::kXenc);
  std::string s;
  s += "<EncryptedData xmlns:xenc=\"" + xenc + "\" Type=\"" + xenc + "Element\">\n";
  // End tags, not empty-element tags: the canonical form, which a
  // verifier digests, writes them so.
  s += "<EncryptionMethod Algorithm=\"" + xenc + "tripledes-cbc\"></EncryptionMethod>\n";
  s += "<KeyInfo xmlns:dsig=\"" + std::string(xmlns::kDsig) + "\">\n";
  s += "<EncryptedKey Recipient=\"name:" + std::string(kKeyName) + "\">\n";
  s += "<EncryptionMethod Algorithm=\"" + xenc + "rsa-1_5\"></EncryptionMethod>\n";
  s += "<KeyInfo><KeyName>" + std::string(kKeyName) + "</KeyName></KeyInfo>\n";
  s += "<CipherData><CipherValue>" + std::string(key_value) +
       "</CipherValue></CipherData></EncryptedKey></KeyInfo>\n";
  s += "<CipherData><CipherValue>" + std::string(data_value) + "</CipherValue></CipherData></EncryptedData>";
  return s;
}

}  // namespace

bool IsTestDocument(std::string_view element) {
  const std::string info = GetValue(GetToken(element, "InfoAdicionalDoc", 1));
  const std::string code = info.substr(0, 7);
  // Position 7 is a separator: "FCREJ A 0000003" gives the code "FCREJ A" and the number 3, a test
  // document, while number 2 counts only with "FCDOJ A". The size check keeps substr from throwing
  // on a short text.
  const int number = static_cast<int>(runtime::LeadingNumber(info.size() > 8 ? info.substr(8, 7) : ""));
  return (code == "FCREJ A" && (number == 1 || number == 3)) ||
         (code == "FCDOJ A" && (number == 2 || number == 4));
}

// A text without a complement comes back unchanged and counts as success; null means that the
// certificate, the random bytes or the encryption failed.
std::optional<std::string> EncryptComplement(InvoiceArea& area, std::string_view xml) {
  std::string complement;
  const size_t at = FindToken(xml, kComplement, 1, &complement);
  if (at == std::string_view::npos) return std::string(xml);
  const size_t length = complement.size();
  // Rounds up to whole 8-byte blocks with spaces, which stay behind the element after decryption:
  // 20 bytes become (20 + 7) / 8 * 8 = 24, and 24 stay 24. `length` keeps the old size for the
  // replacement below.
  complement.resize((length + pki::kTdesBlockBytes - 1) / pki::kTdesBlockBytes * pki::kTdesBlockBytes, ' ');

  std::optional<std::filesystem::path> cert = area.rt().files().Find(kAuthorityCertificate);
  std::optional<std::string> public_key =
      cert ? pki::PublicKeyFromCertificateFile(*cert) : std::nullopt;
  std::optional<std::string> key = pki::RandomBytes(pki::kTdesKeyBytes);
  std::optional<std::string> iv = pki::RandomBytes(pki::kTdesBlockBytes);
  if (!public_key || !key || !iv) return std::nullopt;
  std::optional<std::string> data = pki::TdesCbcEncrypt(*key, *iv, complement);
  // The initialisation vector goes in front of the key in the sealed block, so the recipient must
  // split it in that order.
  std::string block = *iv + *key;
  std::optional<std::string> sealed = pki::EncryptPkcs1(*public_key, block);
  // Wiping comes before the results are tested, so a failed encryption also leaves no key or plain
  // complement in these buffers.
  pki::Cleanse(block);
  pki::Cleanse(*key);
  pki::Cleanse(complement);
  if (!data || !sealed) return std::nullopt;

  std::string out(xml);
  // `out` is a copy of `xml`, so the offset found there still holds.
  out.replace(at, length, EncryptedData(pki::Base64FromBytes(*sealed), pki::Base64FromBytes(*data)));
  return out;
}

std::string Xtriple(InvoiceArea& area, std::string_view xml) {
  return EncryptComplement(area, xml).value_or(std::string(xml));
}

std::optional<std::string> EncryptTestDocument(InvoiceArea& area, std::string_view element) {
  // Without the authority's certificate file a test document passes through unencrypted and is
  // still signed; null, which makes SignTag2 give up, arises only once encryption has been tried.
  if (!IsTestDocument(element) || !area.rt().files().Exists(kAuthorityCertificate)) {
    return std::string(element);
  }
  const std::string& plain_copy = area.settings().complement_plaintext_file;
  if (!plain_copy.empty()) area.rt().files().Write(plain_copy, element, 0600);
  return EncryptComplement(area, element);
}

void RegisterComplementEncryption(InvoiceArea& area) {
  runtime::Dispatcher& d = area.rt().dispatcher();
  area.rt().registry().Register(kCryptoModule, "xtriple", [&area, &d](Args a) {
    return Value::Text(Xtriple(area, runtime::TextArg(d, a, 0)));
  });
}

}  // namespace einvoice
