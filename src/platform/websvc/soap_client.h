// The SOAP 1.1 client on libcurl: one POST of an envelope, byte for byte,
// and the whole response. Transport security is not optional: the
// server's certificate and host name are always verified (against the CA
// file when one is given, else the system's store), redirects are never
// followed, only https is spoken (plain http to a loopback address only,
// unless allowed), and every call is bounded by its time-outs.
//
// An answer is a 2xx response, or a 500 whose body is a SOAP envelope
// holding a Fault (how SOAP reports one); any other status is a failed
// call, its status kept and named in the error.
//
//   std::unique_ptr<SoapClient> c = SoapClient::Create({.ca_file = "ca.pem"});
//   SoapResponse r = c->Post({url, action, {{"RUT", rut}}, envelope});
//   if (r.ok) use(r.body);
#ifndef PLATFORM_WEBSVC_SOAP_CLIENT_H_
#define PLATFORM_WEBSVC_SOAP_CLIENT_H_

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace websvc {

struct TransportOptions {
  std::string ca_file;             // empty: the system's certificate store
  long connect_timeout_ms = 15'000;
  long timeout_ms = 120'000;       // the whole call
  size_t max_response_bytes = 64u << 20;
  bool allow_plain_http = false;   // plain http to any host, not only loopback
};

struct SoapRequest {
  std::string url;
  std::string soap_action;  // sent quoted in the SOAPAction header
  std::vector<std::pair<std::string, std::string>> headers;  // further headers
  std::string envelope;     // sent as it is, declared text/xml; charset=utf-8
};

struct SoapResponse {
  bool ok = false;        // an answer came back (see above)
  long status = 0;        // the HTTP status, when a response came back
  std::string body;       // empty unless ok
  std::string content_type;
  std::string error;      // why there is no answer
};

class SoapClient {
 public:
  // nullptr when libcurl cannot make a client.
  static std::unique_ptr<SoapClient> Create(TransportOptions options);
  SoapClient(const SoapClient&) = delete;
  SoapClient& operator=(const SoapClient&) = delete;
  ~SoapClient();

  // A header name or value holding a line break, an empty URL, or plain
  // http where it is not allowed, is refused without sending anything.
  SoapResponse Post(const SoapRequest& request);

 private:
  SoapClient(void* curl, TransportOptions options) : curl_(curl), options_(std::move(options)) {}
  void* curl_;  // CURL*
  TransportOptions options_;
};

}  // namespace websvc

#endif  // PLATFORM_WEBSVC_SOAP_CLIENT_H_
