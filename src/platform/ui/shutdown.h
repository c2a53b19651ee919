// The shutdown handler: what runs when the run is asked to shut down, by
// closing the screen or by SIGTERM/SIGINT. The signal is only noted by the
// signal handler; the shutdown handler itself runs from the event loop.
//
// While no handler is installed, closing the screen closes it and the two
// signals keep their default action (the process ends).
//
// A signal goes to the stop rule first, when one is set: when the rule
// takes it (the run is at work, see Desktop), the handler does not run.
#ifndef PLATFORM_UI_SHUTDOWN_H_
#define PLATFORM_UI_SHUTDOWN_H_

#include <functional>
#include <memory>

namespace ui {

class Screen;

class Shutdown {
 public:
  // At most one Shutdown exists at a time (it owns the two signals).
  explicit Shutdown(Screen& screen);
  ~Shutdown();
  Shutdown(const Shutdown&) = delete;
  Shutdown& operator=(const Shutdown&) = delete;

  void Install(std::function<void()> handler);
  void Clear();
  bool installed() const { return static_cast<bool>(handler_); }
  // The handler in force, so a caller can put it back later.
  const std::function<void()>& handler() const { return handler_; }
  // Returns true when it has taken the signal.
  void set_stop_rule(std::function<bool()> rule) { stop_rule_ = std::move(rule); }

 private:
  struct Impl;
  void Run();
  void OnSignal();

  Screen& screen_;
  std::function<void()> handler_;
  std::function<bool()> stop_rule_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ui

#endif  // PLATFORM_UI_SHUTDOWN_H_
