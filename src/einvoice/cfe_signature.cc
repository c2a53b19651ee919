/*
 * Builds signatures by joining text, so the bytes digested and signed here must be the bytes a
 * verifier later canonicalises. XCryptoSign obtains a valid certificate and passes the text to
 * SignTag2 directly or through SignXML, which cleans and converts the document and calls SignTag2
 * for each element. SignTag2 works in a strict order: new start tag, encryption of test data,
 * digest, signature, insertion. An empty text means failure at every level.
 */
#include "einvoice/cfe_signature.h"

#include <optional>
#include <vector>

#include "einvoice/app_routines.h"
#include "einvoice/certificate_store.h"
#include "einvoice/complement_encryption.h"
#include "einvoice/types/xml_names.h"
#include "platform/pki/codec.h"
#include "platform/pki/rsa_key.h"
#include "platform/runtime/program_args.h"
#include "platform/runtime/text.h"

namespace einvoice {

using runtime::Args;
using runtime::Value;

namespace {

// Removed from a document before it is signed. The ampersand stays: it
// begins every entity reference.
bool IsRemoved(char c) {
  // The cast matters where char is signed: byte 180 would arrive as -76 and match no case.
  switch (static_cast<unsigned char>(c)) {
    case 9: case 13: case 39: case 94: case 96: case 180: return true;
    default: return false;
  }
}

// Namespace declarations come first, sorted by prefix, and the plain attribute last, as canonical
// form orders them; reordering them would break verification. Only the presence of a version is
// carried over, and its value is always written as 1.0.
std::string StartTag(const InvoiceSettings& settings, std::string_view tag, bool version) {
  std::string out = "<" + std::string(tag) + " xmlns=\"" + settings.cfe_namespace + "\"";
  out += " xmlns:xsd=\"" + std::string(xmlns::kXsd) + "\"";
  out += " xmlns:xsi=\"" + std::string(xmlns::kXsi) + "\"";
  if (version) out += " version=\"1.0\"";
  return out + ">";
}

// This text is signed and also inserted unchanged. It repeats the xsd and xsi declarations because
// a verifier canonicalises SignedInfo by itself, with the namespaces inherited from the enclosing
// element. The empty URI means the whole document, and the enveloped transform takes the Signature
// out before digesting.
std::string SignedInfo(std::string_view digest) {
  std::string s;
  s += "<SignedInfo xmlns=\"" + std::string(xmlns::kDsig) + "\" xmlns:xsd=\"" + std::string(xmlns::kXsd) +
       "\" xmlns:xsi=\"" + std::string(xmlns::kXsi) + "\">";
  s += "<CanonicalizationMethod Algorithm=\"" + std::string(xmlns::kC14n) + "\"></CanonicalizationMethod>";
  s += "<SignatureMethod Algorithm=\"" + std::string(xmlns::kRsaSha1) + "\"></SignatureMethod>";
  s += "<Reference URI=\"\">";
  s += "<Transforms>";
  s += "<Transform Algorithm=\"" + std::string(xmlns::kEnveloped) + "\"></Transform>";
  s += "</Transforms>";
  s += "<DigestMethod Algorithm=\"" + std::string(xmlns::kSha1) + "\"></DigestMethod>";
  s += "<DigestValue>" + std::string(digest) + "</DigestValue>";
  s += "</Reference></SignedInfo>";
  return s;
}

}  // namespace

std::string SignTag2(InvoiceArea& area, XCryptoUtils& cert, std::string_view element,
                     std::string_view tag) {
  const size_t head = StartTagLength(element);
  if (head == std::string_view::npos) return std::string();
  const bool version = element.substr(0, head).find("version=") != std::string_view::npos;
  std::string signed_element = StartTag(area.settings(), tag, version) + std::string(element.substr(head));

  // Encryption must precede the digest, which has to cover the text as it is sent.
  std::optional<std::string> encrypted = EncryptTestDocument(area, signed_element);
  if (!encrypted) return std::string();
  signed_element = std::move(*encrypted);

  const std::string info = SignedInfo(pki::Base64FromBytes(pki::Sha1(signed_element)));
  std::optional<std::string> value = pki::SignSha1(cert.privatekey, info);
  // The last end tag is the element's own, even with inner elements of that name. An element
  // written as <tag/> has none and so gives an empty result.
  const size_t end = signed_element.rfind("</" + std::string(tag) + ">");
  if (!value || end == std::string::npos) return std::string();

  std::string signature = "<Signature xmlns=\"" + std::string(xmlns::kDsig) + "\">" + info;
  signature += "<SignatureValue>" + pki::Base64FromBytes(*value) + "</SignatureValue>";
  signature += "<KeyInfo><X509Data>";
  signature += "<X509IssuerSerial><X509IssuerName>" + cert.issuername +
               "</X509IssuerName><X509SerialNumber>" + cert.issuerserial +
               "</X509SerialNumber></X509IssuerSerial>";
  signature += "<X509Certificate>" + cert.x509certificate + "</X509Certificate>";
  signature += "</X509Data></KeyInfo></Signature>";
  signed_element.insert(end, signature);
  return signed_element;
}

std::string SignXML(InvoiceArea& area, XCryptoUtils& cert, std::string_view document,
                    std::string_view tag, bool include_certificate) {
  std::string kept;
  kept.reserve(document.size());
  // Filtering runs on the Latin-1 bytes, before conversion: in UTF-8 the byte 0xB4 is also the
  // second half of "ô" (C3 B4), which would be cut in two.
  for (char c : document) {
    if (!IsRemoved(c)) kept += c;
  }
  const std::string text = runtime::Latin1ToUtf8(kept);
  const std::string t(tag);
  // The space or ">" after the name keeps longer names such as <CFE_Adenda> from matching.
  size_t first = text.find("<" + t + " ");
  if (first == std::string::npos) first = text.find("<" + t + ">");
  const size_t last = text.rfind("</" + t + ">");
  if (first == std::string::npos || last == std::string::npos) return std::string();
  if (include_certificate) cert.includebase64cert = true;

  std::string out = text.substr(0, first);
  bool any = false;
  // Elements are read from `text`, which signing leaves alone, so the count n stays right. One
  // failed element discards the whole result.
  for (int n = 1;; ++n) {
    const std::string element = GetToken(text, tag, n);
    if (element.empty()) break;
    const std::string done = SignTag2(area, cert, element, tag);
    if (done.empty()) return std::string();
    out += done;
    any = true;
  }
  if (!any) return std::string();
  // The 3 counts "</" and ">": for CFE the end tag takes 3 + 3 = 6 characters.
  return out + text.substr(last + t.size() + 3);
}

std::string XCryptoSign(InvoiceArea& area, int mode, std::string_view xml, std::string_view tag,
                        bool include_certificate) {
  XCryptoUtils* cert = UsableCertificate(area);
  if (cert == nullptr) return std::string();
  // In this mode the text is neither filtered nor converted, so it must already be UTF-8, and
  // include_certificate has no effect.
  if (mode == 2) return SignTag2(area, *cert, xml, tag);
  return SignXML(area, *cert, xml, tag, include_certificate);
}

std::string XGetDigest(std::string_view text) { return GetValue(GetToken(text, "DigestValue", 1)); }

void RegisterCfeSignature(InvoiceArea& area) {
  runtime::Registry& reg = area.rt().registry();
  runtime::Dispatcher& d = area.rt().dispatcher();
  reg.Register(kCryptoModule, "xCryptoSign", [&area, &d](Args a) {
    // The flag may come as a true value or as the number 1.
    const Value& flag = runtime::Arg(a, 3);
    const bool include = flag.IsTrue() || (flag.is_number() && flag.number() == 1);
    return Value::Text(XCryptoSign(area, static_cast<int>(runtime::NumberArg(d, a, 0)),
                                   runtime::TextArg(d, a, 1), runtime::TextArg(d, a, 2), include));
  });
  reg.Register(kCryptoModule, "xGetDigest",
               [&d](Args a) { return Value::Text(XGetDigest(runtime::TextArg(d, a, 0))); });
}

}  // namespace einvoice
