// The options of a tree view as plain data: nodes with a key, a caption,
// two image numbers and a sub-menu flag, under a title. No Qt here; the
// window layer shows it (OptionTreeModel) in a form's tree member.
#ifndef PLATFORM_UI_OPTION_TREE_H_
#define PLATFORM_UI_OPTION_TREE_H_

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// The image numbers of an option: the tree control's pictures.
constexpr int kImageTable = 0;
constexpr int kImageReport = 1;
constexpr int kImageProgram = 2;
constexpr int kImageWindow = 3;
constexpr int kImageHelp = 4;
constexpr int kImageOpenSubMenu = 5;  // an open folder
constexpr int kImageSubMenu = 6;      // a closed folder
constexpr int kImageCommandWindow = 7;
constexpr int kImageTool = 8;  // the system's own programs
constexpr int kOptionImageCount = 9;

struct OptionNode {
  std::string key;      // the option's key, handed to the selection handler
  std::string caption;  // UTF-8
  int image = 0;
  int expanded_image = 0;
  bool submenu = false;
  OptionNode* parent = nullptr;  // nullptr at the top level
  std::vector<std::unique_ptr<OptionNode>> children;
};

class OptionTree {
 public:
  OptionTree() = default;
  OptionTree(const OptionTree&) = delete;
  OptionTree& operator=(const OptionTree&) = delete;

  void set_title(std::string utf8) { title_ = std::move(utf8); }
  const std::string& title() const { return title_; }

  // Adds a node at the end of the top level (`parent_key` empty) or of the
  // node added last with the key `parent_key` (so that a sub-menu shown in
  // two places gets its options in each). False, with nothing added, when
  // no node has that key.
  bool Add(std::string_view key, std::string_view caption, int image, int expanded_image,
           bool submenu, std::string_view parent_key);
  // The first node with that key in tree order, or nullptr.
  const OptionNode* Find(std::string_view key) const;
  const std::vector<std::unique_ptr<OptionNode>>& top() const { return top_; }
  size_t size() const { return size_; }
  void Clear();

 private:
  std::string title_;
  std::vector<std::unique_ptr<OptionNode>> top_;
  std::map<std::string, OptionNode*, std::less<>> last_;  // by key
  size_t size_ = 0;
};

}  // namespace ui

#endif  // PLATFORM_UI_OPTION_TREE_H_
