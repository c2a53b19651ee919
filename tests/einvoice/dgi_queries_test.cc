/*
 * Drives the queries to the tax authority and the exchange rate service against a test server that
 * gives a canned answer. A test calls Serve first, then the query, and then looks at the captured
 * request, the returned value or both. Some calls go through the runtime's registry by procedure
 * name, which also checks how arguments and results are converted. Replacing the area's client
 * factory with one that returns null stands for a machine where no web client can be made.
 */
#include "einvoice/dgi_queries.h"

#include <gtest/gtest.h>

#include "einvoice/web_fixture.h"
#include "platform/runtime/calendar.h"
#include "support/label.h"

namespace einvoice {
namespace {

using runtime::Value;

class QueryTest : public testing::WebTest {
 protected:
  // The payload of the one request sent: what stands inside its wrapper.
  std::string SentPayload(const std::string& wrapper) {
    const std::string body = Sent().body;
    const size_t from = body.find("<" + wrapper + ">");
    const size_t to = body.find("</" + wrapper + ">");
    // A readable marker makes the comparison fail with the wrapper's name; substr on a missing
    // position would throw instead.
    if (from == std::string::npos || to == std::string::npos) return "(no " + wrapper + ")";
    // The 2 stands for the angle brackets: the opening tag of dgi:Cfeid, a name of 9 characters,
    // takes 11, and the payload starts right behind it.
    return body.substr(from + wrapper.size() + 2, to - from - wrapper.size() - 2);
  }
};

TEST_F(QueryTest, RutQueriesSendTheTrimmedNumber) {
  Serve("<Rucemisoresmail><MAIL>ventas@empresa.com.uy</MAIL></Rucemisoresmail>");
  EXPECT_EQ(XRutMail(area, "  210000000017 "), "ventas@empresa.com.uy");
  EXPECT_EQ(SentPayload("dgi:Consultarucemisores"),
            "<dgi:Filtro_eFacDocNro>210000000017</dgi:Filtro_eFacDocNro>"
            "<dgi:Filtro_eFacDenominacion></dgi:Filtro_eFacDenominacion>"
            "<dgi:Filtro_eFacRUCEmisorAudFchHora>2013-05-20T15:18:58Z</dgi:Filtro_eFacRUCEmisorAudFchHora>");
}

// The answer holds both a mail and a date, so the empty results can only come from the check on
// the number. The first case has a blank before its letter, which shows that trimming comes first,
// and a number made of blanks alone is refused as well.
TEST_F(QueryTest, ARutThatBeginsWithALetterAsksNothing) {
  Serve("<Rucemisoresmail><MAIL>x</MAIL><FECHA_INICIO>2010-01-01</FECHA_INICIO></Rucemisoresmail>");
  EXPECT_EQ(XRutMail(area, " A10000000017"), "");
  EXPECT_EQ(XRutFecha(area, "RUC"), runtime::Date{});
  EXPECT_EQ(XRutMail(area, "   "), "");
  EXPECT_TRUE(NothingSent());
}

struct FechaCase {
  const char* answer;
  runtime::Ymd date;  // {0,0,0}: the empty date
};

void PrintTo(const FechaCase& c, std::ostream* os) { *os << testsupport::Label(c.answer); }

class RutFechaTest : public QueryTest, public ::testing::WithParamInterface<FechaCase> {};

TEST_P(RutFechaTest, ReadsTheStartDate) {
  Serve(std::string("<Rucemisoresmail>") + GetParam().answer + "</Rucemisoresmail>");
  runtime::Value rut[] = {Value::Text("210000000017")};
  // Called by name so that the value's type is checked too: a missing date still has to arrive as
  // a date value, not as an empty text.
  const Value got = rt.registry().Call("xRutFecha", rut);
  ASSERT_TRUE(got.is_date());
  const runtime::Ymd& d = GetParam().date;
  // Year 0 marks a case that expects the empty date, so no day number is computed from {0, 0, 0}.
  EXPECT_EQ(got.date(), d.year == 0 ? runtime::Date{} : runtime::Date{runtime::JulianDayFromYmd(d)});
}

// The date must stand at the very start of the element; what follows it, such as a time, is
// ignored. An impossible month or day, a year alone and a missing element all give the empty date.
INSTANTIATE_TEST_SUITE_P(Cases, RutFechaTest, ::testing::Values(
    FechaCase{"<FECHA_INICIO>2010-05-03</FECHA_INICIO>", {2010, 5, 3}},
    FechaCase{"<FECHA_INICIO>1998-12-31T00:00:00</FECHA_INICIO>", {1998, 12, 31}},
    FechaCase{"<FECHA_INICIO>desde 2010-05-03</FECHA_INICIO>", {0, 0, 0}},
    FechaCase{"<FECHA_INICIO>2010-13-45</FECHA_INICIO>", {0, 0, 0}},
    FechaCase{"<FECHA_INICIO>2010</FECHA_INICIO>", {0, 0, 0}},
    FechaCase{"<MAIL>x</MAIL>", {0, 0, 0}}));

// The queries take different arguments, so each case wraps its call in a function of one shape.
// The area is passed in when the test runs, because the cases are built before any fixture exists.
struct PayloadCase {
  const char* what;
  std::function<std::string(InvoiceArea&)> call;
  const char* wrapper;
  const char* payload;
};

void PrintTo(const PayloadCase& c, std::ostream* os) { *os << testsupport::Label(c.what); }

class PayloadTest : public QueryTest, public ::testing::WithParamInterface<PayloadCase> {};

TEST_P(PayloadTest, IsSentExactly) {
  // The content of the answer does not matter here; it only lets the query finish so that its
  // request can be read.
  Serve("<r/>");
  GetParam().call(area);
  EXPECT_EQ(SentPayload(GetParam().wrapper), GetParam().payload) << GetParam().what;
}

// Numbers are rounded to whole ones, with halves going up: 101.6 is sent as 102 and 24.5 as 25.
// Trimming differs by query: xStatCFE trims the series and xStatRep both its texts, while xRespRep
// sends its number with the blanks. xDiaCFE trims the dates but not the RUC, and sends series A
// and number 0 without being given them.
INSTANTIATE_TEST_SUITE_P(Queries, PayloadTest, ::testing::Values(
    PayloadCase{"xStatCFE", [](InvoiceArea& a) { return XStatCFE(a, 101, " A ", 25); }, "dgi:Cfeid",
                "<dgi:TipoCFE>101</dgi:TipoCFE><dgi:Serie>A</dgi:Serie><dgi:Nro>25</dgi:Nro>"},
    PayloadCase{"xStatCFE rounds", [](InvoiceArea& a) { return XStatCFE(a, 101.6, "A", 24.5); }, "dgi:Cfeid",
                "<dgi:TipoCFE>102</dgi:TipoCFE><dgi:Serie>A</dgi:Serie><dgi:Nro>25</dgi:Nro>"},
    PayloadCase{"xEnviosCFE", [](InvoiceArea& a) { return XEnviosCFE(a, 111, "B", 7); }, "dgi:Cfeid",
                "<dgi:TipoCFE>111</dgi:TipoCFE><dgi:Serie>B</dgi:Serie><dgi:Nro>7</dgi:Nro>"},
    PayloadCase{"xStatRep", [](InvoiceArea& a) { return XStatRep(a, " 2026-01-02 ", " 1 "); },
                "dgi:Consultaenviosreporte",
                "<dgi:FechaResumen>2026-01-02</dgi:FechaResumen><dgi:Secuencia>1</dgi:Secuencia>"
                "<dgi:IdEmisor>0</dgi:IdEmisor>"},
    PayloadCase{"xRespRep", [](InvoiceArea& a) { return XRespRep(a, " 42 "); }, "dgi:Consultarespuestareporte",
                "<dgi:IdReceptor> 42 </dgi:IdReceptor>"},
    PayloadCase{"xDiaCFE", [](InvoiceArea& a) { return XDiaCFE(a, "210000000017 ", 101, " 2026-01-01", "2026-01-31 "); },
                "dgi:Consultacferecibidos",
                "<dgi:RUCEmisor>210000000017 </dgi:RUCEmisor><dgi:TipoCFE>101</dgi:TipoCFE><dgi:Serie>A</dgi:Serie>"
                "<dgi:Nro>0</dgi:Nro><dgi:FechaDesde>2026-01-01</dgi:FechaDesde><dgi:FechaHasta>2026-01-31</dgi:FechaHasta>"},
    PayloadCase{"escaped values", [](InvoiceArea& a) { return XStatCFE(a, 101, "<A&B>", 1); }, "dgi:Cfeid",
                "<dgi:TipoCFE>101</dgi:TipoCFE><dgi:Serie>&lt;A&amp;B&gt;</dgi:Serie><dgi:Nro>1</dgi:Nro>"}));

// The answer element comes back with its own tags, cut out of whatever surrounds it.
TEST_F(QueryTest, QueriesReturnTheAnswerElement) {
  Serve("<x><Ackconsultaestadocfe><Estado>AE</Estado></Ackconsultaestadocfe></x>");
  runtime::Value args[] = {Value::Num(101), Value::Text("A"), Value::Num(25)};
  EXPECT_EQ(rt.registry().Call("xStatCFE", args),
            Value::Text("<Ackconsultaestadocfe><Estado>AE</Estado></Ackconsultaestadocfe>"));
}

TEST_F(QueryTest, HayWsTellsWhetherAClientCanBeMade) {
  EXPECT_EQ(rt.registry().Call("xHayWS"), Value::Num(1));
  EXPECT_TRUE(messages.empty());
  // From here on no client can be made: the result drops from 1 to 0 and one message line is
  // recorded.
  area.set_client_factory([](const InvoiceSettings&) { return std::unique_ptr<WsClient>(); });
  EXPECT_EQ(XHayWS(area), 0);
  EXPECT_EQ(messages.size(), 1u);
}

TEST_F(QueryTest, ExchangeRateWithoutACertificate) {
  // Dropping the company certificate first proves that this query does without one.
  XCrypClose(area);
  Serve("<Salida><datoscotizaciones.dato><TCC>39.8765</TCC><TCV>40.1</TCV></datoscotizaciones.dato></Salida>");
  runtime::Value args[] = {Value::Text("2026-01-02"), Value::Text("210000000017")};
  // The result is the TCC rate as a number, not the TCV next to it. The single date given fills
  // both ends of the requested range, and the RUT travels as a request header, not in the body.
  EXPECT_EQ(rt.registry().Call("xgetCot", args), Value::Num(39.8765));
  websvc::testing::CapturedRequest sent = Sent();
  EXPECT_EQ(sent.target, "/cotizaciones");
  EXPECT_EQ(sent.headers["soapaction"], "\"Cotizaaction/AWSBCUCOTIZACIONES.Execute\"");
  EXPECT_EQ(sent.headers["rut"], "210000000017");
  EXPECT_EQ(sent.body,
            "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:cot=\"Cotiza\">\n"
            "<soapenv:Header/><soapenv:Body><cot:wsbcucotizaciones.Execute><cot:Entrada><cot:Moneda>"
            "<cot:item>2225</cot:item></cot:Moneda><cot:FechaDesde>2026-01-02</cot:FechaDesde>"
            "<cot:FechaHasta>2026-01-02</cot:FechaHasta><cot:Grupo>?</cot:Grupo></cot:Entrada>"
            "</cot:wsbcucotizaciones.Execute></soapenv:Body></soapenv:Envelope>");
}

// An answer without a rate gives 0, and a client that cannot be made gives -1. The message list is
// compared whole, so the first call must have left no line in it.
TEST_F(QueryTest, ExchangeRateWithoutRateOrClient) {
  Serve("<Salida><Error>sin cotizaci\xC3\xB3n</Error></Salida>");
  EXPECT_EQ(XGetCot(area, "2026-01-04", ""), 0);
  area.set_client_factory([](const InvoiceSettings&) { return std::unique_ptr<WsClient>(); });
  EXPECT_EQ(XGetCot(area, "2026-01-04", ""), -1);
  EXPECT_EQ(messages, std::vector<std::string>{
                          "En este Puesto no ha sido Registrada la Biblioteca para consumir WebServices"});
}

}  // namespace
}  // namespace einvoice
