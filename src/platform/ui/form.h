// A form: a window of its own over the screen, with members placed in
// pixels (labels, command buttons, list boxes) reached by member name.
// Forms are made, found and released through Forms; a Form& stays valid
// until it is released and control is back in an event loop.
//
// While one of the form's handlers runs, the form is busy: it takes no
// input, and a request to close it waits until the handler has returned.
#ifndef PLATFORM_UI_FORM_H_
#define PLATFORM_UI_FORM_H_

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/look.h"
#include "platform/ui/option_tree.h"

namespace ui {

class Forms;

// Position and size in pixels. A width or height of 0 takes the toolkit's
// default for the member.
struct PixelRect {
  int top = 0;
  int left = 0;
  int width = 0;
  int height = 0;
};

enum class TreeMove { kUp, kDown, kRight, kLeft };

// How a tree member lays out its options, in pixels; 0 keeps the
// toolkit's own value.
struct TreeLayout {
  int title_height = 0;         // the title row
  int option_height = 0;        // every option's row
  int x_margin = 0;             // left and right of the options
  int y_margin = 0;             // below the last option
  int first_option_offset = 0;  // between the title and the first option
  int option_offset = 0;        // indentation of each level of sub-menus
  int text_displacement = 0;    // from the start of an option's image to its text
  ColourPair colours;           // text over background
};

class Form {
 public:
  using Handler = std::function<void()>;
  // Gets a key code (key_codes.h); returns true when it used the key.
  using KeyHandler = std::function<bool(int code)>;
  using OptionHandler = std::function<void(const std::string& key)>;

  ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& name() const { return name_; }
  bool released() const { return released_; }

  void set_caption(const std::string& utf8);
  std::string caption() const;
  // Size of the client area in pixels; position relative to the screen.
  void set_size(int width, int height);
  // Keeps the form at its present size: the operator cannot resize it.
  void FixSize();
  void set_position(int left, int top);
  // Centres the form over the screen.
  void Centre();
  PixelRect geometry() const;
  // The form's background colour.
  Rgb background() const;

  // Members. A name already in use is refused (false).
  bool AddLabel(std::string_view member, PixelRect at, const std::string& text, const FontSpec* font = nullptr);
  // Enter or Space on a button that has the keyboard presses it.
  bool AddButton(std::string_view member, PixelRect at, const std::string& caption, Handler on_click);
  bool AddListBox(std::string_view member, PixelRect at);
  // A tree view of options. Enter or a double click on an option that is
  // no sub-menu runs `on_selected` with its key (a sub-menu opens or
  // closes instead); any key that the tree does not use for moving goes
  // to `on_key` (Escape among them).
  bool AddTree(std::string_view member, PixelRect at, OptionHandler on_selected, KeyHandler on_key);
  // The tree's options, to fill; nullptr for no such tree. Changes show
  // after LoadTree.
  OptionTree* Tree(std::string_view member);
  bool LoadTree(std::string_view member);
  bool SetTreeFont(std::string_view member, const FontSpec& font);
  bool SetTreeRowHeight(std::string_view member, int pixels);
  bool SetTreeLayout(std::string_view member, const TreeLayout& layout);
  // Repaints the tree.
  bool RefreshTree(std::string_view member);
  // Moves the current option as the arrow keys do: up, down, open (right),
  // close or go to the enclosing sub-menu (left).
  bool MoveInTree(std::string_view member, TreeMove move);
  // The key of the current option, "" when there is none.
  std::string CurrentOption(std::string_view member) const;
  // Chooses the current option as Enter does; false when there is none.
  bool ChooseInTree(std::string_view member);

  bool HasMember(std::string_view member) const;
  bool SetGeometry(std::string_view member, PixelRect at);

  // Caption of a button, text of a label. False for no such member.
  bool SetText(std::string_view member, const std::string& utf8);
  std::string Text(std::string_view member) const;
  bool SetEnabled(std::string_view member, bool enabled);
  bool Enabled(std::string_view member) const;
  // Gives the member the keyboard; false for no such member.
  bool Focus(std::string_view member);
  // The member that has the keyboard, "" for none (upper case).
  std::string FocusMember() const;

  // Adds a row at the end of a list box (and, in an unattended run, writes
  // it to standard output). False for no such list.
  bool AddRow(std::string_view list, const std::string& utf8);
  std::vector<std::string> Rows(std::string_view list) const;

  // Runs a button's click handler as a press of the button would; false
  // when the button does not exist or is disabled.
  bool Click(std::string_view button);

  // With key preview the form's key handler sees every key before its
  // members; without it, only the keys that no member used.
  void set_key_preview(bool preview);
  void set_key_handler(KeyHandler handler);
  // Runs on a close request (the close box) instead of releasing the form.
  void set_close_handler(Handler handler);
  // Runs once when the form is released, by whatever means.
  void set_destroy_handler(Handler handler);
  // Runs after every change of the form's size.
  void set_resize_handler(Handler handler);
  // Runs whenever the form becomes the active window of the desktop.
  void set_activate_handler(Handler handler);

  void Show();
  bool visible() const;
  // As if the operator pressed the close box; runs at once, or after the
  // running handler returns when the form is busy.
  void RequestClose();
  bool busy() const;

  // Renders the form into a PNG file.
  bool SaveImage(const std::string& path) const;

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  friend class Forms;
  Form(Forms& forms, std::string name, bool unattended);

  Forms& forms_;
  std::string name_;
  bool released_ = false;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ui

#endif  // PLATFORM_UI_FORM_H_
