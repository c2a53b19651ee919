#include "einvoice/soap_call.h"

#include <optional>

#include "einvoice/app_routines.h"
#include "einvoice/certificate_store.h"
#include "einvoice/types/xml_names.h"
#include "einvoice/xml_text.h"
#include "platform/pki/codec.h"
#include "platform/pki/rsa_key.h"
#include "platform/runtime/program_args.h"
#include "platform/runtime/text.h"

namespace einvoice {

using runtime::Args;
using runtime::Value;

namespace {

constexpr std::string_view kCertificationMarker = "_dgihomologacion.txt";
constexpr std::string_view kTestMarker = "_dgiprueba.txt";

std::string Body(const InvoiceSettings& settings, const SoapAction& row, std::string_view payload) {
  // The digest is taken over this very text, so it must already be canonical: the default
  // namespace first, then the prefixes in alphabetical order (dgi, s, u, xsd, xsi), then the
  // attribute. The prefixes that the envelope declares are repeated here because inclusive
  // canonicalization would bring them in.
  std::string b = "<s:Body xmlns=\"" + std::string(xmlns::kDsig) + "\" xmlns:dgi=\"" + settings.ws_namespace +
                  "\" xmlns:s=\"" + std::string(xmlns::kSoap11) + "\" xmlns:u=\"" + std::string(xmlns::kWsu) +
                  "\" xmlns:xsd=\"" + std::string(xmlns::kXsd) + "\" xmlns:xsi=\"" + std::string(xmlns::kXsi) +
                  "\" u:Id=\"TheBody\">";
  b += "<" + row.operation + ">" + row.wrapper_open;
  b += payload;
  b += row.wrapper_close + "</" + row.operation + ">";
  b += "</s:Body>";
  return b;
}

std::string SignedInfo(std::string_view digest) {
  std::string s = "<SignedInfo xmlns=\"" + std::string(xmlns::kDsig) + "\">";
  // Empty elements are written with a start and an end tag, as the canonical form has them; a
  // self-closing tag would change the signed bytes.
  s += "<CanonicalizationMethod Algorithm=\"" + std::string(xmlns::kExcC14n) + "\"></CanonicalizationMethod>";
  s += "<SignatureMethod Algorithm=\"" + std::string(xmlns::kRsaSha1) + "\"></SignatureMethod>";
  // The reference lists no transforms, so a verifier canonicalizes the body by the inclusive
  // default, not by the exclusive method named above.
  s += "<Reference URI=\"#TheBody\">";
  s += "<DigestMethod Algorithm=\"" + std::string(xmlns::kSha1) + "\"></DigestMethod>";
  s += "<DigestValue>" + std::string(digest) + "</DigestValue>";
  s += "</Reference></SignedInfo>";
  return s;
}

}  // namespace

const SoapAction* FindSoapAction(const InvoiceSettings& settings, std::string_view action) {
  const std::string lower = runtime::ToLowerAscii(action);
  for (const SoapAction& row : settings.soap_actions) {
    // The first match wins: a row named "abc" also takes "abcdef", so a longer name has to stand
    // before its own prefix.
    if (runtime::BeginsWith(lower, row.name)) return &row;
  }
  return nullptr;
}

std::string SoapActionHeader(const InvoiceSettings& settings, const SoapAction& row) {
  return settings.ws_namespace + "action/" + row.action_tail;
}

std::string SignSoap(InvoiceArea& area, XCryptoUtils& cert, std::string_view payload,
                     std::string_view action) {
  const InvoiceSettings& settings = area.settings();
  const SoapAction* row = FindSoapAction(settings, action);
  if (row == nullptr) return std::string();
  // A query payload goes in as it is and must already be well-formed XML.
  const std::string body = Body(settings, *row, row->reception ? EscapeXmlText(payload) : std::string(payload));
  // The envelope is Latin-1 and travels as UTF-8: the digest is taken over
  // the body as it will travel. A reception payload is UTF-8 already.
  const std::string body_latin1 = row->reception ? runtime::Utf8ToLatin1(body) : body;
  // The envelope below carries this same body_latin1, and callws makes the same conversion when it
  // sends. An "ñ" is the byte F1 here and C3 B1 both in the digest and on the wire.
  const std::string digest = pki::Base64FromBytes(pki::Sha1(runtime::Latin1ToUtf8(body_latin1)));
  const std::string info = SignedInfo(digest);
  std::optional<std::string> value = pki::SignSha1(cert.privatekey, info);
  if (!value) return std::string();

  const std::string x509(xmlns::kX509v3);
  std::string e = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  e += "<s:Envelope xmlns:dgi=\"" + settings.ws_namespace + "\" xmlns:s=\"" + std::string(xmlns::kSoap11) +
       "\" xmlns:u=\"" + std::string(xmlns::kWsu) + "\">\n";
  e += "<s:Header><o:Security s:mustUnderstand=\"1\" xmlns:o=\"" + std::string(xmlns::kWsse) + "\">\n";
  e += "<o:BinarySecurityToken u:Id=\"TheX509Certificate\" ValueType=\"" + x509 + "\" EncodingType=\"" +
       std::string(xmlns::kBase64Binary) + "\">" + cert.x509certificate + "</o:BinarySecurityToken>\n";
  // The signed text goes in unchanged; the line break falls after its end tag, outside what the
  // signature covers.
  e += "<Signature xmlns=\"" + std::string(xmlns::kDsig) + "\">" + info + "\n";
  e += "<SignatureValue>" + pki::Base64FromBytes(*value) + "</SignatureValue>\n";
  e += "<KeyInfo><o:SecurityTokenReference><o:Reference ValueType=\"" + x509 +
       "\" URI=\"#TheX509Certificate\"/>\n";
  e += "</o:SecurityTokenReference></KeyInfo></Signature>\n";
  e += "</o:Security></s:Header>\n";
  e += body_latin1 + "\n";
  e += "</s:Envelope>";
  return e;
}

std::string EndpointFor(InvoiceArea& area, const SoapAction& row) {
  const InvoiceSettings& settings = area.settings();
  if (!row.reception) return settings.query_endpoint;
  const runtime::FileResolver& files = area.rt().files();
  if (files.Exists(kCertificationMarker)) return settings.certification_endpoint;
  if (!files.Exists(kTestMarker)) return settings.reception_endpoint;
  return std::string();
}

std::string Xcall(InvoiceArea& area, std::string_view action, std::string_view payload) {
  XCryptoUtils* cert = UsableCertificate(area);
  if (cert == nullptr) return std::string();
  const std::string lower = runtime::ToLowerAscii(action);
  const SoapAction* row = FindSoapAction(area.settings(), lower);
  const std::string envelope = SignSoap(area, *cert, payload, lower);
  // Tested before a client is made, so an unknown action does not raise the missing-client
  // message.
  if (row == nullptr || envelope.empty()) return std::string();
  std::unique_ptr<WsClient> client = CreateWsClient(area);
  if (!client) return std::string();
  if (std::string url = EndpointFor(area, *row); !url.empty()) client->wsurl = url;
  const std::string response = client->callws(SoapActionHeader(area.settings(), *row), cert->_rut, envelope);
  // callws returns Latin-1, so a reception answer is converted back to UTF-8, while a query's
  // answer stays Latin-1.
  if (row->reception) return runtime::Latin1ToUtf8(GetToken(UnescapeXmlText(response), "xmlData", 1));
  return GetToken(response, row->answer, 1);
}

void RegisterSoapCall(InvoiceArea& area) {
  runtime::Dispatcher& d = area.rt().dispatcher();
  // The registered function keeps references to the area and its dispatcher, so both must outlive
  // the registration.
  area.rt().registry().Register(kCryptoModule, "xcall", [&area, &d](Args a) {
    return Value::Text(Xcall(area, runtime::TextArg(d, a, 0), runtime::TextArg(d, a, 1)));
  });
}

}  // namespace einvoice
