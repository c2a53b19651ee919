/*
 * Keeps the character windows by name, each as a model paired with its Qt view, and keeps the
 * shared window stack in step. A call looks up the entry, changes the model and then has the view
 * repaint or rebuild its controls. Windows refer to their enclosing window by name, so the outer
 * one must be defined first, and releasing it releases the inner ones before it. Text lines go to
 * whichever window is on top of the stack.
 */
#include "platform/ui/char_windows.h"

#include <cmath>
#include <vector>

#include "platform/runtime/text.h"
#include "platform/ui/char_window_view.h"
#include "platform/ui/font_metrics.h"
#include "platform/ui/qt_convert.h"
#include "platform/ui/screen.h"
#include "platform/ui/screen_internal.h"
#include "platform/ui/window_stack.h"

namespace ui {

// The view keeps a reference to the model, so an entry must stay at one address. The map therefore
// holds it by pointer.
struct CharWindows::Entry {
  Entry(std::string name, const CharWindowSpec& spec) : model(std::move(name), spec) {}
  CharWindow model;
  CharWindowView* view = nullptr;  // owned by the Qt parent; released by Release
};

namespace {

std::string Key(std::string_view name) { return runtime::ToUpperAscii(name); }

int Round(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

CharWindows::CharWindows(Screen& screen, WindowStack& stack) : screen_(screen), stack_(stack) {}

CharWindows::~CharWindows() { ReleaseAll(); }

CharWindows::Entry* CharWindows::FindEntry(std::string_view name) const {
  auto it = entries_.find(Key(name));
  return it == entries_.end() ? nullptr : it->second.get();
}

bool CharWindows::Define(std::string_view name, const CharWindowSpec& spec) {
  // All checks come before the first change, so a refused definition leaves an existing window
  // untouched.
  if (runtime::Trim(name).empty()) return false;
  Entry* parent = nullptr;
  if (!spec.in.empty()) {
    parent = FindEntry(spec.in);
    if (parent == nullptr || runtime::EqualsNoCase(spec.in, name)) return false;
  }
  QWidget* host = parent != nullptr ? parent->view->client() : screen_.impl().client;
  Entry* e = FindEntry(name);
  if (e == nullptr) {
    auto owned = std::make_unique<Entry>(std::string(name), spec);
    e = owned.get();
    entries_[Key(name)] = std::move(owned);
    // A new window starts hidden and is not put on the stack here; Activate does both.
    e->view = new CharWindowView(e->model, host);
    e->view->hide();
  } else {
    e->model.Redefine(spec);
    if (e->view->parentWidget() != host) {
      e->view->setParent(host);
      // setParent hides a widget, so the shown state has to be restored from the model.
      e->view->setVisible(e->model.shown());
    }
    // Redefine emptied the model's fields and buttons, so the widgets made for them must go too.
    e->view->SyncControls();
  }
  Place(*e);
  return true;
}

// Position is measured in the enclosing font, size in the window's own. With an outer character
// width of 8 and an own width of 6, col 2 gives x 16 and cols 10 gives a width of 60.
void CharWindows::Place(Entry& e) {
  const CharWindowSpec& spec = e.model.spec();
  FontMeasures outer = screen_.measures();
  if (!spec.in.empty()) {
    if (const Entry* parent = FindEntry(spec.in)) outer = Measure(parent->model.spec().font);
  }
  const FontMeasures own = Measure(spec.font);
  e.view->Place(Round(spec.col * outer.average_char_width), Round(spec.row * outer.char_height),
                Round(spec.cols * own.average_char_width), Round(spec.rows * own.char_height));
}

bool CharWindows::Activate(std::string_view name, bool show) {
  Entry* e = FindEntry(name);
  if (e == nullptr) return false;
  if (show) {
    // Must be worked out before the shown flag and the stack change below, or it would be true
    // every time.
    const bool in_front = e->model.shown() && stack_.Top() == e->model.name();
    e->model.set_shown(true);
    e->view->show();
    RaiseOnDisplay(e->view);
    // Painted now: the work that follows may not run the event loop. One
    // already in front is as it was.
    if (!in_front) e->view->repaint();
  }
  // Comes after show(), because Desktop's handler for a new top window ignores one that is not
  // visible.
  stack_.Raise(e->model.name());
  return true;
}

bool CharWindows::WriteLine(std::string_view utf8) {
  // The stack also holds forms; with a form on top no entry is found and the line is refused.
  Entry* e = FindEntry(stack_.Top());
  if (e == nullptr) return false;
  e->model.WriteLine(utf8);
  // A progress line is seen before the work it announces starts.
  e->view->client()->repaint();
  return true;
}

bool CharWindows::Clear(std::string_view name) {
  Entry* e = FindEntry(name);
  if (e == nullptr) return false;
  e->model.Clear();
  e->view->SyncControls();
  e->view->client()->update();
  return true;
}

bool CharWindows::Draw(std::string_view name, const Figure& figure) {
  Entry* e = FindEntry(name);
  if (e == nullptr) return false;
  e->model.AddFigure(figure);
  e->view->client()->update();
  return true;
}

bool CharWindows::Say(std::string_view name, TextItem text) {
  Entry* e = FindEntry(name);
  if (e == nullptr) return false;
  e->model.AddText(std::move(text));
  e->view->client()->update();
  return true;
}

bool CharWindows::AddField(std::string_view name, const FieldItem& field) {
  Entry* e = FindEntry(name);
  if (e == nullptr) return false;
  e->model.AddField(field);
  // Rebuilds all controls of the window, so text already typed into its fields is lost; Read fills
  // them afterwards.
  e->view->SyncControls();
  return true;
}

bool CharWindows::AddButtons(std::string_view name, ButtonsItem buttons) {
  Entry* e = FindEntry(name);
  if (e == nullptr) return false;
  e->model.AddButtons(std::move(buttons));
  e->view->SyncControls();
  return true;
}

runtime::ReadResult CharWindows::Read(std::string_view name, const std::vector<std::string>& fields) {
  Entry* e = FindEntry(name);
  if (e == nullptr) return runtime::ReadResult{0, fields};
  return e->view->Read(fields);
}

bool CharWindows::Exists(std::string_view name) const { return FindEntry(name) != nullptr; }

const CharWindow* CharWindows::Find(std::string_view name) const {
  const Entry* e = FindEntry(name);
  return e == nullptr ? nullptr : &e->model;
}

bool CharWindows::Release(std::string_view name) {
  Entry* e = FindEntry(name);
  if (e == nullptr) return false;
  // Keys are collected first, because each nested Release erases from the map and would upset the
  // loop over it. Windows further in are reached by the recursion.
  std::vector<std::string> inner;
  for (const auto& [key, other] : entries_) {
    if (!other->model.spec().in.empty() && runtime::EqualsNoCase(other->model.spec().in, name)) {
      inner.push_back(key);
    }
  }
  for (const std::string& key : inner) Release(key);
  stack_.Remove(e->model.name());
  // Hidden at once, deleted once control is back in the event loop: the
  // release may come from inside one of the view's own events.
  e->view->hide();
  e->view->deleteLater();
  // Destroys the model while the view still waits for deletion; the view is hidden by now and no
  // longer paints from it. Key makes a copy of the name, which ReleaseAll passes as a view of the
  // map's own key.
  entries_.erase(Key(name));
  return true;
}

void CharWindows::ReleaseAll() {
  while (!entries_.empty()) Release(entries_.begin()->first);
}

// Undoes the title offset that the view's Place applied. Visibility is judged up to the screen's
// client only, so it can be true while the screen itself is hidden.
CharWindows::Pixels CharWindows::PixelsOf(std::string_view name) const {
  const Entry* e = FindEntry(name);
  if (e == nullptr) return {};
  const int th = e->view->title_height();
  return Pixels{e->view->x(), e->view->y() + th, e->view->width(), e->view->height() - th,
                e->view->isVisibleTo(screen_.impl().client)};
}

}  // namespace ui
