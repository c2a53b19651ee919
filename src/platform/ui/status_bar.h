// The status bar: one bar docked along the bottom of the screen, as wide as
// the screen, with a second panel that shows the current message. It does
// not exist until Create() and is never released afterwards.
#ifndef PLATFORM_UI_STATUS_BAR_H_
#define PLATFORM_UI_STATUS_BAR_H_

#include <memory>
#include <string>

namespace ui {

class Screen;

class StatusBar {
 public:
  explicit StatusBar(Screen& screen);
  ~StatusBar();
  StatusBar(const StatusBar&) = delete;
  StatusBar& operator=(const StatusBar&) = delete;

  bool exists() const { return impl_ != nullptr; }
  // Makes the bar (once; later calls do nothing) and shows it.
  void Create();
  // REQUIRES for the three below: exists(); without it they do nothing.
  void Show();
  void Hide();
  // The message panel's text (UTF-8); "" clears it.
  void set_text(const std::string& utf8);

  bool visible() const;
  std::string text() const;

 private:
  struct Impl;
  Screen& screen_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ui

#endif  // PLATFORM_UI_STATUS_BAR_H_
