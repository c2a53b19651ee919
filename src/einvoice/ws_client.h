// The web-service client the invoice library makes anew for every call:
// an endpoint (`wsurl`, the client's default until set) and one operation,
// callws, that posts an envelope and returns the whole response.
//
// The library's texts are Latin-1; the wire is UTF-8. callws converts the
// envelope to UTF-8 before sending, so that the bytes sent are the bytes a
// signature digested, and the response back to Latin-1 (unless the server
// declares it Latin-1 already).
#ifndef EINVOICE_WS_CLIENT_H_
#define EINVOICE_WS_CLIENT_H_

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "einvoice/invoice_settings.h"

namespace einvoice {

class InvoiceArea;

class WsClient {
 public:
  virtual ~WsClient() = default;
  // The response, or an empty text when the call failed: no answer came,
  // or the status says it is none (a redirect, a 4xx or 5xx other than a
  // SOAP fault).
  virtual std::string callws(std::string_view soap_action, std::string_view holder,
                             std::string_view envelope) = 0;
  std::string wsurl;
  std::string error;  // why the last callws failed; empty after an answer
};

// Makes a client, or nullptr when none can be made.
using WsClientFactory = std::function<std::unique_ptr<WsClient>(const InvoiceSettings&)>;

// The client on libcurl (platform/websvc): TLS verified against the
// settings' CA file, the holder sent in the settings' header, the
// settings' time-outs, answer cap and plain-http choice, `wsurl` starting
// at the client's default endpoint.
std::unique_ptr<WsClient> MakeCurlClient(const InvoiceSettings& settings);

// Makes a client through the area's factory with tz_msgw as the error
// handler, so that a client that cannot be made is reported as
//   "En este Puesto no ha sido Registrada la Biblioteca para consumir WebServices";
// the handler in force before is put back afterwards.
std::unique_ptr<WsClient> CreateWsClient(InvoiceArea& area);

}  // namespace einvoice

#endif  // EINVOICE_WS_CLIENT_H_
