/*
 * Runs Xcall, SignSoap and the curl client against a loopback server and checks both the bytes
 * that leave and the text that comes back. Serve has to come before a call that should reach the
 * server, because it points the endpoints in area's settings there; Sent or NothingSent then tells
 * what arrived. Table-driven fixtures cover the actions, the marker files and the HTTP statuses,
 * while SoapCallTest holds the single scenarios. Signatures are judged by xmlsec1 on captured
 * envelopes and by rebuilding an envelope's text. A failed call shows as an empty answer, so some
 * tests also read boxes, messages or the client's error.
 */
#include "einvoice/soap_call.h"

#include <gtest/gtest.h>

#include "einvoice/app_routines.h"
#include "einvoice/web_fixture.h"
#include "einvoice/ws_client.h"
#include "platform/pki/codec.h"
#include "support/label.h"

namespace einvoice {
namespace {

using pki::testing::RunTool;

// A reception answer as the service writes it: the acknowledgement
// escaped inside xmlData.
const char kReceptionAnswer[] =
    "<SOAP-ENV:Envelope><SOAP-ENV:Body><WS_eFactura.EFACRECEPCIONSOBREResponse><Dataout>"
    "<xmlData>&lt;ACKSobre&gt;&lt;Razon&gt;R&amp;amp;D&lt;/Razon&gt;&lt;Nom&gt;Pe\xC3\xB1" "a"
    "&lt;/Nom&gt;&lt;/ACKSobre&gt;</xmlData></Dataout></WS_eFactura.EFACRECEPCIONSOBREResponse>"
    "</SOAP-ENV:Body></SOAP-ENV:Envelope>";

// One action's expected traffic. Tail, operation and wrapper are separate columns because they do
// not follow from each other: statcfe has EFACCONSULTAESTADOCFE in its header but
// EFACCONSULTARESTADOCFE in its body.
struct ActionCase {
  const char* action;
  const char* tail;
  const char* operation;
  const char* wrapper;
  // True where payload and reply travel as escaped text inside an xmlData element, false for
  // queries, where both are plain markup.
  bool reception;
  const char* answer;
};

// googletest finds this by argument-dependent lookup, so it must stay in the struct's namespace;
// otherwise a failing row is printed as raw bytes, mostly pointers.
void PrintTo(const ActionCase& c, std::ostream* os) { *os << testsupport::Label(c.action); }

class ActionTest : public testing::WebTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(ActionTest, SendsTheRowsActionAndTakesItsAnswer) {
  const ActionCase& c = GetParam();
  const std::string query_answer =
      c.reception ? "" : std::string("<") + c.answer + "><x>Pe\xC3\xB1" "a</x></" + c.answer + ">";
  // A query's reply is wrapped in an extra <r>, so the test fails if Xcall hands back the whole
  // body instead of the row's element.
  Serve(c.reception ? kReceptionAnswer : "<r>" + query_answer + "</r>");
  // The reception payload already holds an entity, which shows that escaping is applied once more
  // on top: R&amp;D has to leave as R&amp;amp;D. The query payload must leave with its tags
  // untouched.
  const std::string payload = c.reception ? "<CFE>R&amp;D</CFE>" : "<dgi:Nro>1</dgi:Nro>";
  const std::string answer = Xcall(area, c.action, payload);

  websvc::testing::CapturedRequest sent = Sent();
  // The quotes are part of the header's value, and so is the ">" that ends the tails of the query
  // rows.
  EXPECT_EQ(sent.headers["soapaction"], "\"http://dgi.gub.uyaction/" + std::string(c.tail) + "\"");
  const std::string sent_payload = c.reception ? "&lt;CFE&gt;R&amp;amp;D&lt;/CFE&gt;" : payload;
  const std::string wrapper(c.wrapper);
  // The double wrapper needs its two tags closed in reverse order. A single one is closed by
  // putting "</" in place of its "<": "<dgi:Cfeid>" gives "</dgi:Cfeid>".
  const std::string closing = wrapper == "<dgi:Datain><dgi:xmlData>" ? "</dgi:xmlData></dgi:Datain>"
                                                                     : "</" + wrapper.substr(1);
  // The match runs from the body's id to the end of the envelope, so nothing may slip in between
  // wrapper, payload and closing tags.
  EXPECT_NE(sent.body.find("u:Id=\"TheBody\"><" + std::string(c.operation) + ">" + wrapper + sent_payload +
                           closing + "</" + c.operation + "></s:Body>\n</s:Envelope>"),
            std::string::npos)
      << sent.body;
  if (c.reception) {
    // One level of escaping is taken off, so R&amp;amp;D comes back as R&amp;D and is still
    // well-formed XML. The xmlData tags stay, and the text stays UTF-8.
    EXPECT_EQ(answer, "<xmlData><ACKSobre><Razon>R&amp;D</Razon><Nom>Pe\xC3\xB1" "a</Nom></ACKSobre></xmlData>");
  } else {
    // Query answers come back in Latin-1: the two bytes C3 B1 of the reply become the single byte
    // F1.
    EXPECT_EQ(answer, std::string("<") + c.answer + "><x>Pe\xF1" "a</x></" + c.answer + ">");
  }
}

// The statcfe and envios rows share the wrapper <dgi:Cfeid>, so only header, operation and answer
// element tell them apart.
INSTANTIATE_TEST_SUITE_P(Rows, ActionTest, ::testing::Values(
    ActionCase{"sobre", "AWS_EFACTURA.EFACRECEPCIONSOBRE", "dgi:WS_eFactura.EFACRECEPCIONSOBRE",
               "<dgi:Datain><dgi:xmlData>", true, ""},
    ActionCase{"reporte", "AWS_EFACTURA.EFACRECEPCIONREPORTE", "dgi:WS_eFactura.EFACRECEPCIONREPORTE",
               "<dgi:Datain><dgi:xmlData>", true, ""},
    ActionCase{"estado", "AWS_EFACTURA.EFACCONSULTARESTADOENVIO", "dgi:WS_eFactura.EFACCONSULTARESTADOENVIO",
               "<dgi:Datain><dgi:xmlData>", true, ""},
    ActionCase{"ruc", "AWS_eFactura_Consultas.EFACCONSULTARRUCEMISORES>",
               "dgi:WS_eFactura_Consultas.EFACCONSULTARRUCEMISORES", "<dgi:Consultarucemisores>", false,
               "Rucemisoresmail"},
    ActionCase{"statcfe", "AWS_eFactura_Consultas.EFACCONSULTAESTADOCFE>",
               "dgi:WS_eFactura_Consultas.EFACCONSULTARESTADOCFE", "<dgi:Cfeid>", false, "Ackconsultaestadocfe"},
    ActionCase{"statrep", "AWS_eFactura_Consultas.EFACCONSULTARENVIOSREPORTE>",
               "dgi:WS_eFactura_Consultas.EFACCONSULTARENVIOSREPORTE", "<dgi:Consultaenviosreporte>", false,
               "Ackconsultaenviosreporte"},
    ActionCase{"resprep", "AWS_eFactura_Consultas.EFACCONSULTARRESPUESTAREPORTE>",
               "dgi:WS_eFactura_Consultas.EFACCONSULTARRESPUESTAREPORTE", "<dgi:Consultarespuestareporte>",
               false, "Ackrepdiario"},
    ActionCase{"DIACFE", "AWS_eFactura_Consultas.EFACCONSULTARCFERECIBIDOS>",
               "dgi:WS_eFactura_Consultas.EFACCONSULTARCFERECIBIDOS", "<dgi:Consultacferecibidos>", false,
               "Ackconsultaecferecibidos"},
    ActionCase{"envios", "AWS_eFactura_Consultas.EFACCONSULTARENVIOSCFE>",
               "dgi:WS_eFactura_Consultas.EFACCONSULTARENVIOSCFE", "<dgi:Cfeid>", false, "Ackconsultaenvioscfe"}));

class SoapCallTest : public testing::WebTest {
 protected:
  // xmlsec1's verdict on an envelope, its body found by its u:Id.
  testsupport::CommandResult Verify(const std::string& envelope) {
    work.Write("envelope.xml", envelope);
    // The Reference in the signature names #TheBody, and without a DTD xmlsec1 does not know which
    // attribute is an id; --id-attr tells it. The key is taken from the fixture's certificate, not
    // from the token inside the envelope.
    return RunTool({"xmlsec1", "--verify", "--id-attr:Id", "http://schemas.xmlsoap.org/soap/envelope/:Body",
                    "--pubkey-cert-pem", Fixture("empresa.pem"), Work("envelope.xml")},
                   true);
  }
};

// Checks the request as the server received it rather than SignSoap's result, so a byte changed on
// the way out would break the digest. The action is in capitals here, which Xcall must accept like
// "sobre".
TEST_F(SoapCallTest, TheCapturedEnvelopeVerifiesAsItTravelled) {
  Serve(kReceptionAnswer);
  // A signed document is UTF-8.
  Xcall(area, "SOBRE", "<CFE><Nom>Pe\xC3\xB1" "a &amp; C\xC3\xAD" "a</Nom></CFE>");
  websvc::testing::CapturedRequest sent = Sent();
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.headers["content-type"], "text/xml; charset=utf-8");
  EXPECT_EQ(sent.headers["rut"], "RUC210000000017");
  EXPECT_NE(sent.body.find("&lt;Nom&gt;Pe\xC3\xB1" "a &amp;amp; C\xC3\xAD" "a&lt;/Nom&gt;"), std::string::npos);
  testsupport::CommandResult r = Verify(sent.body);
  EXPECT_TRUE(r.ok()) << r.output << sent.body;
  std::string tampered = sent.body;
  // The replacement is as long as the original: "Pe\xC3\xB1" "a" is five bytes in UTF-8, and so is
  // "Pena!". Only the digested text changes, so the failure below shows that xmlsec1 really covers
  // the body.
  tampered.replace(tampered.find("Pe\xC3\xB1" "a"), 5, "Pena!");
  EXPECT_FALSE(Verify(tampered).ok());
}

TEST_F(SoapCallTest, AQueryEnvelopeVerifiesToo) {
  Serve("<Ackrepdiario>1</Ackrepdiario>");
  Xcall(area, "resprep", "<dgi:IdReceptor>Mu\xF1oz</dgi:IdReceptor>");  // queries are Latin-1
  websvc::testing::CapturedRequest sent = Sent();
  // The envelope declares UTF-8, so the Latin-1 byte F1 has to be converted before the digest is
  // taken.
  EXPECT_NE(sent.body.find("<dgi:IdReceptor>Mu\xC3\xB1oz</dgi:IdReceptor>"), std::string::npos);
  testsupport::CommandResult r = Verify(sent.body);
  EXPECT_TRUE(r.ok()) << r.output;
}

TEST_F(SoapCallTest, TheEnvelopeIsLaidOutPieceByPiece) {
  const std::string e = SignSoap(area, *area.crypto(), "a>b", "estado");
  // The Reference lists no transforms, so a verifier digests the body's inclusive canonical form.
  // The text is therefore written in that form already: namespaces sorted by prefix, then the
  // attribute, and ">" as &gt;. Reordering the declarations would break the signature.
  const std::string body =
      "<s:Body xmlns=\"http://www.w3.org/2000/09/xmldsig#\" xmlns:dgi=\"http://dgi.gub.uy\" "
      "xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
      "xmlns:u=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd\" "
      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "u:Id=\"TheBody\"><dgi:WS_eFactura.EFACCONSULTARESTADOENVIO><dgi:Datain><dgi:xmlData>a&gt;b"
      "</dgi:xmlData></dgi:Datain></dgi:WS_eFactura.EFACCONSULTARESTADOENVIO></s:Body>";
  const std::string digest = pki::Base64FromBytes(pki::Sha1(body));
  const std::string x509 =
      "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-x509-token-profile-1.0#X509v3";
  // The signature value is copied from the result, so the comparison below says nothing about it;
  // its length is checked separately.
  const std::string value = GetValue(GetToken(e, "SignatureValue", 1));
  // SignedInfo repeats its xmlns and writes empty elements as tag pairs because its text is signed
  // as exclusive canonicalization would render it. The line breaks fall outside SignedInfo and the
  // body, where they cannot affect digest or signature.
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<s:Envelope xmlns:dgi=\"http://dgi.gub.uy\" xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
      "xmlns:u=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd\">\n"
      "<s:Header><o:Security s:mustUnderstand=\"1\" "
      "xmlns:o=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd\">\n"
      "<o:BinarySecurityToken u:Id=\"TheX509Certificate\" ValueType=\"" + x509 + "\" EncodingType=\""
      "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-soap-message-security-1.0#Base64Binary\">" +
      area.crypto()->x509certificate + "</o:BinarySecurityToken>\n"
      "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo xmlns=\"http://www.w3.org/2000/09/xmldsig#\">"
      "<CanonicalizationMethod Algorithm=\"http://www.w3.org/2001/10/xml-exc-c14n#\"></CanonicalizationMethod>"
      "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"></SignatureMethod>"
      "<Reference URI=\"#TheBody\"><DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\">"
      "</DigestMethod><DigestValue>" + digest + "</DigestValue></Reference></SignedInfo>\n"
      "<SignatureValue>" + value + "</SignatureValue>\n"
      "<KeyInfo><o:SecurityTokenReference><o:Reference ValueType=\"" + x509 + "\" URI=\"#TheX509Certificate\"/>\n"
      "</o:SecurityTokenReference></KeyInfo></Signature>\n"
      "</o:Security></s:Header>\n" + body + "\n</s:Envelope>";
  EXPECT_EQ(e, expected);
  // An RSA signature is as long as the key's modulus, so 256 bytes mean a 2048-bit key.
  EXPECT_EQ(pki::BytesFromBase64(value)->size(), 256u);
  EXPECT_EQ(SignSoap(area, *area.crypto(), "a>b", "estado"), e);  // deterministic
  EXPECT_EQ(SignSoap(area, *area.crypto(), "x", "otra"), "");
}

// Which marker files exist, and the path the reception call must then reach.
struct MarkerCase {
  bool certification;
  bool test;
  const char* path;
};

void PrintTo(const MarkerCase& c, std::ostream* os) { *os << std::string(c.certification ? "certification" : "-") + (c.test ? " test" : " -"); }

class EndpointTest : public testing::WebTest, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(EndpointTest, MarkerFilesChooseTheReceptionEndpoint) {
  // The files have to be in place before Xcall chooses its endpoint.
  if (GetParam().certification) work.Write("_DGIhomologacion.txt", "");
  if (GetParam().test) work.Write("_dgiprueba.txt", "");
  Serve(kReceptionAnswer);
  Xcall(area, "sobre", "<CFE/>");
  EXPECT_EQ(Sent().target, GetParam().path);
  // A new server is started because Sent expects exactly one request; on the old one this would be
  // the second. The markers are still there, and the query must ignore them.
  Serve("<Rucemisoresmail/>");
  Xcall(area, "ruc", "");
  EXPECT_EQ(Sent().target, "/consultas");
}

// With both files present the certification marker wins; the test marker alone leads to
// client_default_endpoint.
INSTANTIATE_TEST_SUITE_P(Markers, EndpointTest, ::testing::Values(
    MarkerCase{false, false, "/produccion"},
    MarkerCase{true, false, "/certificacion"},
    MarkerCase{true, true, "/certificacion"},
    MarkerCase{false, true, "/propio"}));

TEST_F(SoapCallTest, NothingIsSentWithoutACertificateOrAKnownAction) {
  Serve(kReceptionAnswer);
  // Tried while the certificate is still loaded, so that the empty answer can only come from the
  // unknown action.
  EXPECT_EQ(Xcall(area, "otra", "x"), "");
  XCrypClose(area);
  EXPECT_EQ(Xcall(area, "sobre", "x"), "");
  EXPECT_TRUE(NothingSent());
  // Both refusals are silent, unlike an expired certificate, which opens a box.
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(SoapCallTest, AnExpiredCertificateIsReportedAndNothingSent) {
  Serve(kReceptionAnswer);
  // The clock stands exactly at the end of validity, so that moment already counts as expired.
  SetClock(area.crypto()->_notafter);
  runtime::Value args[] = {runtime::Value::Text("sobre"), runtime::Value::Text("<CFE/>")};
  EXPECT_EQ(rt.registry().Call("xcall", args), runtime::Value::Text(""));
  // The expired certificate is dropped as well, so crypto() must not be dereferenced after such a
  // call.
  EXPECT_EQ(area.crypto(), nullptr);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_TRUE(Boxes()[0].starts_with("Este Certificado caduc\xC3\xB3 en "));
  EXPECT_TRUE(NothingSent());
}

TEST_F(SoapCallTest, AMissingClientIsReportedThroughTzMsgwAndTheHandlerPutBack) {
  Serve(kReceptionAnswer);
  int before = 0;
  rt.dispatcher().SetHandler([&before](const runtime::Error&) {
    ++before;
    return runtime::HandlerAnswer::kQuit;
  });
  // A factory that returns null stands for a machine on which no client can be made.
  area.set_client_factory([](const InvoiceSettings&) { return std::unique_ptr<WsClient>(); });
  EXPECT_EQ(Xcall(area, "sobre", "<CFE/>"), "");
  EXPECT_EQ(messages, std::vector<std::string>{
                          "En este Puesto no ha sido Registrada la Biblioteca para consumir WebServices"});
  EXPECT_TRUE(NothingSent());
  ASSERT_TRUE(rt.dispatcher().has_handler());
  // Calling the handler by hand shows whose it is. The count goes from 0 to 1; had the failure
  // inside Xcall also reached this handler, it would be 2.
  rt.dispatcher().handler()(runtime::Error{});
  EXPECT_EQ(before, 1);  // the handler in force before the call
}

TEST_F(SoapCallTest, AnAnswerWithoutItsElementIsEmpty) {
  Serve("<SOAP-ENV:Fault>no</SOAP-ENV:Fault>");
  EXPECT_EQ(Xcall(area, "sobre", "<CFE/>"), "");
  EXPECT_EQ(Xcall(area, "statcfe", ""), "");
}

TEST_F(SoapCallTest, TlsWorksOnlyWithTheCaSetting) {
  websvc::testing::ServerOptions tls;
  tls.tls_certificate = Fixture("server.pem");
  tls.tls_key = Fixture("server.key");
  Serve("<Ackconsultaestadocfe>ok</Ackconsultaestadocfe>", tls);
  EXPECT_EQ(Xcall(area, "statcfe", ""), "");
  // The same server now answers, so the setting takes effect on the next call.
  area.settings().ca_file = Fixture("ca.pem");
  EXPECT_EQ(Xcall(area, "statcfe", ""), "<Ackconsultaestadocfe>ok</Ackconsultaestadocfe>");
}

struct CallwsCase {
  const char* what;
  int status;
  const char* body;
  bool answer;
};

void PrintTo(const CallwsCase& c, std::ostream* os) { *os << testsupport::Label(c.what); }

class CallwsStatusTest : public testing::WebTest, public ::testing::WithParamInterface<CallwsCase> {};

TEST_P(CallwsStatusTest, AnswersOnlyWhatTheStatusSaysIsAnAnswer) {
  const CallwsCase& c = GetParam();
  websvc::testing::ServerOptions options;
  options.status = c.status;
  options.reason = "Reason";
  // Nothing is expected to listen at this target. A client that followed it would report a
  // connection error instead of "HTTP status 302".
  if (c.status == 302) options.extra_headers = {"Location: http://127.0.0.1:1/"};
  Serve(c.body, options);
  // The client is used directly because Xcall returns just an empty text and hides the error. Its
  // wsurl is left alone, so the address comes from the settings that Serve has filled in.
  std::unique_ptr<WsClient> client = MakeCurlClient(area.settings());
  ASSERT_TRUE(client);
  const std::string answer = client->callws("urn:action", "RUC1", "<e/>");
  EXPECT_EQ(answer, c.answer ? c.body : "");
  EXPECT_EQ(client->error, c.answer ? "" : "HTTP status " + std::to_string(c.status));
}

// SOAP 1.1 sends faults with status 500, so a 500 counts as an answer when its body is a fault
// envelope and as an error otherwise.
INSTANTIATE_TEST_SUITE_P(Cases, CallwsStatusTest, ::testing::Values(
    CallwsCase{"ok", 200, "<Ackconsultaestadocfe>ok</Ackconsultaestadocfe>", true},
    CallwsCase{"redirect", 302, "<Ackconsultaestadocfe>moved</Ackconsultaestadocfe>", false},
    CallwsCase{"not found", 404, "<Ackconsultaestadocfe>404</Ackconsultaestadocfe>", false},
    CallwsCase{"fault", 500,
               "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
               "<SOAP-ENV:Fault><faultstring>no</faultstring></SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>",
               true},
    CallwsCase{"server error", 500, "<Ackconsultaestadocfe>500</Ackconsultaestadocfe>", false}));

// The body holds the very element statcfe looks for, so the status alone has to rule it out. One
// request means no retry.
TEST_F(SoapCallTest, ARedirectsBodyIsNoAnswer) {
  websvc::testing::ServerOptions moved;
  moved.status = 302;
  moved.reason = "Found";
  Serve("<Ackconsultaestadocfe>moved</Ackconsultaestadocfe>", moved);
  EXPECT_EQ(Xcall(area, "statcfe", ""), "");
  EXPECT_EQ(server->Requests().size(), 1u);
}

TEST_F(SoapCallTest, PlainHttpGoesOnlyToLoopbackUnlessAllowed) {
  // The address belongs to a block reserved for documentation, so no host should answer; the short
  // connect timeout keeps the second half quick.
  area.settings().query_endpoint = "http://192.0.2.1:1/consultas";
  area.settings().connect_timeout_ms = 200;
  std::unique_ptr<WsClient> client = MakeCurlClient(area.settings());
  client->wsurl = area.settings().query_endpoint;
  EXPECT_EQ(client->callws("urn:action", "RUC1", "<e/>"), "");
  EXPECT_EQ(client->error, "Plain http is not allowed to 192.0.2.1");
  EXPECT_EQ(Xcall(area, "statcfe", ""), "");
  area.settings().allow_plain_http = true;
  client = MakeCurlClient(area.settings());
  client->wsurl = area.settings().query_endpoint;
  EXPECT_EQ(client->callws("urn:action", "RUC1", "<e/>"), "");
  EXPECT_NE(client->error, "");
  // With plain http allowed the call still fails, but later, while connecting. That text depends
  // on the network, so only the refusal is ruled out.
  EXPECT_FALSE(client->error.starts_with("Plain http")) << client->error;
}

TEST_F(SoapCallTest, TheAnswerCapIsASetting) {
  const std::string answer = "<Ackconsultaestadocfe>" + std::string(5000, 'x') + "</Ackconsultaestadocfe>";
  Serve(answer);
  EXPECT_EQ(Xcall(area, "statcfe", ""), answer);
  // The answer is 5045 bytes, 45 of them tags. Above the cap it is dropped whole, not cut at 1000
  // bytes.
  area.settings().max_response_bytes = 1000;
  EXPECT_EQ(Xcall(area, "statcfe", ""), "");
}

TEST_F(SoapCallTest, ASilentServerTimesOut) {
  websvc::testing::ServerOptions silent;
  silent.silent = true;
  Serve("", silent);
  area.settings().timeout_ms = 300;
  EXPECT_EQ(Xcall(area, "statcfe", ""), "");
  // The request did arrive, so the empty answer comes from the 300 ms limit on waiting, and the
  // call is not repeated.
  EXPECT_EQ(server->Requests().size(), 1u);
}

}  // namespace
}  // namespace einvoice
