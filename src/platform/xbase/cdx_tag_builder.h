// Writes one tag's tree bottom-up from keys given in sorted order.
//
// Leaves are filled greedily and written as they fill, one after the other,
// linked through their sibling pointers; the interior levels follow, each
// node holding the last key and record number of its child. Character keys
// lose their trailing fill bytes and share prefixes with the previous key by
// the rule that a shared run never reaches into either key's trailing fill.
// The entry widths are the same in every leaf of the tag, from the largest
// record number it may hold. CdxTagCursor reads back exactly what was added.
#ifndef PLATFORM_XBASE_CDX_TAG_BUILDER_H_
#define PLATFORM_XBASE_CDX_TAG_BUILDER_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/cdx_format.h"

namespace xbase {

class CdxTagBuilder {
 public:
  // Pages are appended to `image`, whose size must be a multiple of the page
  // size and which must outlive the builder. `max_recno` bounds every record
  // number that Add() will get.
  CdxTagBuilder(std::vector<uint8_t>* image, uint32_t key_length, uint8_t fill, uint32_t max_recno);
  CdxTagBuilder(const CdxTagBuilder&) = delete;
  CdxTagBuilder& operator=(const CdxTagBuilder&) = delete;

  // REQUIRES: key.size() == key length; (key, recno) greater than the
  // previous pair; recno <= max_recno; Finish() not called yet.
  void Add(std::string_view key, uint32_t recno);
  // Writes the last leaf and the levels above; returns the root's offset.
  uint32_t Finish();
  uint64_t count() const { return count_; }

 private:
  struct Separator {
    std::string key;
    uint32_t recno;
    uint32_t offset;
  };
  void StartLeaf();
  void CloseLeaf(bool last);
  uint32_t WriteLevels();

  std::vector<uint8_t>* image_;
  uint32_t key_length_;
  uint8_t fill_;
  uint32_t rec_bits_ = 0, dup_bits_ = 0, trail_bits_ = 0, entry_bytes_ = 0;
  std::array<uint8_t, cdx::kPageSize> page_{};
  uint32_t in_leaf_ = 0;
  uint32_t key_pos_ = cdx::kPageSize;
  uint32_t prev_leaf_ = cdx::kNone;
  std::array<uint8_t, cdx::kMaxKeyLength> prev_key_{};
  uint32_t prev_trail_ = 0;
  uint32_t prev_recno_ = 0;
  uint64_t count_ = 0;
  std::vector<Separator> leaves_;
};

}  // namespace xbase

#endif  // PLATFORM_XBASE_CDX_TAG_BUILDER_H_
