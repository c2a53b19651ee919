/*
 * Builds an option tree in which each node owns its children, and keeps a map of raw pointers by
 * key so that a parent is found without walking the tree.
 */
#include "platform/ui/option_tree.h"

namespace ui {

namespace {

// Depth first, a node before its children, so the first match is the topmost one on a fully opened
// tree.
const OptionNode* FindIn(const std::vector<std::unique_ptr<OptionNode>>& nodes, std::string_view key) {
  for (const auto& n : nodes) {
    if (n->key == key) return n.get();
    if (const OptionNode* found = FindIn(n->children, key)) return found;
  }
  return nullptr;
}

}  // namespace

bool OptionTree::Add(std::string_view key, std::string_view caption, int image,
                     int expanded_image, bool submenu, std::string_view parent_key) {
  OptionNode* parent = nullptr;
  if (!parent_key.empty()) {
    auto it = last_.find(parent_key);
    if (it == last_.end()) return false;
    parent = it->second;
  }
  auto node = std::make_unique<OptionNode>();
  node->key = std::string(key);
  node->caption = std::string(caption);
  node->image = image;
  node->expanded_image = expanded_image;
  node->submenu = submenu;
  node->parent = parent;
  // A repeated key overwrites its entry, so later children go under the newest node. The pointer
  // is taken before the move below empties `node`.
  last_[node->key] = node.get();
  (parent != nullptr ? parent->children : top_).push_back(std::move(node));
  ++size_;
  return true;
}

const OptionNode* OptionTree::Find(std::string_view key) const { return FindIn(top_, key); }

void OptionTree::Clear() {
  last_.clear();
  top_.clear();
  size_ = 0;
}

}  // namespace ui
