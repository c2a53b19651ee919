// The tax authority's queries, the test for a web-service client and the
// central bank's exchange rate. A query payload is a run of
// <dgi:name>value</dgi:name> elements with nothing between them; values
// are escaped (&, <, >), numbers written as the nearest whole number.
#ifndef EINVOICE_DGI_QUERIES_H_
#define EINVOICE_DGI_QUERIES_H_

#include <string>
#include <string_view>

#include "einvoice/invoice_area.h"
#include "platform/runtime/value.h"

namespace einvoice {

// The payloads, as the procedures below send them.
std::string RutPayload(std::string_view rut);
std::string CfePayload(double type, std::string_view series, double number);
std::string ReportPayload(std::string_view date, std::string_view sequence);
std::string ReceiverPayload(std::string_view receiver);
std::string ReceivedPayload(std::string_view rut, double type, std::string_view first,
                            std::string_view last);

// The e-mail address and the start date the authority holds for a tax
// number; nothing is asked for a number that does not begin with a digit.
std::string XRutMail(InvoiceArea& area, std::string_view rut);
runtime::Date XRutFecha(InvoiceArea& area, std::string_view rut);
// The answer elements of the other queries.
std::string XStatCFE(InvoiceArea& area, double type, std::string_view series, double number);
std::string XEnviosCFE(InvoiceArea& area, double type, std::string_view series, double number);
std::string XStatRep(InvoiceArea& area, std::string_view date, std::string_view sequence);
std::string XRespRep(InvoiceArea& area, std::string_view receiver);
std::string XDiaCFE(InvoiceArea& area, std::string_view rut, double type, std::string_view first,
                    std::string_view last);

// 1 when a web-service client can be made, else 0 (after the message).
int XHayWS(InvoiceArea& area);

// The exchange-rate request of one day, unsigned.
std::string RateRequest(const InvoiceSettings& settings, std::string_view date);
// The rate of that day (the number its first TCC begins with, 0 without
// one); -1 when no client can be made. Needs no certificate.
double XGetCot(InvoiceArea& area, std::string_view date, std::string_view rut);

void RegisterDgiQueries(InvoiceArea& area);

}  // namespace einvoice

#endif  // EINVOICE_DGI_QUERIES_H_
