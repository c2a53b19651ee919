// The Qt application object of a run. In an unattended run it takes Qt's
// offscreen platform, chosen here in code: no window is ever put on a
// display, and nothing is read from the environment to decide it.
//
// The toolkit wants a private runtime folder (XDG_RUNTIME_DIR); a run
// started without one, as a scheduled job is, gets a fresh one of its own
// for its lifetime, so the toolkit has nothing to complain about.
#ifndef PLATFORM_UI_APPLICATION_H_
#define PLATFORM_UI_APPLICATION_H_

#include <memory>
#include <string>
#include <vector>

namespace ui {

class Application {
 public:
  // REQUIRES: no other QApplication exists. argv is copied.
  Application(int argc, char** argv, bool unattended);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Whether a run with an operator has a display to show its windows on,
  // asked before the application is made (the toolkit aborts the process
  // when its platform finds none). A platform named in QT_QPA_PLATFORM
  // other than X11 is taken as it is; for X11 (the default) the display
  // that DISPLAY names must accept a connection.
  static bool DisplayAvailable();

  bool unattended() const { return unattended_; }
  // The name of the Qt platform in use ("offscreen", "xcb", ...).
  std::string platform() const;

 private:
  struct Impl;
  bool unattended_;
  std::string runtime_dir_;  // made for this run, removed at its end
  std::vector<std::string> args_;
  std::vector<char*> argv_;
  int argc_ = 0;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ui

#endif  // PLATFORM_UI_APPLICATION_H_
