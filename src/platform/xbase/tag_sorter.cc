#include "platform/xbase/tag_sorter.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace xbase {
namespace {

// A key's first 16 bytes as two big-endian integers, with its place in the
// flat buffer. The pairs are in ascending record order and every sort below
// is stable, so equal keys stay in record order.
struct Handle {
  uint64_t hi;
  uint64_t lo;
  uint32_t index;
  uint32_t pad;
};

uint64_t LoadPrefix(const uint8_t* k, size_t from, size_t len) {
  uint64_t v = 0;
  for (size_t b = 0; b < 8; ++b) v = (v << 8) | (from + b < len ? k[from + b] : 0);
  return v;
}

// Least-significant-digit radix sort on the first 8 key bytes, one byte per
// pass, skipping the bytes that are the same in every key.
void RadixSort(std::vector<Handle>* h) {
  const size_t n = h->size();
  std::vector<Handle> tmp(n);
  Handle* from = h->data();
  Handle* to = tmp.data();
  for (int shift = 0; shift < 64; shift += 8) {
    std::array<size_t, 256> count{};
    for (size_t i = 0; i < n; ++i) ++count[static_cast<uint8_t>(from[i].hi >> shift)];
    if (count[static_cast<uint8_t>(from[0].hi >> shift)] == n) continue;  // the same byte everywhere
    size_t sum = 0;
    for (size_t& c : count) {
      size_t here = c;
      c = sum;
      sum += here;
    }
    for (size_t i = 0; i < n; ++i) to[count[static_cast<uint8_t>(from[i].hi >> shift)]++] = from[i];
    std::swap(from, to);
  }
  if (from != h->data()) std::memcpy(h->data(), from, n * sizeof(Handle));
}

}  // namespace

void TagSorter::Reserve(size_t n) {
  keys_.reserve(n * key_length_);
  recnos_.reserve(n);
}

void TagSorter::Add(std::string_view key, uint32_t recno) {
  if (!recnos_.empty() && recno < recnos_.back()) in_order_ = false;
  size_t at = keys_.size();
  keys_.resize(at + key_length_);
  std::memcpy(keys_.data() + at, key.data(), key_length_);
  recnos_.push_back(recno);
}

TagKeys TagSorter::Finish(bool unique) {
  const size_t n = recnos_.size();
  const uint32_t len = key_length_;
  const auto* base = reinterpret_cast<const uint8_t*>(keys_.data());
  if (!in_order_) {
    // Put the pairs in record order first, so the stable sort below keeps it.
    std::vector<uint32_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(i);
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return recnos_[a] < recnos_[b]; });
    std::vector<char> keys(keys_.size());
    std::vector<uint32_t> recnos(n);
    for (size_t i = 0; i < n; ++i) {
      std::memcpy(keys.data() + i * len, keys_.data() + size_t{order[i]} * len, len);
      recnos[i] = recnos_[order[i]];
    }
    keys_.swap(keys);
    recnos_.swap(recnos);
    base = reinterpret_cast<const uint8_t*>(keys_.data());
  }
  std::vector<Handle> h(n);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* k = base + i * len;
    h[i] = {LoadPrefix(k, 0, len), LoadPrefix(k, 8, len), static_cast<uint32_t>(i), 0};
  }
  if (n > 1) RadixSort(&h);
  // Runs that agree on the first 8 bytes: by the next 8, then by the rest.
  // The handles of a run are in record order, and stable_sort keeps it.
  for (size_t i = 0; i < n;) {
    size_t j = i + 1;
    while (j < n && h[j].hi == h[i].hi) ++j;
    if (j - i > 1) {
      std::stable_sort(h.begin() + static_cast<std::ptrdiff_t>(i), h.begin() + static_cast<std::ptrdiff_t>(j),
                       [&](const Handle& a, const Handle& b) {
                         if (a.lo != b.lo) return a.lo < b.lo;
                         if (len <= 16) return false;
                         return std::memcmp(base + size_t{a.index} * len + 16, base + size_t{b.index} * len + 16,
                                            len - 16) < 0;
                       });
    }
    i = j;
  }
  TagKeys out(len);
  const uint8_t* prev = nullptr;
  for (size_t i = 0; i < n; ++i) {
    const Handle& x = h[i];
    if (i + 8 < n) __builtin_prefetch(base + size_t{h[i + 8].index} * len);  // a random gather
    const uint8_t* k = base + size_t{x.index} * len;
    if (unique && prev != nullptr && std::memcmp(prev, k, len) == 0) continue;
    out.Append(std::string_view(reinterpret_cast<const char*>(k), len), recnos_[x.index]);
    prev = k;
  }
  keys_.clear();
  keys_.shrink_to_fit();
  recnos_.clear();
  recnos_.shrink_to_fit();
  in_order_ = true;
  return out;
}

}  // namespace xbase
