#include "platform/xbase/work_threads.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace xbase {

namespace {

// The helpers, waiting for a loop. One loop at a time: `busy` is held by
// the thread that runs it.
class Helpers {
 public:
  explicit Helpers(unsigned count) {
    for (unsigned i = 0; i < count; ++i) std::thread([this] { Serve(); }).detach();
  }
  Helpers(const Helpers&) = delete;
  Helpers& operator=(const Helpers&) = delete;

  // Runs the loop with up to `helpers` of them; false when another loop
  // holds them.
  bool Run(unsigned helpers, size_t n, const std::function<void(size_t)>& fn) {
    std::unique_lock<std::mutex> busy(busy_, std::try_to_lock);
    if (!busy.owns_lock()) return false;
    {
      std::lock_guard<std::mutex> g(mu_);
      fn_ = &fn;
      n_ = n;
      next_ = 0;
      wanted_ = helpers;
      working_ = 0;
      ++loop_;
    }
    wake_.notify_all();
    Work(fn, n);
    // Every index is taken: helpers that have not joined need not, and
    // those that have are waited for.
    std::unique_lock<std::mutex> g(mu_);
    wanted_ = 0;
    done_.wait(g, [this] { return working_ == 0; });
    fn_ = nullptr;
    return true;
  }

 private:
  void Work(const std::function<void(size_t)>& fn, size_t n) {
    for (size_t i = next_++; i < n; i = next_++) fn(i);
  }

  void Serve() {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> g(mu_);
    for (;;) {
      wake_.wait(g, [&] { return loop_ != seen; });
      seen = loop_;
      if (wanted_ == 0) continue;  // enough helpers have joined this loop
      --wanted_;
      ++working_;
      const std::function<void(size_t)>* fn = fn_;
      const size_t n = n_;
      g.unlock();
      Work(*fn, n);
      g.lock();
      --working_;
      done_.notify_all();
    }
  }

  std::mutex busy_;
  std::mutex mu_;
  std::condition_variable wake_, done_;
  const std::function<void(size_t)>* fn_ = nullptr;
  size_t n_ = 0;
  std::atomic<size_t> next_{0};
  unsigned wanted_ = 0;   // helpers still to join the loop
  unsigned working_ = 0;  // helpers in the loop
  uint64_t loop_ = 0;
};

Helpers* HelpersOfThisProcess() {
  static std::mutex m;
  static Helpers* helpers = nullptr;
  static pid_t owner = 0;
  std::lock_guard<std::mutex> g(m);
  if (helpers == nullptr || owner != ::getpid()) {
    // Made once per process and kept; a forked child has none of the
    // parent's threads, so it makes its own (the parent's object is left).
    helpers = new Helpers(kMaxWorkThreads - 1);
    owner = ::getpid();
  }
  return helpers;
}

}  // namespace

unsigned HardwareThreads() {
  static const unsigned n = std::max(1u, std::thread::hardware_concurrency());
  return n;
}

void ForEachOn(unsigned threads, size_t n, const std::function<void(size_t)>& fn) {
  threads = std::min<unsigned>({threads, kMaxWorkThreads, HardwareThreads()});
  if (threads > 1 && n > 1 &&
      HelpersOfThisProcess()->Run(static_cast<unsigned>(std::min<size_t>(threads - 1, n - 1)), n, fn)) {
    return;
  }
  for (size_t i = 0; i < n; ++i) fn(i);
}

}  // namespace xbase
