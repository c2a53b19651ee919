// The invoice tests that call web services: a loaded company certificate,
// a loopback server that answers every call, and the settings' endpoints
// pointing at it, one path per endpoint.
#ifndef TESTS_EINVOICE_WEB_FIXTURE_H_
#define TESTS_EINVOICE_WEB_FIXTURE_H_

#include <memory>
#include <string>

#include "einvoice/certificate_store.h"
#include "einvoice/invoice_fixture.h"
#include "platform/websvc/loopback_server.h"

namespace einvoice::testing {

class WebTest : public InvoiceTest {
 protected:
  void SetUp() override {
    InvoiceTest::SetUp();
    LoadCompany();
    InvoiceSettings& s = area.settings();
    s.connect_timeout_ms = 2000;
    s.timeout_ms = 5000;
  }
  // Starts the server that answers `body`, and points every endpoint at it.
  void Serve(const std::string& body, websvc::testing::ServerOptions options = {}) {
    options.body = body;
    server = std::make_unique<websvc::testing::LoopbackServer>(options);
    ASSERT_TRUE(server->ok()) << server->error();
    InvoiceSettings& s = area.settings();
    s.certification_endpoint = server->Url("/certificacion");
    s.reception_endpoint = server->Url("/produccion");
    s.query_endpoint = server->Url("/consultas");
    s.client_default_endpoint = server->Url("/propio");
    s.rate_endpoint = server->Url("/cotizaciones");
  }
  // The one request the server got (an empty one when none came).
  websvc::testing::CapturedRequest Sent() {
    auto got = server->Requests(1, 3000);
    EXPECT_EQ(got.size(), 1u);
    return got.empty() ? websvc::testing::CapturedRequest{} : got.back();
  }
  bool NothingSent() { return server->Requests(1, 200).empty(); }

  std::unique_ptr<websvc::testing::LoopbackServer> server;
};

}  // namespace einvoice::testing

#endif  // TESTS_EINVOICE_WEB_FIXTURE_H_
