/*
 * Sends one SOAP envelope per Post over a libcurl handle that the client keeps for its lifetime.
 * Post checks the endpoint and headers before touching the handle, then sets its options afresh,
 * collects the answer through a Sink and sorts the outcome by HTTP status. Failures come back as
 * text in the response's error, with ok false and the body empty. The handle is shared between
 * calls, so two Posts must not run on one client at the same time.
 */
#include "platform/websvc/soap_client.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <mutex>
#include <string_view>

#include "platform/xml/xml_document.h"

namespace websvc {
namespace {

struct Sink {
  std::string* body;
  size_t limit;
  bool overflow = false;
};

size_t Write(char* data, size_t size, size_t count, void* user) {
  Sink* sink = static_cast<Sink*>(user);
  const size_t n = size * count;
  // Checked before appending, so the body stays within the limit: with 10 bytes allowed and 8
  // held, a chunk of 3 is refused whole.
  if (sink->body->size() + n > sink->limit) {
    sink->overflow = true;
    return 0;  // ends the transfer
  }
  sink->body->append(data, n);
  return n;
}

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// The URL's scheme and host (an IPv6 host without its brackets); false
// for a text that is no URL.
bool SchemeAndHost(const std::string& url, std::string* scheme, std::string* host) {
  CURLU* u = curl_url();
  if (u == nullptr) return false;
  char* s = nullptr;
  char* h = nullptr;
  // With no flags given, curl_url_set rejects a text without a scheme. A string that was not
  // fetched stays null, which curl_free accepts.
  const bool ok = curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
                  curl_url_get(u, CURLUPART_SCHEME, &s, 0) == CURLUE_OK &&
                  curl_url_get(u, CURLUPART_HOST, &h, 0) == CURLUE_OK;
  if (ok) {
    *scheme = s;
    *host = h;
    // "[::1]" becomes "::1", the form inet_pton reads.
    if (host->size() > 2 && host->front() == '[' && host->back() == ']') *host = host->substr(1, host->size() - 2);
  }
  curl_free(s);
  curl_free(h);
  curl_url_cleanup(u);
  return ok;
}

// 127.0.0.0/8 or ::1, written as an address.
bool IsLoopbackAddress(const std::string& host) {
  in_addr v4{};
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

constexpr std::string_view kSoap11 = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr std::string_view kSoap12 = "http://www.w3.org/2003/05/soap-envelope";

// A SOAP envelope whose body holds a Fault.
bool IsSoapFault(const std::string& body) {
  std::unique_ptr<xml::Document> doc = xml::Document::Parse(body);
  if (!doc) return false;
  const xml::Node envelope = doc->root();
  const std::string ns = envelope.namespace_uri();
  if (envelope.local_name() != "Envelope" || (ns != kSoap11 && ns != kSoap12)) return false;
  for (const xml::Node& part : envelope.children()) {
    if (!part.is_element() || part.local_name() != "Body" || part.namespace_uri() != ns) continue;
    for (const xml::Node& c : part.children()) {
      // The first element in the Body decides; text before it is skipped, and a Fault after
      // another element does not count.
      if (c.is_element()) return c.local_name() == "Fault" && c.namespace_uri() == ns;
    }
  }
  return false;
}

struct HeaderList {
  curl_slist* list = nullptr;
  ~HeaderList() { curl_slist_free_all(list); }
  bool Add(const std::string& line) {
    curl_slist* next = curl_slist_append(list, line.c_str());
    // When the append fails, the old list is untouched and still held here, so the destructor
    // frees it.
    if (next == nullptr) return false;
    list = next;
    return true;
  }
};

}  // namespace

std::unique_ptr<SoapClient> SoapClient::Create(TransportOptions options) {
  static std::once_flag once;
  static CURLcode global = CURLE_OK;
  // Runs once per process, even with several threads. The result is kept, so after a failure later
  // calls return nullptr too.
  std::call_once(once, [] { global = curl_global_init(CURL_GLOBAL_DEFAULT); });
  if (global != CURLE_OK) return nullptr;
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return nullptr;
  return std::unique_ptr<SoapClient>(new SoapClient(curl, std::move(options)));
}

SoapClient::~SoapClient() { curl_easy_cleanup(static_cast<CURL*>(curl_)); }

SoapResponse SoapClient::Post(const SoapRequest& request) {
  SoapResponse response;
  if (request.url.empty()) {
    response.error = "No endpoint";
    return response;
  }
  std::string scheme, host;
  if (!SchemeAndHost(request.url, &scheme, &host)) {
    response.error = "Invalid endpoint";
    return response;
  }
  if (scheme == "http" && !options_.allow_plain_http && !IsLoopbackAddress(host)) {
    response.error = "Plain http is not allowed to " + host;
    return response;
  }
  HeaderList headers;
  bool built = headers.Add("Content-Type: text/xml; charset=utf-8") &&
               headers.Add("SOAPAction: \"" + request.soap_action + "\"") &&
               headers.Add("Expect:");  // no 100-continue round trip
  built = built && !HasLineBreak(request.soap_action);
  for (const auto& [name, value] : request.headers) {
    built = built && !name.empty() && !HasLineBreak(name) && !HasLineBreak(value) &&
            name.find(':') == std::string::npos && headers.Add(name + ": " + value);
  }
  if (!built) {
    response.error = "Invalid request header";
    return response;
  }

  CURL* curl = static_cast<CURL*>(curl_);
  // Drops the previous call's options, among them pointers to its locals, but keeps open
  // connections for reuse.
  curl_easy_reset(curl);
  char error[CURL_ERROR_SIZE] = "";
  Sink sink{&response.body, options_.max_response_bytes};
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  // The check above singles out http; another scheme, such as ftp, gets past it and is stopped
  // here.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options_.ca_file.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, options_.ca_file.c_str());
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options_.connect_timeout_ms);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options_.timeout_ms);
  // Signals stay on: libcurl then ignores SIGPIPE while it sends, so a
  // server that hangs up cannot end the program.
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  // libcurl keeps only the pointer, so the envelope must stay alive until the transfer ends. The
  // size set next means the length does not depend on a terminating NUL.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.envelope.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.envelope.size()));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Write);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);

  const CURLcode rc = curl_easy_perform(curl);
  if (rc != CURLE_OK) {
    response.body.clear();
    // An overflow reaches libcurl as a mere write error, so it is tested first. The error buffer
    // can be empty, and then the general text for the code serves. The status stays 0 on this
    // path.
    response.error = sink.overflow ? "Response too long" : (*error ? error : curl_easy_strerror(rc));
    return response;
  }
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  char* type = nullptr;
  if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type != nullptr) {
    response.content_type = type;
  }
  const long status = response.status;
  // The body is parsed only for a 500. A 204 is ok with an empty body, while a 302, not being
  // followed, ends as "HTTP status 302".
  if ((status >= 200 && status < 300) || (status == 500 && IsSoapFault(response.body))) {
    response.ok = true;
  } else {
    response.body.clear();
    response.error = "HTTP status " + std::to_string(status);
  }
  return response;
}

}  // namespace websvc
