/*
 * Holds the pairs of a tag in sorted chunks, each with two parallel arrays: key bytes packed end
 * to end and the record numbers beside them. A search first halves over the last pair of each
 * chunk, then within the chunk it finds. That relies on no chunk being empty, so Erase removes a
 * chunk with its last pair. Append fills chunks to kChunk, while Insert lets one grow to twice
 * that before splitting it.
 */
#include "platform/xbase/tag_keys.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace xbase {

// The view points into the chunk's own storage and lasts only until that storage changes. With
// 10-byte keys, entry 3 starts at byte 30.
std::string_view TagKeys::key(Pos p) const {
  return {chunks_[p.chunk].keys.data() + p.index * key_length_, key_length_};
}

// Keys compare as unsigned bytes over the full key length, so `key` must hold at least that many.
// Equal keys are ordered by record number, which lets many records share one key.
int TagKeys::Compare(const Chunk& c, size_t i, std::string_view key, uint32_t recno) const {
  int r = std::memcmp(c.keys.data() + i * key_length_, key.data(), key_length_);
  if (r != 0) return r;
  uint32_t own = c.recnos[i];
  return own < recno ? -1 : (own > recno ? 1 : 0);
}

void TagKeys::Append(std::string_view key, uint32_t recno) {
  // The size can exceed kChunk here, since Insert may have grown the last chunk; it is then left
  // alone and a new one started.
  if (chunks_.empty() || chunks_.back().size() >= kChunk) {
    chunks_.emplace_back();
    chunks_.back().keys.reserve(kChunk * key_length_);
    chunks_.back().recnos.reserve(kChunk);
  }
  Chunk& c = chunks_.back();
  c.keys.insert(c.keys.end(), key.begin(), key.begin() + key_length_);
  c.recnos.push_back(recno);
  ++size_;
}

void TagKeys::AppendRun(const char* keys, const uint32_t* recnos, size_t n) {
  while (n > 0) {
    if (chunks_.empty() || chunks_.back().size() >= kChunk) {
      chunks_.emplace_back();
      chunks_.back().keys.reserve(kChunk * key_length_);
      chunks_.back().recnos.reserve(kChunk);
    }
    Chunk& c = chunks_.back();
    // Cannot wrap, as a full chunk was replaced above. With 1000 pairs in the last chunk, a run of
    // 3000 goes in as 24, 1024, 1024 and 928.
    const size_t take = std::min(n, kChunk - c.size());
    c.keys.insert(c.keys.end(), keys, keys + take * key_length_);
    c.recnos.insert(c.recnos.end(), recnos, recnos + take);
    size_ += take;
    keys += take * key_length_;
    recnos += take;
    n -= take;
  }
}

// Looks at every pair until one falls outside, because the order is by key and says nothing about
// record numbers. True when empty.
bool TagKeys::RecnosWithin(uint32_t low, uint32_t high) const {
  for (const Chunk& c : chunks_) {
    for (uint32_t r : c.recnos) {
      if (r < low || r > high) return false;
    }
  }
  return true;
}

// The first chunk whose last pair is >= (key, recno), or the last chunk.
size_t TagKeys::ChunkFor(std::string_view key, uint32_t recno) const {
  size_t lo = 0, hi = chunks_.size();
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    const Chunk& c = chunks_[mid];
    if (Compare(c, c.size() - 1, key, recno) < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  // A pair above all others lands in the last chunk, to be added at its end. Callers rule out an
  // empty list first, where size() - 1 would wrap.
  return std::min(lo, chunks_.size() - 1);
}

bool TagKeys::Insert(std::string_view key, uint32_t recno) {
  if (chunks_.empty()) {
    Append(key, recno);
    return true;
  }
  size_t ci = ChunkFor(key, recno);
  Chunk& c = chunks_[ci];
  size_t lo = 0, hi = c.size();
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (Compare(c, mid, key, recno) < 0) lo = mid + 1; else hi = mid;
  }
  // Only the exact pair is refused; the same key with another record number goes in.
  if (lo < c.size() && Compare(c, lo, key, recno) == 0) return false;
  c.keys.insert(c.keys.begin() + static_cast<std::ptrdiff_t>(lo * key_length_), key.begin(), key.begin() + key_length_);
  c.recnos.insert(c.recnos.begin() + static_cast<std::ptrdiff_t>(lo), recno);
  ++size_;
  // At 2049 pairs the left half keeps 1024 and the right takes 1025, copied before the left is
  // cut.
  if (c.size() > 2 * kChunk) {
    Chunk right;
    size_t half = c.size() / 2;
    right.keys.assign(c.keys.begin() + static_cast<std::ptrdiff_t>(half * key_length_), c.keys.end());
    right.recnos.assign(c.recnos.begin() + static_cast<std::ptrdiff_t>(half), c.recnos.end());
    c.keys.resize(half * key_length_);
    c.recnos.resize(half);
    // Placed directly after its left half to keep the order. This can move the chunks, so `c` must
    // not be used afterwards.
    chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(ci + 1), std::move(right));
  }
  return true;
}

bool TagKeys::Erase(std::string_view key, uint32_t recno) {
  if (chunks_.empty()) return false;
  size_t ci = ChunkFor(key, recno);
  Chunk& c = chunks_[ci];
  size_t lo = 0, hi = c.size();
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (Compare(c, mid, key, recno) < 0) lo = mid + 1; else hi = mid;
  }
  if (lo >= c.size() || Compare(c, lo, key, recno) != 0) return false;
  c.keys.erase(c.keys.begin() + static_cast<std::ptrdiff_t>(lo * key_length_),
               c.keys.begin() + static_cast<std::ptrdiff_t>((lo + 1) * key_length_));
  c.recnos.erase(c.recnos.begin() + static_cast<std::ptrdiff_t>(lo));
  --size_;
  if (c.size() == 0) chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(ci));
  return true;
}

void TagKeys::Clear() {
  chunks_.clear();
  size_ = 0;
}

TagKeys::Pos TagKeys::Last() const {
  if (chunks_.empty()) return End();
  return {chunks_.size() - 1, chunks_.back().size() - 1};
}

// The first position p for which less(p) is false, where less is monotone
// over the order (true, ..., true, false, ..., false).
template <class Less>
TagKeys::Pos TagKeys::Bound(Less less) const {
  // Testing the last entry of a chunk tells whether the boundary lies beyond it. The chunk found
  // has at least one entry failing `less`, so the second search always stops on a real entry.
  size_t lo = 0, hi = chunks_.size();
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (less(chunks_[mid], chunks_[mid].size() - 1)) lo = mid + 1; else hi = mid;
  }
  if (lo == chunks_.size()) return End();
  const Chunk& c = chunks_[lo];
  size_t a = 0, b = c.size();
  while (a < b) {
    size_t mid = (a + b) / 2;
    if (less(c, mid)) a = mid + 1; else b = mid;
  }
  return {lo, a};
}

TagKeys::Pos TagKeys::LowerBound(std::string_view key, uint32_t recno) const {
  return Bound([&](const Chunk& c, size_t i) { return Compare(c, i, key, recno) < 0; });
}

// With keys AB1, AC1 and B01, prefix "A" gives AB1 here and B01 from UpperBoundPrefix; the entries
// from the first up to the second are the matches.
TagKeys::Pos TagKeys::LowerBoundPrefix(std::string_view prefix) const {
  size_t n = std::min<size_t>(prefix.size(), key_length_);
  return Bound([&](const Chunk& c, size_t i) {
    return std::memcmp(c.keys.data() + i * key_length_, prefix.data(), n) < 0;
  });
}

TagKeys::Pos TagKeys::UpperBoundPrefix(std::string_view prefix) const {
  size_t n = std::min<size_t>(prefix.size(), key_length_);
  return Bound([&](const Chunk& c, size_t i) {
    return std::memcmp(c.keys.data() + i * key_length_, prefix.data(), n) <= 0;
  });
}

void TagKeys::Next(Pos* p) const {
  if (AtEnd(*p)) return;
  // Stepping past the last entry of the last chunk gives {chunks_.size(), 0}, which equals End().
  if (++p->index >= chunks_[p->chunk].size()) {
    ++p->chunk;
    p->index = 0;
  }
}

// Works from End() too: its index is 0, so it steps back to the last entry. When it returns false,
// `*p` is unchanged.
bool TagKeys::Prev(Pos* p) const {
  if (p->index > 0) {
    --p->index;
    return true;
  }
  if (p->chunk == 0) return false;
  --p->chunk;
  p->index = chunks_[p->chunk].size() - 1;
  return true;
}

}  // namespace xbase
