/*
 * Holds the pads and popups as plain data and rebuilds the whole Qt menu bar from them after each
 * change. Pads refer to popups by name, and the name is looked up during the build, so the two can
 * be defined in either order. A choice in the bar leads back through Impl::Choose, which finds the
 * action in the data by popup name and bar number. PopUp shows the same data in a temporary menu
 * and ends in the same lookup.
 */
#include "platform/ui/menu_bar.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>
#include <cctype>
#include <map>

#include "platform/runtime/text.h"
#include "platform/ui/event_loops.h"
#include "platform/ui/qt_convert.h"
#include "platform/ui/screen.h"
#include "platform/ui/screen_internal.h"

namespace ui {

namespace {

// Map keys and pad comparisons go through this form, so " file " and "FILE" name the same thing.
std::string Key(std::string_view name) { return runtime::ToUpperAscii(runtime::Trim(name)); }

// The slot is found by name at run time; a focus widget without such a slot is left as it is.
void SendToFocus(const char* slot) {
  if (QWidget* w = QApplication::focusWidget()) QMetaObject::invokeMethod(w, slot);
}

}  // namespace

// Marks just the first match, in either letter case; a key that is not in the prompt marks
// nothing. A literal '&' is doubled so that Qt shows it: "A&B" with key 'b' gives "A&&&B", a
// doubled '&' and then the mark before B.
std::string MarkAccessKey(std::string_view prompt, char access_key) {
  std::string out;
  bool marked = access_key == 0;
  for (char c : prompt) {
    // The casts matter for UTF-8 prompts: toupper is undefined for the negative values that a
    // plain char can hold.
    if (!marked && std::toupper(static_cast<unsigned char>(c)) ==
                       std::toupper(static_cast<unsigned char>(access_key))) {
      out += '&';
      marked = true;
    }
    out += c;
    if (c == '&') out += '&';
  }
  return out;
}

struct MenuBar::Impl {
  Impl(Screen& screen, EventLoops* loops) : screen(screen), loops(loops) {}

  Screen& screen;
  EventLoops* loops;
  std::vector<PadSpec> pads;
  std::map<std::string, std::vector<BarSpec>> popups;  // key: upper-case name
  std::vector<QPointer<QObject>> built;  // menus, actions and shortcuts of the last Build

  QMenuBar* bar() { return screen.impl().window.menuBar(); }

  // Puts the model on the screen again, from scratch.
  void Build() {
    QMenuBar* mb = bar();
    mb->clear();
    // Clearing the bar only detaches its actions, so the objects are deleted here. A menu takes
    // its own bar actions with it, which is why those are not listed in `built`.
    for (const QPointer<QObject>& o : built) delete o.data();  // null once gone
    built.clear();
    for (const PadSpec& pad : pads) {
      const QString prompt = ToQString(MarkAccessKey(pad.prompt, pad.access_key));
      auto it = popups.find(Key(pad.popup));
      // A pad without a defined popup becomes a plain entry with no effect. Defining the popup
      // later rebuilds the bar and gives the pad its menu.
      if (pad.popup.empty() || it == popups.end()) {
        QAction* a = mb->addAction(prompt);
        built.push_back(a);
        continue;
      }
      auto* menu = new QMenu(prompt, mb);
      built.push_back(menu);
      const std::string popup_key = it->first;
      for (const BarSpec& b : it->second) {
        if (b.separator) {
          menu->addSeparator();
          continue;
        }
        QAction* a = menu->addAction(ToQString(MarkAccessKey(b.prompt, b.access_key)));
        const int number = b.number;
        // Captures the key and number, not the action, so the choice runs whatever the data holds
        // at that moment.
        QObject::connect(a, &QAction::triggered, a, [this, popup_key, number] {
          if (loops == nullptr) {
            Choose(popup_key, number);
            return;
          }
          loops->RunGuarded([&] { Choose(popup_key, number); });
        });
      }
      QAction* pad_action = mb->addMenu(menu);
      if (!pad.shortcut.empty()) {
        // The shortcut belongs to the window, so clearing the bar does not remove it. It has to be
        // in `built`, or each rebuild would add another one for the same keys.
        auto* sc = new QShortcut(QKeySequence(ToQString(pad.shortcut)), &screen.impl().window);
        built.push_back(sc);
        QObject::connect(sc, &QShortcut::activated, mb,
                         [mb, pad_action] { mb->setActiveAction(pad_action); });
      }
    }
  }

  // True means that the bar exists, even if it has no action to run. Separators never match,
  // whatever their number.
  bool Choose(const std::string& popup, int number) {
    auto it = popups.find(Key(popup));
    if (it == popups.end()) return false;
    for (const BarSpec& b : it->second) {
      if (!b.separator && b.number == number) {
        // A copy: the action may redefine the menu.
        const std::function<void()> action = b.action;
        if (action) action();
        return true;
      }
    }
    return false;
  }
};

MenuBar::MenuBar(Screen& screen, EventLoops* loops)
    : impl_(std::make_unique<Impl>(screen, loops)) {}

MenuBar::~MenuBar() = default;

void MenuBar::DefinePopup(std::string_view name, std::vector<BarSpec> bars) {
  impl_->popups[Key(name)] = std::move(bars);
  impl_->Build();
}

void MenuBar::DefinePad(const PadSpec& pad) {
  for (PadSpec& p : impl_->pads) {
    if (runtime::EqualsNoCase(runtime::Trim(p.name), runtime::Trim(pad.name))) {
      p = pad;
      impl_->Build();
      return;
    }
  }
  impl_->pads.push_back(pad);
  impl_->Build();
}

bool MenuBar::RemovePad(std::string_view name) {
  const size_t before = impl_->pads.size();
  // Names are compared in normalised form; when nothing matches, the bar is not rebuilt.
  std::erase_if(impl_->pads, [name](const PadSpec& p) { return Key(p.name) == Key(name); });
  if (impl_->pads.size() == before) return false;
  impl_->Build();
  return true;
}

void MenuBar::RemoveAllPads() {
  // The popups stay defined, so PopUp and Choose still find them and a later pad can open them.
  impl_->pads.clear();
  impl_->Build();
}

void MenuBar::RestoreDefault() {
  Screen& screen = impl_->screen;
  // Written straight into the data instead of through DefinePopup and DefinePad, so that one Build
  // at the end is enough. Popups with other names are kept.
  impl_->popups[Key("_msm_file")] = {
      BarSpec{1, "Exit", 'x', [&screen] { screen.RequestClose(); }, false}};
  impl_->popups[Key("_msm_edit")] = {
      BarSpec{1, "Cut", 't', [] { SendToFocus("cut"); }, false},
      BarSpec{2, "Copy", 'C', [] { SendToFocus("copy"); }, false},
      BarSpec{3, "Paste", 'P', [] { SendToFocus("paste"); }, false}};
  impl_->pads = {PadSpec{"_MSM_FILE", "File", 'F', "", "_msm_file"},
                 PadSpec{"_MSM_EDIT", "Edit", 'E', "", "_msm_edit"}};
  impl_->Build();
}

size_t MenuBar::pad_count() const { return impl_->pads.size(); }

std::optional<std::string> MenuBar::PadAt(int position) const {
  // Positions count from 1: position 2 reads pads[1], while 0 or a position past the end gives
  // nothing.
  if (position < 1 || static_cast<size_t>(position) > impl_->pads.size()) return std::nullopt;
  return runtime::ToUpperAscii(impl_->pads[static_cast<size_t>(position) - 1].name);
}

bool MenuBar::HasPad(std::string_view name) const {
  for (const PadSpec& p : impl_->pads) {
    if (Key(p.name) == Key(name)) return true;
  }
  return false;
}

std::vector<std::string> MenuBar::BarPrompts(std::string_view popup) const {
  std::vector<std::string> prompts;
  auto it = impl_->popups.find(Key(popup));
  if (it == impl_->popups.end()) return prompts;
  // A separator keeps its place as an empty string, so the indexes match the order of the bars.
  for (const BarSpec& b : it->second) prompts.push_back(b.separator ? std::string() : b.prompt);
  return prompts;
}

bool MenuBar::Choose(std::string_view popup, int number) {
  return impl_->Choose(std::string(popup), number);
}

int MenuBar::PopUp(std::string_view popup) {
  auto it = impl_->popups.find(Key(popup));
  if (it == impl_->popups.end()) return 0;
  QMenu menu(&impl_->screen.impl().window);
  for (const BarSpec& b : it->second) {
    if (b.separator) {
      menu.addSeparator();
      continue;
    }
    menu.addAction(ToQString(MarkAccessKey(b.prompt, b.access_key)))->setData(b.number);
  }
  // Blocks in a nested event loop until the menu closes. Choose then looks the popup up again, so
  // `it` is not used after this point.
  QAction* chosen = menu.exec(QCursor::pos());
  if (chosen == nullptr) return 0;
  const int number = chosen->data().toInt();
  // The action runs directly here, not through RunGuarded as for a choice from the bar.
  Choose(popup, number);
  return number;
}

}  // namespace ui
