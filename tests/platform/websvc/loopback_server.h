// An HTTP or HTTPS server for tests, on 127.0.0.1 and a port the system
// picks, served by a thread of its own: it records every request and gives
// each the same answer, or none at all (a silent server). Every wait is
// bounded; the destructor stops the thread within a second.
#ifndef TESTS_PLATFORM_WEBSVC_LOOPBACK_SERVER_H_
#define TESTS_PLATFORM_WEBSVC_LOOPBACK_SERVER_H_

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace websvc::testing {

struct CapturedRequest {
  std::string method;
  std::string target;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
};

struct ServerOptions {
  int status = 200;
  std::string reason = "OK";
  std::string content_type = "text/xml; charset=utf-8";
  std::string body;
  std::vector<std::string> extra_headers;  // whole lines, without line end
  bool silent = false;                     // read the request, never answer
  std::string tls_certificate;             // PEM files; empty: plain HTTP
  std::string tls_key;
};

class LoopbackServer {
 public:
  explicit LoopbackServer(ServerOptions options);
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;
  ~LoopbackServer();

  // False when the socket or the TLS set-up failed (error() says why).
  bool ok() const { return port_ > 0; }
  const std::string& error() const { return error_; }
  // "http://127.0.0.1:<port><path>" (https with TLS).
  std::string Url(const std::string& path = "/") const;

  // The requests recorded so far, after waiting up to `millis` for at
  // least `count` of them.
  std::vector<CapturedRequest> Requests(size_t count = 1, int millis = 5000);

 private:
  void Serve();
  void Handle(int fd);

  ServerOptions options_;
  int listener_ = -1;
  int port_ = 0;
  std::string error_;
  void* tls_ = nullptr;  // SSL_CTX*
  std::atomic<bool> stop_{false};
  std::mutex mu_;
  std::condition_variable changed_;
  std::vector<CapturedRequest> requests_;
  std::thread thread_;
};

}  // namespace websvc::testing

#endif  // TESTS_PLATFORM_WEBSVC_LOOPBACK_SERVER_H_
