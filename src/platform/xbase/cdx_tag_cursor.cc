/*
 * Walks a tag by going down from the root to one leaf and then following right-sibling links, with
 * one decoded leaf held at a time. Descend() starts each walk and resets its state, LoadLeaf()
 * replaces the held leaf, and CheckOrder() compares each entry reached with the last one recorded.
 * Any failure goes through Fail(), which ends the walk and keeps the reason, while a normal end
 * leaves the status OK.
 */
#include "platform/xbase/cdx_tag_cursor.h"

#include <cstring>
#include <vector>

#include "platform/xbase/cdx_format.h"

namespace xbase {

CdxTagCursor::CdxTagCursor(const CdxImage* image, uint32_t root, uint32_t key_length, uint8_t fill)
    : image_(image), root_(root), key_length_(key_length), fill_(fill) {}

void CdxTagCursor::Fail(Status s) {
  valid_ = false;
  status_ = std::move(s);
}

void CdxTagCursor::SeekToFirst() { Descend(nullptr); }

// Cuts or pads the key to the key length, so "AB" with length 5 and a space as fill becomes "AB"
// and three spaces. Descend() only finds the leaf; the loop then skips the smaller keys in it, and
// runs to the end of the tag if every key is smaller.
void CdxTagCursor::Seek(std::string_view key) {
  std::string target(key.substr(0, key_length_));
  target.resize(key_length_, static_cast<char>(fill_));
  Descend(&target);
  if (!valid_) return;
  while (valid_ && std::memcmp(this->key().data(), target.data(), key_length_) < 0) Next();
}

// A null target takes the first child at each level. Otherwise it takes the first child whose last
// key is not below the target, which also finds the earliest of equal keys that span several
// leaves.
void CdxTagCursor::Descend(const std::string* target) {
  status_ = Status::OK();
  valid_ = false;
  // The new position may lie before the old one, so the order check must not compare across the
  // jump.
  have_last_ = false;
  leaves_visited_ = 0;
  uint32_t offset = root_;
  std::vector<CdxInteriorEntry> entries;
  for (int depth = 0;; ++depth) {
    if (depth > cdx::kMaxDepth) return Fail(image_->Corrupt(offset, "tree deeper than the limit"));
    Result<const uint8_t*> page = image_->Page(offset, "tree node");
    if (!page.ok()) return Fail(page.status());
    CdxNodeHeader h = ReadNodeHeader(*page);
    if (h.leaf()) break;
    Status s = DecodeInterior(*image_, offset, *page, key_length_, &entries);
    if (!s.ok()) return Fail(s);
    size_t pick = 0;
    if (target != nullptr) {
      // A target above every separator goes to the last child.
      pick = entries.size() - 1;
      for (size_t i = 0; i < entries.size(); ++i) {
        if (std::memcmp(entries[i].key.data(), target->data(), key_length_) >= 0) {
          pick = i;
          break;
        }
      }
    }
    offset = entries[pick].child;
  }
  if (!LoadLeaf(offset)) return;
  // An empty leaf (an empty tag) or a leaf walked past: move right.
  index_ = 0;
  valid_ = true;
  if (leaf_.size() == 0) {
    index_ = 0;
    leaf_.recnos.clear();
    valid_ = false;
    // Follow siblings until a leaf with keys (only empty tags end here).
    while (right_ != cdx::kNone) {
      if (!LoadLeaf(right_)) return;
      if (leaf_.size() > 0) {
        valid_ = true;
        break;
      }
    }
    if (!valid_) return;
  }
  CheckOrder();
}

bool CdxTagCursor::LoadLeaf(uint32_t offset) {
  // A chain without a cycle cannot hold more leaves than the image has pages, so passing that
  // count proves a loop.
  if (++leaves_visited_ > image_->page_count()) {
    Fail(image_->Corrupt(offset, "cycle in the sibling chain"));
    return false;
  }
  Result<const uint8_t*> page = image_->Page(offset, "leaf");
  if (!page.ok()) {
    Fail(page.status());
    return false;
  }
  CdxNodeHeader h = ReadNodeHeader(*page);
  if (!h.leaf()) {
    Fail(image_->Corrupt(offset, "sibling is not a leaf"));
    return false;
  }
  Status s = DecodeLeaf(*image_, offset, *page, key_length_, fill_, &leaf_);
  if (!s.ok()) {
    Fail(s);
    return false;
  }
  leaf_offset_ = offset;
  right_ = h.right;
  index_ = 0;
  return true;
}

void CdxTagCursor::Next() {
  if (++index_ < leaf_.size()) return CheckOrder();
  while (true) {
    // The normal end: only valid_ changes, and status_ stays OK.
    if (right_ == cdx::kNone) {
      valid_ = false;
      return;
    }
    if (!LoadLeaf(right_)) return;
    if (leaf_.size() > 0) break;
  }
  CheckOrder();
}

CdxTagCursor::Run CdxTagCursor::RestOfLeaf() {
  // The current entry was checked on arrival; the rest against each other.
  const size_t n = leaf_.size();
  const uint8_t* k = leaf_.keys.data();
  for (size_t i = index_ + 1; i < n; ++i) {
    const int c = std::memcmp(k + (i - 1) * key_length_, k + i * key_length_, key_length_);
    if (c > 0 || (c == 0 && leaf_.recnos[i - 1] >= leaf_.recnos[i])) {
      Fail(image_->Corrupt(leaf_offset_, "keys out of order"));
      return {nullptr, nullptr, 0};
    }
  }
  // Records the leaf's last entry as seen, so the next leaf's first entry is checked against it.
  // After this call go on with NextLeaf(): Next() would compare a later entry of this same leaf
  // with its last one and report damage.
  last_key_.assign(reinterpret_cast<const char*>(k) + (n - 1) * key_length_, key_length_);
  last_recno_ = leaf_.recnos[n - 1];
  return {reinterpret_cast<const char*>(k) + index_ * key_length_, leaf_.recnos.data() + index_, n - index_};
}

void CdxTagCursor::NextLeaf() {
  if (!valid_) return;
  // Standing on the last entry makes Next() load the following leaf.
  index_ = leaf_.size() - 1;
  Next();
}

void CdxTagCursor::CheckOrder() {
  std::string_view k = key();
  if (have_last_) {
    int c = std::memcmp(last_key_.data(), k.data(), key_length_);
    // Equal keys are allowed only with rising record numbers.
    if (c > 0 || (c == 0 && last_recno_ >= recno())) {
      return Fail(image_->Corrupt(leaf_offset_, "keys out of order"));
    }
  }
  have_last_ = true;
  last_key_.assign(k);
  last_recno_ = recno();
}

}  // namespace xbase
