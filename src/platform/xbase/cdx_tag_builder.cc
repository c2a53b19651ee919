/*
 * Packs sorted keys into one page-sized buffer at a time and appends each finished page to the
 * image. Add() fills a leaf from both ends until the two parts would meet; CloseLeaf() then stamps
 * its header and keeps its last key as a separator, and WriteLevels() turns the separators into
 * parents until one node is left. The previous key, its trailing fill and its record number serve
 * both the prefix sharing and the separators. Page offsets come from the image's size, so nothing
 * else may append to it while the leaves are being written, and Finish() must be the last call.
 */
#include "platform/xbase/cdx_tag_builder.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "platform/xbase/coding.h"

namespace xbase {
namespace {

// Bits needed to hold v, at least 1 and at most 32: 10 gives 4, and 0 gives 1.
uint32_t BitsFor(uint64_t v) {
  uint32_t bits = 1;
  while (bits < 32 && (v >> bits) != 0) ++bits;
  return bits;
}

void WriteNodeHeader(uint8_t* page, uint16_t attributes, uint16_t keys, uint32_t left, uint32_t right) {
  StoreLE16(page + cdx::kNodeAttributes, attributes);
  StoreLE16(page + cdx::kNodeKeyCount, keys);
  StoreLE32(page + cdx::kNodeLeft, left);
  StoreLE32(page + cdx::kNodeRight, right);
}

}  // namespace

CdxTagBuilder::CdxTagBuilder(std::vector<uint8_t>* image, uint32_t key_length, uint8_t fill,
                             uint32_t max_recno)
    : image_(image), key_length_(key_length), fill_(fill) {
  assert(image->size() % cdx::kPageSize == 0);
  // Either count can equal the whole key length, as the trail does for a key made only of fill, so
  // the width must hold that value itself.
  dup_bits_ = trail_bits_ = BitsFor(key_length);
  // A bound of 0 gets 12 bits. The loop below then gives the record number the spare bits that
  // make an entry whole bytes: key length 10 and bound 1000 need 10 + 4 + 4 = 18 bits, so
  // rec_bits_ grows to 16 and an entry takes 3 bytes.
  rec_bits_ = BitsFor(max_recno == 0 ? 0xFFF : max_recno);
  while ((rec_bits_ + dup_bits_ + trail_bits_) % 8 != 0) ++rec_bits_;
  entry_bytes_ = (rec_bits_ + dup_bits_ + trail_bits_) / 8;
  StartLeaf();
}

// Leaves prev_key_ alone; it is in_leaf_ being 0 that keeps the next key from sharing bytes with a
// key on another page.
void CdxTagBuilder::StartLeaf() {
  page_.fill(0);
  in_leaf_ = 0;
  key_pos_ = cdx::kPageSize;
}

namespace {

// How many of the last n bytes at p are `fill`, eight at a time.
uint32_t TrailingFill(const uint8_t* p, uint32_t n, uint8_t fill) {
  const uint64_t pattern = 0x0101010101010101ull * fill;
  uint32_t run = 0;
  while (run + 8 <= n) {
    uint64_t w;
    std::memcpy(&w, p + n - run - 8, 8);
    // Bytes equal to the fill become zero. With five fill bytes at the end, the top 40 to 47 bits
    // of x are zero, and dividing by 8 gives 5. This counts on a little-endian load.
    const uint64_t x = w ^ pattern;
    if (x != 0) return run + static_cast<uint32_t>(__builtin_clzll(x)) / 8;  // the highest bytes are the last
    run += 8;
  }
  while (run < n && p[n - 1 - run] == fill) ++run;
  return run;
}

// How many of the first n bytes of a and b agree, eight at a time.
uint32_t CommonPrefix(const uint8_t* a, const uint8_t* b, uint32_t n) {
  uint32_t i = 0;
  while (i + 8 <= n) {
    uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) return i + static_cast<uint32_t>(__builtin_ctzll(x ^ y)) / 8;  // the lowest bytes are the first
    i += 8;
  }
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

}  // namespace

void CdxTagBuilder::Add(std::string_view key, uint32_t recno) {
  assert(key.size() == key_length_);
  const auto* k = reinterpret_cast<const uint8_t*>(key.data());
  const uint32_t trail = TrailingFill(k, key_length_, fill_);
  uint32_t dup = 0;
  if (in_leaf_ > 0) {
    assert(std::memcmp(prev_key_.data(), k, key_length_) < 0 ||
           (std::memcmp(prev_key_.data(), k, key_length_) == 0 && prev_recno_ < recno));
    // With length 6 and a space as fill, "A" followed by "AB" has trails 5 and 4, so at most 1
    // byte may be shared and only "B" is stored. The cap also keeps dup + trail within the key
    // length, so fresh cannot wrap below zero.
    dup = CommonPrefix(prev_key_.data(), k, std::min(key_length_ - prev_trail_, key_length_ - trail));
  }
  uint32_t fresh = key_length_ - dup - trail;
  // Entries grow up from the front and key bytes grow down from the page end; they may touch but
  // not overlap.
  if (in_leaf_ > 0 && cdx::kLeafEntries + (in_leaf_ + 1) * entry_bytes_ + fresh > key_pos_) {
    CloseLeaf(false);
    StartLeaf();
    // The first key of a leaf has no neighbour to share with, so its size is worked out again.
    dup = 0;
    fresh = key_length_ - trail;
  }
  // The record number sits in the low bits, then dup, then trail. With 16 and 4 bits for the first
  // two, recno 5, dup 1 and trail 4 pack to 0x410005. A recno above max_recno could spill into the
  // dup bits.
  uint64_t v = recno | (uint64_t{dup} << rec_bits_) | (uint64_t{trail} << (rec_bits_ + dup_bits_));
  StoreLEN(page_.data() + cdx::kLeafEntries + in_leaf_ * entry_bytes_, v, static_cast<int>(entry_bytes_));
  key_pos_ -= fresh;
  std::memcpy(page_.data() + key_pos_, k + dup, fresh);
  ++in_leaf_;
  ++count_;
  std::memcpy(prev_key_.data(), k, key_length_);
  prev_trail_ = trail;
  prev_recno_ = recno;
}

void CdxTagBuilder::CloseLeaf(bool last) {
  uint32_t offset = static_cast<uint32_t>(image_->size());
  uint8_t* p = page_.data();
  // The right link points at a page not written yet: the next leaf lands directly after this one.
  WriteNodeHeader(p, cdx::kAttrLeaf, static_cast<uint16_t>(in_leaf_), prev_leaf_,
                  last ? cdx::kNone : offset + cdx::kPageSize);
  StoreLE16(p + cdx::kLeafFree, static_cast<uint16_t>(key_pos_ - cdx::kLeafEntries - in_leaf_ * entry_bytes_));
  // The shift is done in 64 bits because rec_bits_ can reach 32 or more.
  StoreLE32(p + cdx::kLeafRecMask, static_cast<uint32_t>((uint64_t{1} << rec_bits_) - 1));
  p[cdx::kLeafDupMask] = static_cast<uint8_t>((1u << dup_bits_) - 1);
  p[cdx::kLeafTrailMask] = static_cast<uint8_t>((1u << trail_bits_) - 1);
  p[cdx::kLeafRecBits] = static_cast<uint8_t>(rec_bits_);
  p[cdx::kLeafDupBits] = static_cast<uint8_t>(dup_bits_);
  p[cdx::kLeafTrailBits] = static_cast<uint8_t>(trail_bits_);
  p[cdx::kLeafEntryBytes] = static_cast<uint8_t>(entry_bytes_);
  image_->insert(image_->end(), page_.begin(), page_.end());
  leaves_.push_back({std::string(reinterpret_cast<const char*>(prev_key_.data()), key_length_), prev_recno_, offset});
  prev_leaf_ = offset;
}

uint32_t CdxTagBuilder::Finish() {
  CloseLeaf(true);
  return WriteLevels();
}

uint32_t CdxTagBuilder::WriteLevels() {
  std::vector<Separator> level = std::move(leaves_);
  // A single leaf, even an empty one, is itself the root, so its attributes are patched in place
  // in the image.
  if (level.size() == 1) {
    uint8_t* p = image_->data() + level[0].offset;
    StoreLE16(p + cdx::kNodeAttributes, cdx::kAttrLeaf | cdx::kAttrRoot);
    return level[0].offset;
  }
  const uint32_t cap = cdx::InteriorCapacity(key_length_);
  const uint32_t entry = key_length_ + cdx::kInteriorPointerSize;
  while (level.size() > 1) {
    // Rounded up, so no node exceeds cap: 10 entries with cap 4 take 3 nodes, which get 3, 3 and 4
    // entries.
    size_t nodes = (level.size() + cap - 1) / cap;
    bool root = nodes == 1;
    std::vector<Separator> up;
    // Taken before the level's first page is appended, so sibling offsets follow from the node
    // number alone.
    uint32_t first = static_cast<uint32_t>(image_->size());
    size_t next = 0;
    for (size_t n = 0; n < nodes; ++n) {
      // Spread the entries evenly over the level's nodes.
      size_t end = level.size() * (n + 1) / nodes;
      uint32_t offset = first + static_cast<uint32_t>(n) * cdx::kPageSize;
      std::array<uint8_t, cdx::kPageSize> page{};
      WriteNodeHeader(page.data(), root ? cdx::kAttrRoot : 0, static_cast<uint16_t>(end - next),
                      n == 0 ? cdx::kNone : offset - cdx::kPageSize,
                      n + 1 == nodes ? cdx::kNone : offset + cdx::kPageSize);
      uint8_t* e = page.data() + cdx::kInteriorEntries;
      for (; next < end; ++next, e += entry) {
        std::memcpy(e, level[next].key.data(), key_length_);
        StoreBE32(e + key_length_, level[next].recno);
        StoreBE32(e + key_length_ + 4, level[next].offset);
      }
      image_->insert(image_->end(), page.begin(), page.end());
      // The node's last entry stands for the whole node one level up.
      up.push_back({level[end - 1].key, level[end - 1].recno, offset});
    }
    level = std::move(up);
  }
  return level[0].offset;
}

}  // namespace xbase
