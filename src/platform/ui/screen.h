// The screen: the application's frame window. Character windows stand on
// its client area, the status bar is docked along its bottom and the system
// menu bar along its top.
//
// Its size in rows and columns is counted in its own font: the client area's
// pixels divided by the font's character height and average width.
#ifndef PLATFORM_UI_SCREEN_H_
#define PLATFORM_UI_SCREEN_H_

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/font_metrics.h"
#include "platform/ui/look.h"

namespace ui {

class Screen {
 public:
  // REQUIRES: a QApplication exists.
  Screen();
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // The screen's title. The frame window shows it with kFrameTitleSuffix
  // after it, so that it is told apart from a window captioned alike.
  void set_caption(const std::string& utf8);
  const std::string& caption() const { return caption_; }
  std::string frame_title() const;
  static constexpr std::string_view kFrameTitleSuffix = " - pantalla";

  void set_font(const FontSpec& font);
  const FontSpec& font() const { return font_; }
  // Average character width and character height of the screen's font.
  const FontMeasures& measures() const { return measures_; }

  // Whole rows and columns of the font that fit the client area.
  int rows() const;
  int cols() const;
  int client_width() const;
  int client_height() const;
  // Resizes the frame so that its client area is `width` x `height` pixels
  // (for tests: Show then keeps it). Otherwise the frame fills the display's
  // free area, maximized under a window manager.
  void set_client_size(int width, int height);

  // Width of the display in pixels (what the start-up reads to choose its
  // font size). Taken from the primary display unless set.
  int display_width() const;
  void set_display_width(int pixels) { display_width_ = pixels; }

  void Show();
  bool visible() const;

  // Runs instead of closing when the screen is asked to close (its close
  // box, or SIGTERM/SIGINT, see Shutdown). An empty handler clears it, and
  // the screen then closes.
  void set_close_handler(std::function<void()> handler);
  // As if the operator pressed the close box. Returns true when the screen
  // closed (no handler was installed).
  bool RequestClose();

  // Renders the frame window, with everything on it, into a PNG file.
  bool SaveImage(const std::string& path) const;

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
  std::string caption_;
  FontSpec font_;
  FontMeasures measures_;
  int display_width_ = 0;
  bool sized_ = false;  // set_client_size was called
};

}  // namespace ui

#endif  // PLATFORM_UI_SCREEN_H_
