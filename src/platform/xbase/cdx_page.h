// The page layer of a .cdx file: bounds-checked access to the pages of a
// file image and the decoding of interior and leaf nodes. Every damage is a
// Corruption status naming the file and the page offset; nothing here reads
// outside the image.
#ifndef PLATFORM_XBASE_CDX_PAGE_H_
#define PLATFORM_XBASE_CDX_PAGE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/status.h"

namespace xbase {

// A read-only view of a whole .cdx file held in memory.
class CdxImage {
 public:
  CdxImage(std::string name, const std::vector<uint8_t>* bytes) : name_(std::move(name)), bytes_(bytes) {}
  const std::string& name() const { return name_; }
  uint32_t size() const { return static_cast<uint32_t>(bytes_->size()); }
  uint32_t page_count() const;
  // The page at `offset`, or Corruption when it is not a whole aligned page
  // inside the file. `what` names the pointer in the message.
  Result<const uint8_t*> Page(uint32_t offset, const char* what) const;
  Status Corrupt(uint32_t offset, const std::string& what) const;

 private:
  std::string name_;
  const std::vector<uint8_t>* bytes_;
};

struct CdxNodeHeader {
  uint16_t attributes = 0;
  uint16_t key_count = 0;
  uint32_t left = 0;
  uint32_t right = 0;
  bool leaf() const;
  bool root() const;
};
CdxNodeHeader ReadNodeHeader(const uint8_t* page);

struct CdxInteriorEntry {
  std::string key;
  uint32_t recno = 0;
  uint32_t child = 0;
};

// Decodes an interior node's entries; Corruption when the count does not fit.
Status DecodeInterior(const CdxImage& image, uint32_t offset, const uint8_t* page,
                      uint32_t key_length, std::vector<CdxInteriorEntry>* out);

// The keys of one leaf, rebuilt in full: key i is keys[i*key_length ...].
struct CdxLeafKeys {
  std::vector<uint8_t> keys;
  std::vector<uint32_t> recnos;
  size_t size() const { return recnos.size(); }
  std::string_view key(size_t i, uint32_t key_length) const {
    return {reinterpret_cast<const char*>(keys.data()) + i * key_length, key_length};
  }
};

// Decodes a leaf. Each key is rebuilt from the previous key in full with
// `fill`, so both duplicate rules of other writers read correctly.
Status DecodeLeaf(const CdxImage& image, uint32_t offset, const uint8_t* page,
                  uint32_t key_length, uint8_t fill, CdxLeafKeys* out);

}  // namespace xbase

#endif  // PLATFORM_XBASE_CDX_PAGE_H_
