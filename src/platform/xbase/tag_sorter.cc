#include "platform/xbase/tag_sorter.h"

#include <algorithm>
#include <cstring>

namespace xbase {
namespace {

struct Handle {
  uint64_t prefix;  // first 8 key bytes, big-endian, zero-padded
  uint32_t recno;
  uint32_t index;
};

}  // namespace

void TagSorter::Reserve(size_t n) {
  keys_.reserve(n * key_length_);
  recnos_.reserve(n);
}

void TagSorter::Add(std::string_view key, uint32_t recno) {
  keys_.insert(keys_.end(), key.begin(), key.begin() + key_length_);
  recnos_.push_back(recno);
}

TagKeys TagSorter::Finish(bool unique) {
  const size_t n = recnos_.size();
  const uint32_t len = key_length_;
  const size_t head = std::min<size_t>(len, 8);
  std::vector<Handle> h(n);
  for (size_t i = 0; i < n; ++i) {
    const auto* k = reinterpret_cast<const uint8_t*>(keys_.data() + i * len);
    uint64_t p = 0;
    for (size_t b = 0; b < 8; ++b) p = (p << 8) | (b < head ? k[b] : 0);
    h[i] = {p, recnos_[i], static_cast<uint32_t>(i)};
  }
  const char* base = keys_.data();
  std::sort(h.begin(), h.end(), [&](const Handle& a, const Handle& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    if (len > 8) {
      int c = std::memcmp(base + size_t{a.index} * len + 8, base + size_t{b.index} * len + 8, len - 8);
      if (c != 0) return c < 0;
    }
    return a.recno < b.recno;
  });
  TagKeys out(len);
  const char* prev = nullptr;
  for (const Handle& x : h) {
    const char* k = base + size_t{x.index} * len;
    if (unique && prev != nullptr && std::memcmp(prev, k, len) == 0) continue;
    out.Append(std::string_view(k, len), x.recno);
    prev = k;
  }
  keys_.clear();
  keys_.shrink_to_fit();
  recnos_.clear();
  recnos_.shrink_to_fit();
  return out;
}

}  // namespace xbase
