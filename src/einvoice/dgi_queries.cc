/*
 * Asks the tax authority and the central bank for data and reduces some answers to the one value a
 * program needs. A query to the authority runs from its procedure through a payload builder to
 * Xcall, where the action name tells the queries apart; the tax-number queries then take one
 * element out of the answer. The exchange rate goes round Xcall: it builds a whole envelope and
 * sends it through a client made for that call. RegisterDgiQueries binds the procedures to names
 * in kCryptoModule and reads their arguments by position.
 */
#include "einvoice/dgi_queries.h"

#include "einvoice/app_routines.h"
#include "einvoice/soap_call.h"
#include "einvoice/types/xml_names.h"
#include "einvoice/xml_text.h"
#include "platform/runtime/calendar.h"
#include "platform/runtime/number_format.h"
#include "platform/runtime/program_args.h"
#include "platform/runtime/text.h"

namespace einvoice {

using runtime::Args;
using runtime::Value;

namespace {

// The moment of the tax-number query's audit filter, as the service wants it.
constexpr std::string_view kRutAuditTime = "2013-05-20T15:18:58Z";

// Only the value is escaped; the name goes into both tags as given, so it must already be a valid
// element name. An empty value still gives a start and an end tag.
std::string Element(std::string_view name, std::string_view value) {
  return "<dgi:" + std::string(name) + ">" + EscapeXmlText(value) + "</dgi:" + std::string(name) + ">";
}

bool BeginsWithDigit(std::string_view text) { return !text.empty() && text[0] >= '0' && text[0] <= '9'; }

// The answer of the tax-number query, or empty without asking for a
// number that does not begin with a digit.
std::string RutAnswer(InvoiceArea& area, std::string_view rut) {
  const std::string trimmed = runtime::Trim(rut);
  if (!BeginsWithDigit(trimmed)) return std::string();
  return Xcall(area, "ruc", RutPayload(trimmed));
}

}  // namespace

std::string RutPayload(std::string_view rut) {
  // The name filter is sent empty rather than left out, so the search rests on the number alone.
  return Element("Filtro_eFacDocNro", runtime::Trim(rut)) + Element("Filtro_eFacDenominacion", "") +
         Element("Filtro_eFacRUCEmisorAudFchHora", kRutAuditTime);
}

std::string CfePayload(double type, std::string_view series, double number) {
  return Element("TipoCFE", WholeNumberText(type)) + Element("Serie", runtime::Trim(series)) +
         Element("Nro", WholeNumberText(number));
}

std::string ReportPayload(std::string_view date, std::string_view sequence) {
  return Element("FechaResumen", runtime::Trim(date)) + Element("Secuencia", runtime::Trim(sequence)) +
         Element("IdEmisor", "0");
}

std::string ReceiverPayload(std::string_view receiver) { return Element("IdReceptor", receiver); }

std::string ReceivedPayload(std::string_view rut, double type, std::string_view first,
                            std::string_view last) {
  // The series is fixed at A and the number at 0, so a caller can narrow the query only by issuer,
  // type and the two dates. The issuer is sent untrimmed, unlike the number in RutPayload.
  return Element("RUCEmisor", rut) + Element("TipoCFE", WholeNumberText(type)) +
         Element("Serie", "A") + Element("Nro", "0") + Element("FechaDesde", runtime::Trim(first)) +
         Element("FechaHasta", runtime::Trim(last));
}

std::string XRutMail(InvoiceArea& area, std::string_view rut) {
  const std::string answer = RutAnswer(area, rut);
  // An empty answer, whether the query was held back or came back with nothing, is returned
  // without looking for an element in it.
  return answer.empty() ? answer : GetValue(GetToken(answer, "MAIL", 1));
}

runtime::Date XRutFecha(InvoiceArea& area, std::string_view rut) {
  const std::string answer = RutAnswer(area, rut);
  if (answer.empty()) return runtime::Date{};
  const std::string start = GetValue(GetToken(answer, "FECHA_INICIO", 1));
  if (!BeginsWithDigit(start)) return runtime::Date{};
  // Cuts by position and does not look at the separators: 2013-05-20T00:00 gives 2013 from offset
  // 0, 5 from offset 5 and 20 from offset 8. The size test matters because substr throws when the
  // offset lies beyond the end, as it would for a start of only four characters.
  auto part = [&](size_t at, size_t n) {
    return static_cast<int>(runtime::LeadingNumber(at < start.size() ? start.substr(at, n) : ""));
  };
  const runtime::Ymd ymd{part(0, 4), part(5, 2), part(8, 2)};
  // An impossible day such as 2013-02-30 becomes the empty date, the same result as having no
  // answer.
  return runtime::ValidYmd(ymd) ? runtime::Date{runtime::JulianDayFromYmd(ymd)} : runtime::Date{};
}

std::string XStatCFE(InvoiceArea& area, double type, std::string_view series, double number) {
  return Xcall(area, "statcfe", CfePayload(type, series, number));
}

std::string XEnviosCFE(InvoiceArea& area, double type, std::string_view series, double number) {
  return Xcall(area, "envios", CfePayload(type, series, number));
}

std::string XStatRep(InvoiceArea& area, std::string_view date, std::string_view sequence) {
  return Xcall(area, "statrep", ReportPayload(date, sequence));
}

std::string XRespRep(InvoiceArea& area, std::string_view receiver) {
  return Xcall(area, "resprep", ReceiverPayload(receiver));
}

std::string XDiaCFE(InvoiceArea& area, std::string_view rut, double type, std::string_view first,
                    std::string_view last) {
  return Xcall(area, "diacfe", ReceivedPayload(rut, type, first, last));
}

// The client is made only for the test and destroyed at once, so 1 does not say that a server
// answers.
int XHayWS(InvoiceArea& area) { return CreateWsClient(area) ? 1 : 0; }

std::string RateRequest(const InvoiceSettings& settings, std::string_view date) {
  // The same day is used as both ends of the range, which limits the answer to that one day.
  const std::string d = EscapeXmlText(date);
  std::string r = "<soapenv:Envelope xmlns:soapenv=\"" + std::string(xmlns::kSoap11) + "\" xmlns:cot=\"" +
                  settings.rate_namespace + "\">\n";
  r += "<soapenv:Header/><soapenv:Body><cot:wsbcucotizaciones.Execute>";
  r += "<cot:Entrada><cot:Moneda><cot:item>2225</cot:item></cot:Moneda><cot:FechaDesde>" + d +
       "</cot:FechaDesde><cot:FechaHasta>" + d + "</cot:FechaHasta><cot:Grupo>?</cot:Grupo></cot:Entrada>";
  r += "</cot:wsbcucotizaciones.Execute></soapenv:Body></soapenv:Envelope>";
  return r;
}

double XGetCot(InvoiceArea& area, std::string_view date, std::string_view rut) {
  const InvoiceSettings& settings = area.settings();
  const std::string request = RateRequest(settings, date);
  std::unique_ptr<WsClient> client = CreateWsClient(area);
  if (!client) return -1;
  // The endpoint must be replaced before callws, or the request would go to the address the client
  // was made with.
  client->wsurl = settings.rate_endpoint;
  // The namespace and the action are joined without a separator: the default Cotiza gives
  // Cotizaaction/AWSBCUCOTIZACIONES.Execute.
  const std::string response =
      client->callws(settings.rate_namespace + "action/AWSBCUCOTIZACIONES.Execute", rut, request);
  return runtime::LeadingNumber(GetValue(GetToken(response, "TCC", 1)));
}

void RegisterDgiQueries(InvoiceArea& area) {
  runtime::Registry& reg = area.rt().registry();
  runtime::Dispatcher& d = area.rt().dispatcher();
  // The return type is spelled out so that the argument comes back by reference; plain deduction
  // would copy the string. The procedures below capture both helpers by value, since these locals
  // are gone once registration returns, while the area and the dispatcher they refer to must
  // outlive every call.
  auto text = [&d](Args a, size_t i) -> const std::string& { return runtime::TextArg(d, a, i); };
  auto number = [&d](Args a, size_t i) { return runtime::NumberArg(d, a, i); };
  reg.Register(kCryptoModule, "xRutMail",
               [&area, text](Args a) { return Value::Text(XRutMail(area, text(a, 0))); });
  reg.Register(kCryptoModule, "xRutFecha",
               [&area, text](Args a) { return Value::OfDate(XRutFecha(area, text(a, 0))); });
  reg.Register(kCryptoModule, "xStatCFE", [&area, text, number](Args a) {
    return Value::Text(XStatCFE(area, number(a, 0), text(a, 1), number(a, 2)));
  });
  reg.Register(kCryptoModule, "xEnviosCFE", [&area, text, number](Args a) {
    return Value::Text(XEnviosCFE(area, number(a, 0), text(a, 1), number(a, 2)));
  });
  reg.Register(kCryptoModule, "xStatRep", [&area, text](Args a) {
    return Value::Text(XStatRep(area, text(a, 0), text(a, 1)));
  });
  reg.Register(kCryptoModule, "xRespRep",
               [&area, text](Args a) { return Value::Text(XRespRep(area, text(a, 0))); });
  reg.Register(kCryptoModule, "xDiaCFE", [&area, text, number](Args a) {
    return Value::Text(XDiaCFE(area, text(a, 0), number(a, 1), text(a, 2), text(a, 3)));
  });
  reg.Register(kCryptoModule, "xHayWS", [&area](Args) { return Value::Num(XHayWS(area)); });
  reg.Register(kCryptoModule, "xgetCot", [&area, text](Args a) {
    return Value::Num(XGetCot(area, text(a, 0), text(a, 1)), 4);
  });
}

}  // namespace einvoice
