// The start-up host of a real run: the screen of the window layer and the
// main program's table environment, both reached through shell::System.
#ifndef STARTUP_SYSTEM_HOST_H_
#define STARTUP_SYSTEM_HOST_H_

#include "shell/system.h"
#include "startup/startup_host.h"

namespace startup {

class SystemHost : public StartupHost {
 public:
  explicit SystemHost(shell::System& system) : system_(system) {}

  void ShowMenuBarAutomatically() override;
  void SetShutdownHandler(std::function<void()> handler) override;
  int DisplayWidth() const override;
  void SetScreenFont(const std::string& name, double points) override;
  void SetScreenTitle(const std::string& title) override;
  FontSize MeasureFont(const std::string& name, double points) const override;
  void SetInputFieldsBorderless() override;
  void SetHelpFile(const std::filesystem::path& path) override;
  shell::ErrorScreen& error_screen() override { return system_.error_screen(); }

  void SetExclusive(bool exclusive) override;
  std::string DecimalPoint() const override;
  void SetDecimalPoint(const std::string& point) override;
  void SetThousandsSeparator(const std::string& separator) override;
  void CloseAllTables() override;

 private:
  shell::System& system_;
};

}  // namespace startup

#endif  // STARTUP_SYSTEM_HOST_H_
