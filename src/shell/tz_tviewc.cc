/*
 * Passes calls on to one tree of a form, which is looked up by its member name each time, so no
 * pointer to the tree is kept. The constructor adds the tree; layout values then wait in layout_
 * until ApplyLayout hands them over, and Load comes after the AddNode calls whose nodes it is to
 * show.
 */
#include "shell/tz_tviewc.h"

namespace shell {

// The form is held by reference and must outlive this object. The tree gets its real place only
// from ApplyLayout.
TzTViewc::TzTViewc(ui::Form& form, std::string_view member,
                   std::function<void(const std::string&)> option_selected,
                   std::function<bool(int)> key_pressed)
    : form_(form), member_(member) {
  form_.AddTree(member_, {}, std::move(option_selected), std::move(key_pressed));
}

// Sends all the values together; a later change through layout() has no effect until this is
// called again.
void TzTViewc::ApplyLayout() {
  form_.SetGeometry(member_, layout_.place);
  ui::TreeLayout tree;
  tree.title_height = layout_.heighttitle;
  tree.option_height = layout_.heightoption;
  tree.x_margin = layout_.xmargin;
  tree.y_margin = layout_.ymargin;
  tree.first_option_offset = layout_.offsetfirstoption;
  tree.option_offset = layout_.offsetoption;
  tree.text_displacement = layout_.textdisplacement;
  tree.colours = ui::ColourPair{layout_.fore_colour, layout_.back_colour};
  form_.SetTreeLayout(member_, tree);
}

void TzTViewc::SetTitle(const std::string& caption) { form_.Tree(member_)->set_title(caption); }

bool TzTViewc::AddNode(const std::string& key, const std::string& caption, int image,
                       int expanded_image, bool submenu, const std::string& parent_key) {
  return form_.Tree(member_)->Add(key, caption, image, expanded_image, submenu, parent_key);
}

void TzTViewc::Load() { form_.LoadTree(member_); }

void TzTViewc::Refresh() { form_.RefreshTree(member_); }

// Only name and size are given, so the other traits, such as bold, keep FontSpec's defaults.
void TzTViewc::SetFont(const std::string& name, double points) {
  ui::FontSpec font;
  font.name = name;
  font.points = points;
  form_.SetTreeFont(member_, font);
}

void TzTViewc::ArrowUp() { form_.MoveInTree(member_, ui::TreeMove::kUp); }
void TzTViewc::ArrowDown() { form_.MoveInTree(member_, ui::TreeMove::kDown); }
void TzTViewc::ArrowRight() { form_.MoveInTree(member_, ui::TreeMove::kRight); }
void TzTViewc::ArrowLeft() { form_.MoveInTree(member_, ui::TreeMove::kLeft); }

}  // namespace shell
