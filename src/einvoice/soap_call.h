// The signed SOAP calls to the tax authority's reception and query
// services. The payload is wrapped in a SOAP 1.1 envelope whose body is
// signed under WS-Security with the loaded certificate:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <s:Envelope xmlns:dgi xmlns:s xmlns:u>
//   <s:Header><o:Security s:mustUnderstand="1" xmlns:o>
//   <o:BinarySecurityToken u:Id="TheX509Certificate" …>certificate</o:BinarySecurityToken>
//   <Signature xmlns="…xmldsig#"><SignedInfo>… Reference URI="#TheBody" …</SignedInfo>
//   <SignatureValue>…</SignatureValue>
//   <KeyInfo><o:SecurityTokenReference><o:Reference … URI="#TheX509Certificate"/>
//   </o:SecurityTokenReference></KeyInfo></Signature>
//   </o:Security></s:Header>
//   <s:Body … u:Id="TheBody"><operation><wrapper>payload</wrapper></operation></s:Body>
//   </s:Envelope>
//
// The body is written so that it is its own inclusive canonical form and
// the SignedInfo its own exclusive one; the digest covers the body's bytes
// as they travel (UTF-8).
#ifndef EINVOICE_SOAP_CALL_H_
#define EINVOICE_SOAP_CALL_H_

#include <string>
#include <string_view>

#include "einvoice/invoice_area.h"
#include "einvoice/x_crypto_utils.h"

namespace einvoice {

// The row the action selects (lower-cased, the row whose name it begins
// with); null for none.
const SoapAction* FindSoapAction(const InvoiceSettings& settings, std::string_view action);

// The SOAP action header of a row: the service namespace, "action/", the tail.
std::string SoapActionHeader(const InvoiceSettings& settings, const SoapAction& row);

// The signed envelope (Latin-1), or an empty text for an action outside
// the table or a failed signature. A reception payload is escaped (&, <, >).
std::string SignSoap(InvoiceArea& area, XCryptoUtils& cert, std::string_view payload,
                     std::string_view action);

// The endpoint of a call: the certification endpoint with
// _dgihomologacion.txt, the production one without _dgiprueba.txt, the
// client's own with _dgiprueba.txt alone; for a query always the query
// endpoint. Empty: leave the client's.
std::string EndpointFor(InvoiceArea& area, const SoapAction& row);

// xcall: signs and sends the payload and returns the answer element (a
// reception answer's xmlData element with its references undone, as
// UTF-8; a query's answer element), or an empty text. Nothing is sent
// without a usable certificate, a known action or a client.
std::string Xcall(InvoiceArea& area, std::string_view action, std::string_view payload);

void RegisterSoapCall(InvoiceArea& area);

}  // namespace einvoice

#endif  // EINVOICE_SOAP_CALL_H_
