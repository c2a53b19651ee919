// TZTViewc: the main window's wrapper of the tree-view control, a tree
// member of a form. It shows titled, nested options with images, and
// reports the chosen option's key (OptionSelected) and the codes of the
// keys pressed in it (KeyPressed).
//
// The layout values are set as properties, then applied by ApplyLayout():
//   heighttitle 25  heightoption 25  ymargin 5  xmargin 10
//   offsetfirstoption 10  offsetoption 30  textdisplacement 20
// (the main window's values; pixels).
#ifndef SHELL_TZ_TVIEWC_H_
#define SHELL_TZ_TVIEWC_H_

#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/form.h"

namespace shell {

class TzTViewc {
 public:
  struct Layout {
    ui::PixelRect place;
    ui::Rgb back_colour;
    ui::Rgb fore_colour = ui::colour::kBlack;
    int heighttitle = 25;
    int heightoption = 25;
    int ymargin = 5;
    int xmargin = 10;
    int offsetfirstoption = 10;
    int offsetoption = 30;
    int textdisplacement = 20;
  };

  // Adds the tree member `member` to `form`. `option_selected` gets the
  // chosen option's key, `key_pressed` the code of a key the tree does not
  // use itself (it answers whether it used it).
  TzTViewc(ui::Form& form, std::string_view member,
           std::function<void(const std::string&)> option_selected,
           std::function<bool(int)> key_pressed);
  TzTViewc(const TzTViewc&) = delete;
  TzTViewc& operator=(const TzTViewc&) = delete;

  Layout& layout() { return layout_; }
  void ApplyLayout();

  // Captions are UTF-8; keys raw text.
  void SetTitle(const std::string& caption);
  // An empty parent key adds a top-level option; any other names a node
  // added earlier (false, and nothing added, when there is none).
  bool AddNode(const std::string& key, const std::string& caption, int image,
               int expanded_image, bool submenu, const std::string& parent_key);
  // Shows the nodes added so far.
  void Load();
  void Refresh();
  void SetFont(const std::string& name, double points);
  void ArrowUp();
  void ArrowDown();
  void ArrowRight();
  void ArrowLeft();

  const std::string& member() const { return member_; }

 private:
  ui::Form& form_;
  std::string member_;
  Layout layout_;
};

}  // namespace shell

#endif  // SHELL_TZ_TVIEWC_H_
