#include "platform/xbase/tag_sorter.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace xbase {
namespace {

// A pair's place in the flat buffer, with sixteen bytes of its key from a
// multiple of 16 on, as two big-endian numbers. The key is read as if the
// place followed it (four bytes, most significant first), and zeros after
// that: every pair then differs from every other, and as the places go up
// with the record numbers, equal keys come out in record order.
struct Handle {
  uint64_t prefix[2];
  uint32_t index;
  uint32_t pad;
};

// Buckets this small are finished by insertion, and those up to kMedium
// by a comparison sort: a radix pass costs its 256 counters whatever the
// bucket's size.
constexpr size_t kSmall = 16;
constexpr size_t kMedium = 128;
// Fewer keys than this are sorted by SortFew.
constexpr size_t kFew = 1 << 16;

class RadixSort {
 public:
  RadixSort(const uint8_t* keys, uint32_t len) : keys_(keys), len_(len) {}

  // Fills h's prefix with the sixteen bytes from `from` on.
  void Load(Handle* h, uint32_t from) const {
    h->prefix[0] = Word(*h, from);
    h->prefix[1] = Word(*h, from + 8);
  }

  // Sorts a[0, n) in place, whose keys agree before byte `depth`; the
  // prefixes hold the sixteen bytes from depth rounded down to a multiple
  // of 16 (from the one before when depth is a multiple of 16: they are
  // loaded here).
  void Sort(Handle* a, size_t n, uint32_t depth) const {
    while (n > 1 && depth < len_ + 4) {
      if (depth % 16 == 0 && depth > 0) {
        for (size_t i = 0; i < n; ++i) {
          if (i + 8 < n) __builtin_prefetch(Key(a[i + 8]) + std::min(depth, len_ - 1));
          Load(&a[i], depth);
        }
      }
      if (n <= kSmall) return Insertion(a, n, depth);
      if (n <= kMedium) return Compare(a, n, depth);
      const int word = static_cast<int>(depth / 8 % 2);
      const int shift = 56 - 8 * static_cast<int>(depth % 8);
      auto byte = [word, shift](const Handle& x) { return static_cast<int>((x.prefix[word] >> shift) & 0xFF); };
      std::array<size_t, 256> count{};
      uint64_t differ[2] = {0, 0};  // the bits in which some key differs from the first
      for (size_t i = 0; i < n; ++i) {
        ++count[byte(a[i])];
        differ[0] |= a[i].prefix[0] ^ a[0].prefix[0];
        differ[1] |= a[i].prefix[1] ^ a[0].prefix[1];
      }
      if (count[byte(a[0])] == n) {
        // Bytes every key shares: on to the first that some key does not.
        const uint32_t window = depth / 16 * 16;
        if (differ[0] != 0) {
          depth = window + static_cast<uint32_t>(__builtin_clzll(differ[0])) / 8;
        } else if (differ[1] != 0) {
          depth = window + 8 + static_cast<uint32_t>(__builtin_clzll(differ[1])) / 8;
        } else {
          depth = window + 16;
        }
        continue;
      }
      ++depth;
      // Each handle to its bucket, in place.
      std::array<size_t, 257> start{};
      for (int b = 0; b < 256; ++b) start[b + 1] = start[b] + count[b];
      std::array<size_t, 256> next;
      std::copy(start.begin(), start.end() - 1, next.begin());
      for (int b = 0; b < 256; ++b) {
        while (next[b] < start[b + 1]) {
          Handle h = a[next[b]];
          for (int d = byte(h); d != b; d = byte(h)) std::swap(h, a[next[d]++]);
          a[next[b]++] = h;
        }
      }
      for (int b = 0; b < 256; ++b) {
        if (count[b] > 1) Sort(a + start[b], count[b], depth);
      }
      return;
    }
  }

  // Sorts a[0, n), loaded from byte 0 and in place order, with t[0, n) as
  // room: least significant byte first over the first eight bytes,
  // passing over the bytes that every key shares (each pass keeps the
  // order of the one before), then each run that agrees on those eight by
  // the rest. For a few thousand keys, which a pass from the top spreads
  // too thinly to pay for its counters.
  void SortFew(Handle* a, Handle* t, size_t n) const {
    Handle* from = a;
    Handle* to = t;
    for (int shift = 0; shift < 64; shift += 8) {
      std::array<uint32_t, 256> count{};
      for (size_t i = 0; i < n; ++i) ++count[(from[i].prefix[0] >> shift) & 0xFF];
      if (count[(from[0].prefix[0] >> shift) & 0xFF] == n) continue;
      uint32_t sum = 0;
      for (uint32_t& c : count) {
        const uint32_t here = c;
        c = sum;
        sum += here;
      }
      for (size_t i = 0; i < n; ++i) to[count[(from[i].prefix[0] >> shift) & 0xFF]++] = from[i];
      std::swap(from, to);
    }
    if (from != a) std::copy(from, from + n, a);
    for (size_t i = 0; i < n;) {
      size_t j = i + 1;
      while (j < n && a[j].prefix[0] == a[i].prefix[0]) ++j;
      if (j - i > 1) std::sort(a + i, a + j, [this](const Handle& x, const Handle& y) { return Less(x, y, 16); });
      i = j;
    }
  }

 private:
  const uint8_t* Key(const Handle& h) const { return keys_ + size_t{h.index} * len_; }

  // Eight bytes of h's key, its place after it, from `from` on.
  uint64_t Word(const Handle& h, uint32_t from) const {
    const uint8_t* k = Key(h);
    if (from + 8 <= len_) {
      uint64_t v;
      std::memcpy(&v, k + from, 8);
      return __builtin_bswap64(v);
    }
    uint64_t v = 0;
    for (uint32_t b = from; b < from + 8; ++b) {
      const uint32_t place = b - len_;  // wraps below len_: not used then
      v = (v << 8) | (b < len_ ? k[b] : place < 4 ? (h.index >> (24 - 8 * place)) & 0xFF : 0);
    }
    return v;
  }

  // Whether x sorts before y: their prefixes (equal before `depth`), then
  // the key bytes after the prefix, then their places.
  bool Less(const Handle& x, const Handle& y, uint32_t after) const {
    if (x.prefix[0] != y.prefix[0]) return x.prefix[0] < y.prefix[0];
    if (x.prefix[1] != y.prefix[1]) return x.prefix[1] < y.prefix[1];
    if (after < len_) {
      const int c = std::memcmp(Key(x) + after, Key(y) + after, len_ - after);
      if (c != 0) return c < 0;
    }
    return x.index < y.index;
  }

  void Compare(Handle* a, size_t n, uint32_t depth) const {
    const uint32_t after = (depth / 16) * 16 + 16;
    std::sort(a, a + n, [this, after](const Handle& x, const Handle& y) { return Less(x, y, after); });
  }

  void Insertion(Handle* a, size_t n, uint32_t depth) const {
    const uint32_t after = (depth / 16) * 16 + 16;
    for (size_t i = 1; i < n; ++i) {
      Handle h = a[i];
      size_t j = i;
      for (; j > 0 && Less(h, a[j - 1], after); --j) a[j] = a[j - 1];
      a[j] = h;
    }
  }

  const uint8_t* keys_;
  uint32_t len_;
};

// Whether the n keys of len bytes at `keys` never go down.
bool InOrder(const uint8_t* keys, size_t n, uint32_t len) {
  for (size_t i = 1; i < n; ++i) {
    if (std::memcmp(keys + (i - 1) * len, keys + i * len, len) > 0) return false;
  }
  return true;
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

char* TagSorter::AddRun(uint32_t first, uint32_t n) {
  if (!recnos_.empty() && first < recnos_.back()) in_order_ = false;
  const size_t at = keys_.size();
  keys_.resize(at + size_t{n} * key_length_);
  for (uint32_t i = 0; i < n; ++i) recnos_.push_back(first + i);
  return keys_.data() + at;
}

SortedKeys TagSorter::Sort(bool unique) {
  const size_t n = recnos_.size();
  const uint32_t len = key_length_;
  SortedKeys out(len);
  out.keys_.swap(keys_);
  out.recnos_.swap(recnos_);
  // The places must go up with the record numbers.
  if (!in_order_) {
    std::vector<uint32_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(i);
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return out.recnos_[a] < out.recnos_[b]; });
    std::vector<char> keys(out.keys_.size());
    std::vector<uint32_t> recnos(n);
    for (size_t i = 0; i < n; ++i) {
      std::memcpy(keys.data() + i * len, out.keys_.data() + size_t{order[i]} * len, len);
      recnos[i] = out.recnos_[order[i]];
    }
    out.keys_.swap(keys);
    out.recnos_.swap(recnos);
  }
  const auto* base = reinterpret_cast<const uint8_t*>(out.keys_.data());
  out.order_.resize(n);
  if (InOrder(base, n, len)) {
    // Keys already in order, as a table written in the order of its key
    // has them: each kept where it is.
    for (size_t i = 0; i < n; ++i) out.order_[i] = static_cast<uint32_t>(i);
  } else {
    const RadixSort radix(base, len);
    std::vector<Handle> h(n);
    for (size_t i = 0; i < n; ++i) {
      h[i].index = static_cast<uint32_t>(i);
      radix.Load(&h[i], 0);
    }
    if (n < kFew) {
      std::vector<Handle> room(n);
      radix.SortFew(h.data(), room.data(), n);
    } else {
      radix.Sort(h.data(), n, 0);
    }
    for (size_t i = 0; i < n; ++i) out.order_[i] = h[i].index;
  }
  if (unique) {
    // Equal keys are side by side: a unique tag keeps the first.
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
      const uint32_t at = out.order_[i];
      if (kept > 0 && std::memcmp(base + size_t{at} * len, base + size_t{out.order_[kept - 1]} * len, len) == 0) {
        continue;
      }
      out.order_[kept++] = at;
    }
    out.order_.resize(kept);
  }
  in_order_ = true;
  return out;
}

uint32_t SortedKeys::max_recno() const {
  uint32_t m = 0;
  for (uint32_t r : recnos_) m = std::max(m, r);
  return m;
}

TagKeys SortedKeys::ToTagKeys() const {
  TagKeys out(key_length_);
  constexpr size_t kRun = 1024;
  std::vector<char> run_keys(kRun * key_length_);
  std::vector<uint32_t> run_recnos(kRun);
  size_t in_run = 0;
  for (size_t i = 0; i < order_.size(); ++i) {
    Prefetch(i + 8);  // a random gather
    std::memcpy(run_keys.data() + in_run * key_length_, keys_.data() + size_t{order_[i]} * key_length_, key_length_);
    run_recnos[in_run++] = recnos_[order_[i]];
    if (in_run == kRun) {
      out.AppendRun(run_keys.data(), run_recnos.data(), in_run);
      in_run = 0;
    }
  }
  out.AppendRun(run_keys.data(), run_recnos.data(), in_run);
  return out;
}

}  // namespace xbase
