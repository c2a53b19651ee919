#include "platform/ui/application.h"

#include <QApplication>

#include "platform/ui/qt_convert.h"

namespace ui {

struct Application::Impl {
  Impl(int& argc, char** argv) : app(argc, argv) {}
  QApplication app;
};

Application::Application(int argc, char** argv, bool unattended) : unattended_(unattended) {
  for (int i = 0; i < argc; ++i) args_.emplace_back(argv[i]);
  if (args_.empty()) args_.emplace_back("menu");
  if (unattended) {
    // Qt reads its platform from its own command-line argument, which
    // comes before anything else in the environment.
    args_.insert(args_.begin() + 1, {"-platform", "offscreen"});
  }
  for (std::string& a : args_) argv_.push_back(a.data());
  argv_.push_back(nullptr);
  argc_ = static_cast<int>(args_.size());
  impl_ = std::make_unique<Impl>(argc_, argv_.data());
}

Application::~Application() = default;

std::string Application::platform() const { return ToUtf8(QGuiApplication::platformName()); }

}  // namespace ui
