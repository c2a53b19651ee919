/*
 * Sends SOAP requests to a real server on the loopback address and checks both ends: what the
 * server recorded and what the client returned. Request, Client and Answer build the usual inputs,
 * so each test changes only what it is about. An HTTP answer comes back with its status whether
 * that is 200, 302 or 500, while a refused certificate, a time-out, a malformed request or an
 * overlong body gives an error instead.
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

// The body carries the UTF-8 bytes C3 B1, so a change of encoding on the way would show. The
// literal is split before the "a" because the hex escape would otherwise take it as a further
// digit.
SoapRequest Request(const std::string& url) {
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
  std::vector<testing::CapturedRequest> got = server.Requests();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].method, "POST");
  EXPECT_EQ(got[0].target, "/ePrueba/ws_eprueba");
  // Request gives the action without quotes, so the client has to add the double quotes seen here.
  // The server stores header names in lower case, and a missing one reads as an empty string and
  // fails the comparison.
  EXPECT_EQ(got[0].headers["soapaction"], "\"http://dgi.gub.uyaction/AWS_EFACTURA.EFACRECEPCIONSOBRE\"");
  EXPECT_EQ(got[0].headers["content-type"], "text/xml; charset=utf-8");
  EXPECT_EQ(got[0].headers["rut"], "RUC210000000017");
  EXPECT_EQ(got[0].body, "<s:Envelope>Pe\xC3\xB1" "a</s:Envelope>");
}

TEST(SoapClientTest, AFaultIsAnAnswerToo) {
  LoopbackServer server(Answer("<Fault/>", 500, "Internal Server Error"));
  SoapResponse r = Client()->Post(Request(server.Url()));
  // ok means that an HTTP answer arrived, not that the service accepted the request; the status
  // tells that.
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(r.body, "<Fault/>");
}

TEST(SoapClientTest, RedirectsAreNotFollowed) {
  // A working server stands behind the redirect, so following it would succeed and leave a request
  // on record.
  LoopbackServer target(Answer("moved here"));
  ServerOptions moved = Answer("", 302, "Found");
  moved.extra_headers = {"Location: " + target.Url()};
  LoopbackServer server(moved);
  SoapResponse r = Client()->Post(Request(server.Url()));
  EXPECT_EQ(r.status, 302);
  EXPECT_EQ(r.body, "");
  // Absence can only be shown by waiting. 300 ms replaces the default of 5000, which would be
  // spent in full whenever the test passes.
  EXPECT_TRUE(target.Requests(1, 300).empty());
}

TEST(SoapClientTest, TlsNeedsTheServersCertificateAuthority) {
  ASSERT_EQ(pki::testing::FixtureError(), "");
  const std::string dir = pki::testing::FixtureDir().string();
  ServerOptions tls = Answer("<secure/>");
  tls.tls_certificate = dir + "/server.pem";
  tls.tls_key = dir + "/server.key";
  LoopbackServer server(tls);
  ASSERT_TRUE(server.ok()) << server.error();
  // The tries differ in the trust file alone: none, a certificate that does not vouch for this
  // server, and the right authority. A failed handshake ends just that connection, so the same
  // server can take the next try.
  SoapResponse refused = Client()->Post(Request(server.Url()));
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.error, "");
  SoapResponse wrong_ca = Client(dir + "/dgiprueba.pem")->Post(Request(server.Url()));
  EXPECT_FALSE(wrong_ca.ok);
  SoapResponse r = Client(dir + "/ca.pem")->Post(Request(server.Url()));
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.body, "<secure/>");
  // The certificate is for 127.0.0.1: another name for the same host fails.
  std::string by_name = server.Url();
  // The address is 9 characters long; the port and path behind it stay as they are.
  by_name.replace(by_name.find("127.0.0.1"), 9, "localhost");
  EXPECT_FALSE(Client(dir + "/ca.pem")->Post(Request(by_name)).ok);
}

TEST(SoapClientTest, ASilentServerTimesOut) {
  ServerOptions silent;
  silent.silent = true;
  LoopbackServer server(silent);
  const auto start = std::chrono::steady_clock::now();
  // The limit is 400 ms. The bound of 3 seconds leaves room for a slow machine, yet a client that
  // kept to the default of 5000 ms would exceed it.
  SoapResponse r = Client("", 400)->Post(Request(server.Url()));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error, "");
  EXPECT_LT(took, std::chrono::seconds(3));
  // The request did arrive, so the time ran out while waiting for the answer and not while
  // connecting.
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(SoapClientTest, BadRequestsAndNoServerGiveNoAnswer) {
  std::unique_ptr<SoapClient> client = Client();
  SoapRequest injected = Request("http://127.0.0.1:1/");
  // Sent as it is, the line break in the value would start a second header. The exact error text
  // tells this refusal from a failed connection.
  injected.headers = {{"RUT", "RUC1\r\nX-Evil: 1"}};
  EXPECT_EQ(client->Post(injected).error, "Invalid request header");
  EXPECT_EQ(client->Post(Request("")).error, "No endpoint");
  int port;
  {
    LoopbackServer gone(Answer(""));
    port = std::stoi(gone.Url().substr(17));
  }
  SoapResponse r = client->Post(Request("http://127.0.0.1:" + std::to_string(port) + "/"));
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(client->Post(Request("ftp://127.0.0.1/")).ok);
}

TEST(SoapClientTest, AnOverlongAnswerIsRefused) {
  LoopbackServer server(Answer(std::string(5000, 'x')));
  // 5000 bytes meet a limit of 1000. The body has to come back empty, so that a caller cannot take
  // the first part for the whole answer.
  SoapResponse r = Client("", 5000, 1000)->Post(Request(server.Url()));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "Response too long");
  EXPECT_EQ(r.body, "");
}

}  // namespace
}  // namespace websvc
