// Which window is on top: the order in which windows were last activated,
// kept here rather than in the toolkit's focus so that it is exact in every
// run, offscreen included. Names compare without regard to letter case.
#ifndef PLATFORM_UI_WINDOW_STACK_H_
#define PLATFORM_UI_WINDOW_STACK_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class WindowStack {
 public:
  // Puts `name` on top, taking it out of its old place if it had one.
  void Raise(std::string_view name);
  // Takes `name` out; the window below it (if any) is on top again.
  void Remove(std::string_view name);
  bool Contains(std::string_view name) const;
  // The name of the window on top as it was raised, or "" when none is.
  std::string Top() const;
  size_t size() const { return names_.size(); }
  // Runs after every Raise or Remove that changed the window on top.
  void set_on_top_change(std::function<void()> on_change) { on_change_ = std::move(on_change); }

 private:
  void Changed(const std::string& old_top);

  std::vector<std::string> names_;  // bottom first
  std::function<void()> on_change_;
};

}  // namespace ui

#endif  // PLATFORM_UI_WINDOW_STACK_H_
