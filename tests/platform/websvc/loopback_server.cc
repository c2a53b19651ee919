/*
 * Runs a small blocking HTTP or HTTPS server on a thread of its own. Serve polls for clients and
 * hands each connection to Handle, which reads one request, stores it under the mutex, wakes
 * callers waiting in Requests and then writes the configured answer. Connections are served one
 * after another and closed after one request. The atomic stop flag is looked at between waits and
 * ends the loops.
 */
#include "platform/websvc/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>

namespace websvc::testing {
namespace {

constexpr int kTickMillis = 50;
constexpr int kIoTimeoutSeconds = 5;
// 16 << 20 is 16,777,216 bytes. The size is tested before a read, so one more buffer can still go
// over it.
constexpr size_t kMaxRequestBytes = 16u << 20;

std::string Lower(std::string s) {
  // tolower is undefined for negative values, which a plain char can have for bytes above 127.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// One connection, plain or TLS; reads and writes time out.
class Connection {
 public:
  // Takes over fd, which the destructor closes even after a failed handshake. The time-outs are
  // set first so that they also bound the reads and writes inside SSL_accept.
  Connection(int fd, SSL_CTX* ctx) : fd_(fd) {
    timeval tv{kIoTimeoutSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    if (ctx != nullptr) {
      ssl_ = SSL_new(ctx);
      SSL_set_fd(ssl_, fd);
      if (SSL_accept(ssl_) != 1) {
        // SSL_shutdown must not follow a failed handshake, so the object is freed here and the
        // null pointer makes the destructor skip it.
        SSL_free(ssl_);
        ssl_ = nullptr;
        broken_ = true;
      }
    }
  }
  ~Connection() {
    if (ssl_ != nullptr) {
      SSL_shutdown(ssl_);
      SSL_free(ssl_);
    }
    ::close(fd_);
    // OpenSSL keeps its error queue per thread, and one thread serves all connections; entries
    // left here would still be there for the next.
    ERR_clear_error();
  }
  bool broken() const { return broken_; }
  long Read(char* buf, size_t n) {
    return ssl_ != nullptr ? SSL_read(ssl_, buf, static_cast<int>(n)) : ::recv(fd_, buf, n, 0);
  }
  bool WriteAll(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      // send may take only part of the bytes, so the rest is offered again from the new offset.
      const long n = ssl_ != nullptr
                         ? SSL_write(ssl_, bytes.data() + done, static_cast<int>(bytes.size() - done))
                         : ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }

 private:
  int fd_;
  SSL* ssl_ = nullptr;
  bool broken_ = false;
};

}  // namespace

LoopbackServer::LoopbackServer(ServerOptions options) : options_(std::move(options)) {
  // A client that hangs up mid-answer must not end the test program.
  std::signal(SIGPIPE, SIG_IGN);
  if (!options_.tls_certificate.empty()) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (ctx == nullptr ||
        SSL_CTX_use_certificate_chain_file(ctx, options_.tls_certificate.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, options_.tls_key.c_str(), SSL_FILETYPE_PEM) != 1) {
      error_ = "cannot set up TLS";
      // tls_ is still null at this point, so the destructor does not free ctx a second time.
      SSL_CTX_free(ctx);
      return;
    }
    tls_ = ctx;
  }
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port; getsockname below reads the chosen one back into
  // addr.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listener_, 16) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    error_ = std::string("cannot listen: ") + std::strerror(errno);
    return;
  }
  port_ = ntohs(addr.sin_port);
  // Started last, because the thread reads listener_ and tls_ without a lock and they must have
  // their final values.
  thread_ = std::thread([this] { Serve(); });
}

LoopbackServer::~LoopbackServer() {
  stop_ = true;
  // The thread uses the socket and the TLS context until it ends, so the join has to come before
  // both are released. It is not joinable if the set-up failed.
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) ::close(listener_);
  SSL_CTX_free(static_cast<SSL_CTX*>(tls_));
}

std::string LoopbackServer::Url(const std::string& path) const {
  return std::string(tls_ != nullptr ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<CapturedRequest> LoopbackServer::Requests(size_t count, int millis) {
  std::unique_lock<std::mutex> lock(mu_);
  changed_.wait_for(lock, std::chrono::milliseconds(millis), [&] { return requests_.size() >= count; });
  return requests_;
}

void LoopbackServer::Serve() {
  while (!stop_) {
    pollfd p{listener_, POLLIN, 0};
    if (::poll(&p, 1, kTickMillis) <= 0) continue;
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) Handle(fd);
  }
}

void LoopbackServer::Handle(int fd) {
  Connection c(fd, static_cast<SSL_CTX*>(tls_));
  if (c.broken()) return;
  std::string in;
  char buf[8192];
  size_t header_end = std::string::npos;
  size_t length = 0;
  while (!stop_ && in.size() < kMaxRequestBytes) {
    if (header_end == std::string::npos && (header_end = in.find("\r\n\r\n")) != std::string::npos) {
      const std::string head = Lower(in.substr(0, header_end));
      const size_t at = head.find("\r\ncontent-length:");
      // The search text is 17 characters long, and its leading line break ties the match to the
      // start of a header line. A request without the header counts as having no body.
      length = at == std::string::npos ? 0 : std::stoul(head.substr(at + 17));
    }
    // The 4 is the blank line. With header_end at 100 and a length of 20, the request is complete
    // at 124 bytes.
    if (header_end != std::string::npos && in.size() >= header_end + 4 + length) break;
    const long n = c.Read(buf, sizeof buf);
    if (n <= 0) return;
    in.append(buf, static_cast<size_t>(n));
  }
  if (header_end == std::string::npos) return;

  CapturedRequest r;
  const std::string head = in.substr(0, header_end);
  size_t line_end = head.find("\r\n");
  const std::string request_line = head.substr(0, line_end);
  r.method = request_line.substr(0, request_line.find(' '));
  // In "POST /a HTTP/1.1" the method has 4 characters and the last blank is at 7, so the target
  // starts at 5 and is 7 - 4 - 1 = 2 long: "/a".
  r.target = request_line.substr(r.method.size() + 1, request_line.rfind(' ') - r.method.size() - 1);
  while (line_end != std::string::npos && line_end < head.size()) {
    const size_t next = head.find("\r\n", line_end + 2);
    const std::string line = head.substr(line_end + 2, next == std::string::npos ? std::string::npos : next - line_end - 2);
    const size_t colon = line.find(':');
    if (colon != std::string::npos) {
      size_t v = colon + 1;
      while (v < line.size() && line[v] == ' ') ++v;
      // A header that comes twice keeps its last value.
      r.headers[Lower(line.substr(0, colon))] = line.substr(v);
    }
    line_end = next;
  }
  r.body = in.substr(header_end + 4, length);
  {
    // Recorded before the answer goes out, so a client that has its answer finds the request in
    // the list.
    std::lock_guard<std::mutex> lock(mu_);
    requests_.push_back(std::move(r));
  }
  changed_.notify_all();

  // Keeping the connection open makes the client run into its own time-out instead of seeing a
  // close. No other client is served meanwhile.
  if (options_.silent) {
    while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(kTickMillis));
    return;
  }
  std::string out = "HTTP/1.1 " + std::to_string(options_.status) + " " + options_.reason + "\r\n";
  out += "Content-Type: " + options_.content_type + "\r\n";
  out += "Content-Length: " + std::to_string(options_.body.size()) + "\r\n";
  for (const std::string& h : options_.extra_headers) out += h + "\r\n";
  out += "Connection: close\r\n\r\n" + options_.body;
  c.WriteAll(out);
}

}  // namespace websvc::testing
