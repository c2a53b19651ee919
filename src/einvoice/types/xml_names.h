// The W3C and OASIS identifiers the signed and encrypted messages name.
// These are fixed by their standards; the tax authority's own namespaces
// are settings (type_namespaces.h).
#ifndef EINVOICE_TYPES_XML_NAMES_H_
#define EINVOICE_TYPES_XML_NAMES_H_

#include <string_view>

namespace einvoice::xmlns {

constexpr std::string_view kXsd = "http://www.w3.org/2001/XMLSchema";
constexpr std::string_view kXsi = "http://www.w3.org/2001/XMLSchema-instance";
// The closing "#" belongs to the name: namespaces are compared character by character, so without
// it the elements would be in another namespace. The signature algorithm names below extend this
// same text.
constexpr std::string_view kDsig = "http://www.w3.org/2000/09/xmldsig#";
constexpr std::string_view kC14n = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
// Unlike the inclusive form above, this leaves out namespace declarations inherited from outer
// elements but not used, so a signed part can be placed in another envelope without changing its
// digest.
constexpr std::string_view kExcC14n = "http://www.w3.org/2001/10/xml-exc-c14n#";
constexpr std::string_view kRsaSha1 = "http://www.w3.org/2000/09/xmldsig#rsa-sha1";
constexpr std::string_view kSha1 = "http://www.w3.org/2000/09/xmldsig#sha1";
// Takes the signature element itself out of the data before the digest is computed.
constexpr std::string_view kEnveloped = "http://www.w3.org/2000/09/xmldsig#enveloped-signature";
constexpr std::string_view kXenc = "http://www.w3.org/2001/04/xmlenc#";
constexpr std::string_view kSoap11 = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr std::string_view kWsu =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd";
constexpr std::string_view kWsse =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd";
// Names the kind of token, whereas the next constant names how its bytes are encoded.
constexpr std::string_view kX509v3 =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-x509-token-profile-1.0#X509v3";
constexpr std::string_view kBase64Binary =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-soap-message-security-1.0#Base64Binary";

}  // namespace einvoice::xmlns

#endif  // EINVOICE_TYPES_XML_NAMES_H_
