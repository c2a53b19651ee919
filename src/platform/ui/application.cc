#include "platform/ui/application.h"

#include <QApplication>
#include <QKeyEvent>
#include <stdlib.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/ui/key_input.h"
#include "platform/ui/qt_convert.h"
#include "platform/ui/qt_keys_internal.h"

namespace ui {

namespace {

// Hands the key presses that no widget used to the type-ahead buffer. The
// toolkit lets a key press climb from the focus widget to its parents until
// one accepts it; only after the whole climb is it known that none did.
class MenuApplication : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !receiver->isWidgetType() ||
        std::find(delivering_.begin(), delivering_.end(), event) != delivering_.end()) {
      return QApplication::notify(receiver, event);
    }
    delivering_.push_back(event);
    const bool result = QApplication::notify(receiver, event);
    delivering_.pop_back();
    if (!event->isAccepted()) KeyInput::NoteUnusedKey(KeyCodeOf(*static_cast<QKeyEvent*>(event)));
    return result;
  }

 private:
  std::vector<const QEvent*> delivering_;
};

}  // namespace

struct Application::Impl {
  Impl(int& argc, char** argv) : app(argc, argv) {}
  MenuApplication app;
};

Application::Application(int argc, char** argv, bool unattended) : unattended_(unattended) {
  if (::getenv("XDG_RUNTIME_DIR") == nullptr) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "menu-runtime-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) != nullptr && ::setenv("XDG_RUNTIME_DIR", tmpl.c_str(), 1) == 0) {
      runtime_dir_ = tmpl;
    }
  }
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
  // Qt sets the locale from the environment; numbers in tables and key
  // texts are read and written with strtod and printf, which follow it.
  std::setlocale(LC_NUMERIC, "C");
}

Application::~Application() {
  impl_.reset();
  if (!runtime_dir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(runtime_dir_, ec);
    ::unsetenv("XDG_RUNTIME_DIR");
  }
}

std::string Application::platform() const { return ToUtf8(QGuiApplication::platformName()); }

}  // namespace ui
