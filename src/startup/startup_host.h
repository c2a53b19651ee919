// What the start-up sequence sets outside the runtime: the screen (the
// application's frame window) and the main program's table environment.
// startup::SystemHost implements it through shell::System.
#ifndef STARTUP_STARTUP_HOST_H_
#define STARTUP_STARTUP_HOST_H_

#include <filesystem>
#include <functional>
#include <string>

#include "shell/error_screen.h"

namespace startup {

struct FontSize {
  int average_char_width = 1;  // pixels
  int char_height = 1;         // pixels
};

class StartupHost {
 public:
  virtual ~StartupHost() = default;

  // Screen.
  // The window toolkit shows the system menu bar by itself while the
  // program runs.
  virtual void ShowMenuBarAutomatically() = 0;
  // Runs when the platform is asked to shut the run down (the screen is
  // closed, or the operating system shuts down).
  virtual void SetShutdownHandler(std::function<void()> handler) = 0;
  // Width of the display in pixels.
  virtual int DisplayWidth() const = 0;
  virtual void SetScreenFont(const std::string& name, double points) = 0;
  // `title` is raw single-byte text, as the program-wide value holds it.
  virtual void SetScreenTitle(const std::string& title) = 0;
  virtual FontSize MeasureFont(const std::string& name, double points) const = 0;
  // Input fields are drawn without a border.
  virtual void SetInputFieldsBorderless() = 0;
  virtual void SetHelpFile(const std::filesystem::path& path) = 0;
  // What tz_errw works on.
  virtual shell::ErrorScreen& error_screen() = 0;

  // The main program's table environment.
  virtual void SetExclusive(bool exclusive) = 0;
  virtual std::string DecimalPoint() const = 0;
  virtual void SetDecimalPoint(const std::string& point) = 0;
  virtual void SetThousandsSeparator(const std::string& separator) = 0;
  // Closes every table of the run, writing their headers, and releases
  // every lock (the end of a run that ended at once).
  virtual void CloseAllTables() = 0;
};

}  // namespace startup

#endif  // STARTUP_STARTUP_HOST_H_
