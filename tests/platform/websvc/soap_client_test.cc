/*
 * Drives the SOAP client against loopback servers that record what arrives and send a prepared
 * answer, so both directions of a call can be checked. Each test sets up a server or an
 * unreachable address, posts one envelope or more and inspects the response's ok flag, status,
 * body and error. Two parameterised suites cover which HTTP answers count as SOAP answers and
 * which addresses may be reached over plain http. The rest covers redirects, TLS, time-outs,
 * malformed requests and the size limit.
 */
#include "platform/websvc/soap_client.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/pki/pki_fixture.h"
#include "platform/websvc/loopback_server.h"

namespace websvc {
namespace {

using testing::LoopbackServer;
using testing::ServerOptions;

SoapRequest Request(const std::string& url) {
  // The literal is split after \xB1 because a hex escape takes in every hex digit that follows,
  // and the "a" would be read as part of it.
  return SoapRequest{url, "http://dgi.gub.uyaction/AWS_EFACTURA.EFACRECEPCIONSOBRE", {{"RUT", "RUC210000000017"}},
                     "<s:Envelope>Pe\xC3\xB1" "a</s:Envelope>"};
}

// A client with short time-outs; a CA file and a time-out when given.
std::unique_ptr<SoapClient> Client(const std::string& ca_file = "", long timeout_ms = 5000,
                                   size_t max_response_bytes = TransportOptions().max_response_bytes) {
  TransportOptions options;
  options.ca_file = ca_file;
  options.connect_timeout_ms = 2000;
  options.timeout_ms = timeout_ms;
  options.max_response_bytes = max_response_bytes;
  return SoapClient::Create(options);
}

// Leaves the TLS fields empty, so the server speaks plain HTTP unless a test fills them in.
ServerOptions Answer(const std::string& body, int status = 200, const std::string& reason = "OK") {
  ServerOptions o;
  o.body = body;
  o.status = status;
  o.reason = reason;
  return o;
}

TEST(SoapClientTest, PostsTheEnvelopeWithItsHeadersAndReturnsTheAnswer) {
  LoopbackServer server(Answer("<answer>\xC3\xB3</answer>"));
  ASSERT_TRUE(server.ok()) << server.error();
  std::unique_ptr<SoapClient> client = Client();
  ASSERT_TRUE(client);
  SoapResponse r = client->Post(Request(server.Url("/ePrueba/ws_eprueba")));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "<answer>\xC3\xB3</answer>");
  EXPECT_EQ(r.content_type, "text/xml; charset=utf-8");
  // The server records on its own thread; this call waits until one request is there, for at most
  // five seconds.
  std::vector<testing::CapturedRequest> got = server.Requests();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].method, "POST");
  EXPECT_EQ(got[0].target, "/ePrueba/ws_eprueba");
  // The action is given without quotes and goes out inside double quotes. Header names are looked
  // up in lower case because the server stores them so.
  EXPECT_EQ(got[0].headers["soapaction"], "\"http://dgi.gub.uyaction/AWS_EFACTURA.EFACRECEPCIONSOBRE\"");
  EXPECT_EQ(got[0].headers["content-type"], "text/xml; charset=utf-8");
  EXPECT_EQ(got[0].headers["rut"], "RUC210000000017");
  EXPECT_EQ(got[0].body, "<s:Envelope>Pe\xC3\xB1" "a</s:Envelope>");
}

const char kFault11[] =
    "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
    "<s:Fault><faultcode>s:Client</faultcode><faultstring>Firma no v\xC3\xA1lida</faultstring></s:Fault>"
    "</s:Body></s:Envelope>";
// Uses another prefix and the SOAP 1.2 namespace, so a fault cannot be recognised by the text
// "s:Fault".
const char kFault12[] =
    "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body><env:Fault>"
    "<env:Code><env:Value>env:Sender</env:Value></env:Code></env:Fault></env:Body></env:Envelope>";

struct StatusCase {
  const char* what;
  int status;
  const char* reason;
  const char* body;
  bool answer;  // the body comes back as the answer
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of the
// raw bytes of the struct.
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.what; }

class StatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusTest, OnlyASuccessOrASoapFaultIsAnAnswer) {
  const StatusCase& c = GetParam();
  LoopbackServer server(Answer(c.body, c.status, c.reason));
  ASSERT_TRUE(server.ok()) << server.error();
  SoapResponse r = Client()->Post(Request(server.Url()));
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.ok, c.answer) << r.error;
  if (c.answer) {
    EXPECT_EQ(r.body, c.body);
    EXPECT_EQ(r.error, "");
  } else {
    // A refused answer keeps its status, but its body is withheld and the error gives just the
    // number, as in "HTTP status 404".
    EXPECT_EQ(r.body, "");
    EXPECT_EQ(r.error, "HTTP status " + std::to_string(c.status));
  }
}

// A 2xx body is returned without having to be SOAP. A 500 counts only with a Fault inside an
// Envelope of a SOAP namespace, and the same fault sent with a 400 is refused.
INSTANTIATE_TEST_SUITE_P(Cases, StatusTest, ::testing::Values(
    StatusCase{"ok", 200, "OK", "<answer/>", true},
    StatusCase{"accepted", 202, "Accepted", "<answer/>", true},
    StatusCase{"found", 302, "Found", "<html>moved</html>", false},
    StatusCase{"not found", 404, "Not Found", "<html>no such service</html>", false},
    StatusCase{"SOAP 1.1 fault", 500, "Internal Server Error", kFault11, true},
    StatusCase{"SOAP 1.2 fault", 500, "Internal Server Error", kFault12, true},
    StatusCase{"error page", 500, "Internal Server Error", "<html>error</html>", false},
    StatusCase{"envelope without a fault", 500, "Internal Server Error",
               "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><x/></s:Body>"
               "</s:Envelope>", false},
    StatusCase{"fault outside an envelope", 500, "Internal Server Error", "<Fault/>", false},
    StatusCase{"fault of a 400", 400, "Bad Request", kFault11, false},
    StatusCase{"fault in another namespace", 500, "Internal Server Error",
               "<s:Envelope xmlns:s=\"urn:other\"><s:Body><s:Fault/></s:Body></s:Envelope>", false}));

TEST(SoapClientTest, RedirectsAreNotFollowed) {
  // Built first because its URL goes into the other server's Location header.
  LoopbackServer target(Answer("moved here"));
  ServerOptions moved = Answer("", 302, "Found");
  moved.extra_headers = {"Location: " + target.Url()};
  LoopbackServer server(moved);
  SoapResponse r = Client()->Post(Request(server.Url()));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.status, 302);
  EXPECT_EQ(r.body, "");
  // Waits 300 ms before concluding that nothing came; an immediate look could miss a request still
  // on its way.
  EXPECT_TRUE(target.Requests(1, 300).empty());
}

struct PlainCase {
  const char* url;
  bool refused;
};

void PrintTo(const PlainCase& c, std::ostream* os) { *os << c.url; }

class PlainHttpTest : public ::testing::TestWithParam<PlainCase> {};

TEST_P(PlainHttpTest, IsSpokenOnlyToALoopbackAddress) {
  // Port 1: nothing listens on loopback, so a call let through fails to connect.
  const PlainCase& c = GetParam();
  SoapResponse r = Client("", 1000)->Post(Request(c.url));
  EXPECT_FALSE(r.ok);
  // The call fails in every case, so only the error text tells a refusal by the rule from a failed
  // connection.
  EXPECT_EQ(r.error.starts_with("Plain http is not allowed"), c.refused) << r.error;
  TransportOptions allowed;
  // With the option on, the same URL must get past the rule. The short time-outs keep addresses
  // that never answer from slowing the suite.
  allowed.allow_plain_http = true;
  allowed.connect_timeout_ms = 200;
  allowed.timeout_ms = 500;
  EXPECT_FALSE(SoapClient::Create(allowed)->Post(Request(c.url)).error.starts_with("Plain http"));
}

INSTANTIATE_TEST_SUITE_P(Cases, PlainHttpTest, ::testing::Values(
    PlainCase{"http://127.0.0.1:1/", false},
    PlainCase{"http://127.9.8.7:1/", false},
    PlainCase{"http://[::1]:1/", false},
    PlainCase{"http://192.0.2.1:1/", true},
    PlainCase{"HTTP://192.0.2.1:1/", true},
    PlainCase{"http://localhost:1/", true},
    PlainCase{"http://127.0.0.1.example.invalid:1/", true},
    PlainCase{"http://[::2]:1/", true}));

TEST(SoapClientTest, AnEndpointThatIsNoUrlSendsNothing) {
  EXPECT_EQ(Client()->Post(Request("no url at all")).error, "Invalid endpoint");
  EXPECT_EQ(Client()->Post(Request("http://")).error, "Invalid endpoint");
}

TEST(SoapClientTest, TlsNeedsTheServersCertificateAuthority) {
  ASSERT_EQ(pki::testing::FixtureError(), "");
  const std::string dir = pki::testing::FixtureDir().string();
  ServerOptions tls = Answer("<secure/>");
  tls.tls_certificate = dir + "/server.pem";
  tls.tls_key = dir + "/server.key";
  LoopbackServer server(tls);
  ASSERT_TRUE(server.ok()) << server.error();
  // No CA file is given, so the fixture's own authority is unknown and the server's certificate is
  // rejected.
  SoapResponse refused = Client()->Post(Request(server.Url()));
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.error, "");
  // Giving some CA file is not enough: it has to be the one that vouches for this server.
  SoapResponse wrong_ca = Client(dir + "/dgiprueba.pem")->Post(Request(server.Url()));
  EXPECT_FALSE(wrong_ca.ok);
  SoapResponse r = Client(dir + "/ca.pem")->Post(Request(server.Url()));
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.body, "<secure/>");
  // The certificate is for 127.0.0.1: another name for the same host fails.
  std::string by_name = server.Url();
  by_name.replace(by_name.find("127.0.0.1"), 9, "localhost");
  EXPECT_FALSE(Client(dir + "/ca.pem")->Post(Request(by_name)).ok);
}

TEST(SoapClientTest, ASilentServerTimesOut) {
  ServerOptions silent;
  silent.silent = true;
  LoopbackServer server(silent);
  const auto start = std::chrono::steady_clock::now();
  // The server accepts and reads the request, so the connection time-out does not apply; the 400
  // ms limit for the whole call has to end it.
  SoapResponse r = Client("", 400)->Post(Request(server.Url()));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error, "");
  // Three seconds leaves slack for a slow machine yet stays below the helper's default of 5000 ms,
  // so an ignored time-out would be noticed.
  EXPECT_LT(took, std::chrono::seconds(3));
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(SoapClientTest, BadRequestsAndNoServerGiveNoAnswer) {
  std::unique_ptr<SoapClient> client = Client();
  SoapRequest injected = Request("http://127.0.0.1:1/");
  // A line break inside a value would start a second header line, so the request must be refused
  // for the header itself and not for the dead port.
  injected.headers = {{"RUT", "RUC1\r\nX-Evil: 1"}};
  EXPECT_EQ(client->Post(injected).error, "Invalid request header");
  EXPECT_EQ(client->Post(Request("")).error, "No endpoint");
  int port;
  {
    // The inner scope destroys the server, which leaves a port number that was just in use and now
    // has no listener.
    LoopbackServer gone(Answer(""));
    port = std::stoi(gone.Url().substr(17));
  }
  SoapResponse r = client->Post(Request("http://127.0.0.1:" + std::to_string(port) + "/"));
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(client->Post(Request("ftp://127.0.0.1/")).ok);
}

TEST(SoapClientTest, AnOverlongAnswerIsRefused) {
  LoopbackServer server(Answer(std::string(5000, 'x')));
  // The limit is 1000 bytes against a 5000-byte answer. The client must report an error and hand
  // out no truncated body.
  SoapResponse r = Client("", 5000, 1000)->Post(Request(server.Url()));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "Response too long");
  EXPECT_EQ(r.body, "");
}

}  // namespace
}  // namespace websvc
