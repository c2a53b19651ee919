// Reads one tag of a .cdx image in key order.
//
// After SeekToFirst() or Seek(), Valid() is true when the cursor stands on
// an entry; Next() moves to the following one. When the walk ends or finds
// damage, Valid() is false and status() tells which: check it after the
// loop. Damage found: bad page pointers, a tree deeper than cdx::kMaxDepth,
// a sibling chain longer than the file (a cycle), keys beyond the page and
// keys out of order.
#ifndef PLATFORM_XBASE_CDX_TAG_CURSOR_H_
#define PLATFORM_XBASE_CDX_TAG_CURSOR_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/xbase/cdx_page.h"
#include "platform/xbase/status.h"

namespace xbase {

class CdxTagCursor {
 public:
  // `image` must outlive the cursor.
  CdxTagCursor(const CdxImage* image, uint32_t root, uint32_t key_length, uint8_t fill);

  bool Valid() const { return valid_; }
  void SeekToFirst();
  // The first entry whose key is >= `key` (compared over the key length,
  // `key` padded with the fill byte).
  void Seek(std::string_view key);
  // REQUIRES: Valid().
  void Next();
  // REQUIRES: Valid(). The view lives until the cursor moves.
  std::string_view key() const { return leaf_.key(index_, key_length_); }
  uint32_t recno() const { return leaf_.recnos[index_]; }

  // The entries from the current one to the end of its leaf, every one
  // checked for order: `count` keys of the key length one after the other
  // at `keys`, their record numbers at `recnos`. REQUIRES: Valid(). The
  // pointers live until the cursor moves.
  struct Run {
    const char* keys;
    const uint32_t* recnos;
    size_t count;
  };
  Run RestOfLeaf();
  // Moves to the first entry of the next leaf that has one.
  void NextLeaf();
  const Status& status() const { return status_; }

 private:
  void Descend(const std::string* target);
  bool LoadLeaf(uint32_t offset);
  void Fail(Status s);
  void CheckOrder();

  const CdxImage* image_;
  uint32_t root_;
  uint32_t key_length_;
  uint8_t fill_;
  bool valid_ = false;
  Status status_;
  uint32_t leaf_offset_ = 0;
  uint32_t right_ = 0;
  CdxLeafKeys leaf_;
  size_t index_ = 0;
  uint32_t leaves_visited_ = 0;
  bool have_last_ = false;
  std::string last_key_;
  uint32_t last_recno_ = 0;
};

}  // namespace xbase

#endif  // PLATFORM_XBASE_CDX_TAG_CURSOR_H_
