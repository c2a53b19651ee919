/*
 * Carries a signal from the asynchronous handler into the Qt event loop through a socket pair:
 * NoteSignal writes a byte, the notifier wakes on the other end, and OnSignal calls Run unless the
 * stop rule takes the signal. The screen's close handler reaches Run directly, without asking the
 * stop rule.
 */
#include "platform/ui/shutdown.h"

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/ui/screen.h"

namespace ui {

namespace {

// The write end of the pipe the signal handler notes signals in.
std::atomic<int> g_signal_fd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

// The interrupted code's errno survives a full pipe's EAGAIN.
extern "C" void NoteSignal(int) {
  const int saved = errno;
  const char byte = 1;
  const int fd = g_signal_fd.load(std::memory_order_relaxed);
  if (fd >= 0) {
    // A write that fails on a full socket loses nothing: the bytes already waiting there wake the
    // notifier.
    [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
  }
  errno = saved;
}

}  // namespace

struct Shutdown::Impl {
  int fds[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> notifier;
  struct sigaction old_term {};
  struct sigaction old_int {};
  bool signals_taken = false;
};

Shutdown::Shutdown(Screen& screen) : screen_(screen), impl_(std::make_unique<Impl>()) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, impl_->fds) == 0) {
    ::fcntl(impl_->fds[0], F_SETFL, O_NONBLOCK);
    ::fcntl(impl_->fds[1], F_SETFL, O_NONBLOCK);
    g_signal_fd = impl_->fds[1];
    impl_->notifier = std::make_unique<QSocketNotifier>(impl_->fds[0], QSocketNotifier::Read);
    QObject::connect(impl_->notifier.get(), &QSocketNotifier::activated, impl_->notifier.get(),
                     [this] {
                       char buf[64];
                       // Empties the socket, so three signals noted before the loop gets here give
                       // one OnSignal. The descriptor must be non-blocking, or the last read would
                       // hang.
                       while (::read(impl_->fds[0], buf, sizeof buf) > 0) {
                       }
                       OnSignal();
                     });
  }
}

Shutdown::~Shutdown() {
  // The old signal actions go back first, so that no new signal reaches NoteSignal while the
  // descriptors are being closed.
  Clear();
  g_signal_fd = -1;
  impl_->notifier.reset();
  for (int fd : impl_->fds) {
    if (fd >= 0) ::close(fd);
  }
}

void Shutdown::Install(std::function<void()> handler) {
  handler_ = std::move(handler);
  if (!handler_) {
    Clear();
    return;
  }
  screen_.set_close_handler([this] { Run(); });
  // A second Install skips this; otherwise NoteSignal itself would be saved as the old action, and
  // Clear would restore it.
  if (!impl_->signals_taken && impl_->notifier != nullptr) {
    struct sigaction sa {};
    sa.sa_handler = NoteSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, &impl_->old_term);
    ::sigaction(SIGINT, &sa, &impl_->old_int);
    impl_->signals_taken = true;
  }
}

void Shutdown::Clear() {
  handler_ = nullptr;
  screen_.set_close_handler(nullptr);
  if (impl_->signals_taken) {
    ::sigaction(SIGTERM, &impl_->old_term, nullptr);
    ::sigaction(SIGINT, &impl_->old_int, nullptr);
    impl_->signals_taken = false;
  }
}

void Shutdown::OnSignal() {
  // A byte noted before Clear can still arrive here afterwards.
  if (!handler_) return;
  if (stop_rule_ && stop_rule_()) return;
  Run();
}

void Shutdown::Run() {
  // A copy: the handler normally clears itself first.
  const std::function<void()> handler = handler_;
  if (handler) handler();
}

}  // namespace ui
