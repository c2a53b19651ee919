#include "einvoice/ws_client.h"

#include "einvoice/invoice_area.h"
#include "einvoice/invoice_texts.h"
#include "platform/runtime/program_names.h"
#include "platform/runtime/text.h"
#include "platform/websvc/soap_client.h"

namespace einvoice {
namespace {

// The platform's number for a component that cannot be made.
constexpr int kCannotCreateComponent = 1426;

class CurlClient : public WsClient {
 public:
  CurlClient(std::unique_ptr<websvc::SoapClient> client, std::string holder_header)
      : client_(std::move(client)), holder_header_(std::move(holder_header)) {}

  std::string callws(std::string_view soap_action, std::string_view holder,
                     std::string_view envelope) override {
    websvc::SoapRequest request;
    request.url = wsurl;
    request.soap_action = runtime::Latin1ToUtf8(soap_action);
    if (!holder_header_.empty()) request.headers.emplace_back(holder_header_, runtime::Latin1ToUtf8(holder));
    request.envelope = runtime::Latin1ToUtf8(envelope);
    websvc::SoapResponse response = client_->Post(request);
    error = response.error;
    if (!response.ok) return std::string();
    const std::string type = runtime::ToLowerAscii(response.content_type);
    if (type.find("iso-8859-1") != std::string::npos || type.find("latin1") != std::string::npos) {
      return response.body;
    }
    return runtime::Utf8ToLatin1(response.body);
  }

 private:
  std::unique_ptr<websvc::SoapClient> client_;
  std::string holder_header_;
};

}  // namespace

std::unique_ptr<WsClient> MakeCurlClient(const InvoiceSettings& settings) {
  websvc::TransportOptions options;
  options.ca_file = settings.ca_file;
  options.connect_timeout_ms = settings.connect_timeout_ms;
  options.timeout_ms = settings.timeout_ms;
  options.max_response_bytes = static_cast<size_t>(settings.max_response_bytes);
  options.allow_plain_http = settings.allow_plain_http;
  std::unique_ptr<websvc::SoapClient> client = websvc::SoapClient::Create(options);
  if (!client) return nullptr;
  auto out = std::make_unique<CurlClient>(std::move(client), settings.holder_header);
  out->wsurl = settings.client_default_endpoint;
  return out;
}

std::unique_ptr<WsClient> CreateWsClient(InvoiceArea& area) {
  runtime::Dispatcher& d = area.rt().dispatcher();
  runtime::Registry& reg = area.rt().registry();
  // The handler while the client is made: the text through tz_msgw. It
  // answers retry for a statement run under it; the creation below calls
  // it itself and goes on, as with a component that is not registered.
  // The handler in force before is put back however the creation ends.
  runtime::ScopedHandler msgw(d, [&reg](const runtime::Error&) {
    if (reg.IsCallable(runtime::kMessageProgram)) {
      runtime::Value text[] = {runtime::Value::Text(std::string(texts::kNoWebServiceClient))};
      reg.Call(runtime::kMessageProgram, text);
    }
    return runtime::HandlerAnswer::kRetry;
  });
  std::unique_ptr<WsClient> client = area.client_factory() ? area.client_factory()(area.settings()) : nullptr;
  if (!client) {
    d.handler()(runtime::MakeError(kCannotCreateComponent, "Cannot create the web-service client."));
  }
  return client;
}

}  // namespace einvoice
