/*
 * Turns raw pages of an in-memory .cdx image into keys, record numbers and child pointers. A
 * caller gets a page pointer from Page, which checks the offset, and hands it to ReadNodeHeader or
 * one of the decoders. The decoders trust that pointer to cover a whole page, but check the counts
 * and widths stored in it before using them. They keep no state between calls and replace the
 * contents of the caller's output.
 */
#include "platform/xbase/cdx_page.h"

#include <cstring>

#include "platform/xbase/cdx_format.h"
#include "platform/xbase/coding.h"

namespace xbase {

uint32_t CdxImage::page_count() const { return size() / cdx::kPageSize; }

Status CdxImage::Corrupt(uint32_t offset, const std::string& what) const {
  return Status::Corruption("Index file " + name_ + " is damaged (page " + std::to_string(offset) + "): " + what);
}

Result<const uint8_t*> CdxImage::Page(uint32_t offset, const char* what) const {
  // The order matters: the subtraction is unsigned and would wrap if offset could still exceed
  // size().
  if (offset % cdx::kPageSize != 0 || offset > size() || size() - offset < cdx::kPageSize) {
    return Corrupt(offset, std::string("bad page pointer (") + what + ")");
  }
  // Points into the image's own bytes, so it is valid only while that vector is neither resized
  // nor destroyed.
  return bytes_->data() + offset;
}

bool CdxNodeHeader::leaf() const { return (attributes & cdx::kAttrLeaf) != 0; }
bool CdxNodeHeader::root() const { return (attributes & cdx::kAttrRoot) != 0; }

CdxNodeHeader ReadNodeHeader(const uint8_t* page) {
  CdxNodeHeader h;
  h.attributes = LoadLE16(page + cdx::kNodeAttributes);
  h.key_count = LoadLE16(page + cdx::kNodeKeyCount);
  h.left = LoadLE32(page + cdx::kNodeLeft);
  h.right = LoadLE32(page + cdx::kNodeRight);
  return h;
}

Status DecodeInterior(const CdxImage& image, uint32_t offset, const uint8_t* page,
                      uint32_t key_length, std::vector<CdxInteriorEntry>* out) {
  out->clear();
  CdxNodeHeader h = ReadNodeHeader(page);
  uint32_t entry = key_length + cdx::kInteriorPointerSize;
  if (h.key_count == 0) return image.Corrupt(offset, "empty interior node");
  // Widened to 64 bits so that a large key length cannot wrap the product and pass the check.
  if (static_cast<uint64_t>(h.key_count) * entry > cdx::kInteriorSpace) {
    return image.Corrupt(offset, "key count beyond the page");
  }
  const uint8_t* p = page + cdx::kInteriorEntries;
  for (uint32_t i = 0; i < h.key_count; ++i, p += entry) {
    CdxInteriorEntry e;
    e.key.assign(reinterpret_cast<const char*>(p), key_length);
    // The numbers after each key are big-endian, unlike the little-endian node header.
    e.recno = LoadBE32(p + key_length);
    e.child = LoadBE32(p + key_length + 4);
    out->push_back(std::move(e));
  }
  return Status::OK();
}

Status DecodeLeaf(const CdxImage& image, uint32_t offset, const uint8_t* page,
                  uint32_t key_length, uint8_t fill, CdxLeafKeys* out) {
  out->keys.clear();
  out->recnos.clear();
  CdxNodeHeader h = ReadNodeHeader(page);
  const uint32_t bytes = page[cdx::kLeafEntryBytes];
  const uint32_t rec_bits = page[cdx::kLeafRecBits];
  const uint32_t dup_bits = page[cdx::kLeafDupBits];
  const uint32_t trail_bits = page[cdx::kLeafTrailBits];
  // An empty leaf is valid and gives no keys, whereas an empty interior node is damage.
  if (h.key_count == 0) return Status::OK();
  if (bytes == 0 || bytes > cdx::kMaxEntryBytes || rec_bits + dup_bits + trail_bits != 8 * bytes ||
      rec_bits > 32 || dup_bits > 16 || trail_bits > 16) {
    return image.Corrupt(offset, "bad leaf entry widths");
  }
  const uint32_t entries_end = cdx::kLeafEntries + h.key_count * bytes;
  if (entries_end > cdx::kPageSize) return image.Corrupt(offset, "leaf entries beyond the page");
  // The one being shifted is 64 bits wide because rec_bits may be 32.
  const uint64_t rec_mask = (uint64_t{1} << rec_bits) - 1;
  const uint64_t dup_mask = (uint64_t{1} << dup_bits) - 1;
  const uint64_t trail_mask = (uint64_t{1} << trail_bits) - 1;
  // Sized once before the loop, since prev points into this buffer and growing it would leave prev
  // dangling. Corruption found inside the loop leaves zeros in the entries not reached.
  out->keys.resize(static_cast<size_t>(h.key_count) * key_length);
  out->recnos.resize(h.key_count);
  uint32_t key_pos = cdx::kPageSize;
  uint8_t* prev = nullptr;
  for (uint32_t i = 0; i < h.key_count; ++i) {
    // Record number, duplicate count and trailing count are packed from the low bits up. With
    // widths 16, 4 and 4, the value 0x210005 gives recno 5, dup 1 and trail 2; a 10-byte key then
    // stores 7 fresh bytes.
    uint64_t v = LoadLEN(page + cdx::kLeafEntries + i * bytes, static_cast<int>(bytes));
    uint32_t recno = static_cast<uint32_t>(v & rec_mask);
    uint32_t dup = static_cast<uint32_t>((v >> rec_bits) & dup_mask);
    uint32_t trail = static_cast<uint32_t>((v >> (rec_bits + dup_bits)) & trail_mask);
    // The first key has no predecessor to copy from, and prev is still null.
    if (i == 0) dup = 0;
    if (dup + trail > key_length) return image.Corrupt(offset, "duplicate and trailing counts beyond the key length");
    uint32_t fresh = key_length - dup - trail;
    // Key bytes are stored from the page end downwards, towards the entries; adding fresh on the
    // right avoids an unsigned wrap.
    if (key_pos < entries_end + fresh) return image.Corrupt(offset, "key bytes beyond the page");
    key_pos -= fresh;
    uint8_t* key = out->keys.data() + static_cast<size_t>(i) * key_length;
    if (dup > 0) std::memcpy(key, prev, dup);
    std::memcpy(key + dup, page + key_pos, fresh);
    std::memset(key + dup + fresh, fill, trail);
    out->recnos[i] = recno;
    prev = key;
  }
  return Status::OK();
}

}  // namespace xbase
