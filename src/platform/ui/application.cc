#include "platform/ui/application.h"

#include <QApplication>
#include <QKeyEvent>
#include <stdlib.h>
#include <xcb/xcb.h>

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

QtMessageHandler g_previous_handler = nullptr;

// The offscreen platform cannot take a window's size constraints and warns
// on every change; a message box sets its own size each time it is shown.
// That one warning is dropped; everything else goes on as before.
void DropSizeHintWarning(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtWarningMsg && text == QLatin1String("This plugin does not support propagateSizeHints()")) {
    return;
  }
  if (g_previous_handler != nullptr) g_previous_handler(type, context, text);
}

}  // namespace

struct Application::Impl {
  Impl(int& argc, char** argv) : app(argc, argv) {}
  MenuApplication app;
};

bool Application::DisplayAvailable() {
  const char* named = ::getenv("QT_QPA_PLATFORM");
  std::string platform = named != nullptr ? named : "";
  // A list of platforms is tried in order; the first decides here.
  platform = platform.substr(0, platform.find(';'));
  if (!platform.empty() && platform.rfind("xcb", 0) != 0) return true;
  const char* display = ::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    // Left to the toolkit's choice, a Wayland session needs no X11 display.
    const char* wayland = ::getenv("WAYLAND_DISPLAY");
    return platform.empty() && wayland != nullptr && *wayland != '\0';
  }
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool connected = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return connected;
}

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
  if (platform() == "offscreen") g_previous_handler = qInstallMessageHandler(DropSizeHintWarning);
  // Qt sets the locale from the environment; numbers in tables and key
  // texts are read and written with strtod and printf, which follow it.
  std::setlocale(LC_NUMERIC, "C");
}

Application::~Application() {
  if (g_previous_handler != nullptr) {
    qInstallMessageHandler(g_previous_handler);
    g_previous_handler = nullptr;
  }
  impl_.reset();
  if (!runtime_dir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(runtime_dir_, ec);
    ::unsetenv("XDG_RUNTIME_DIR");
  }
}

std::string Application::platform() const { return ToUtf8(QGuiApplication::platformName()); }

}  // namespace ui
