// The keys of one open tag, in memory, in ascending (key, record number)
// order: a list of sorted chunks, so that a key goes in or out in time that
// does not grow with the tag, and a walk is a plain scan.
//
// A Pos stays valid until the next Insert/Erase/Clear.
#ifndef PLATFORM_XBASE_TAG_KEYS_H_
#define PLATFORM_XBASE_TAG_KEYS_H_

#include <cstdint>
#include <string_view>
#include <vector>

namespace xbase {

class TagKeys {
 public:
  struct Pos {
    size_t chunk = 0;
    size_t index = 0;
    friend bool operator==(const Pos&, const Pos&) = default;
  };

  explicit TagKeys(uint32_t key_length) : key_length_(key_length) {}
  uint32_t key_length() const { return key_length_; }
  uint64_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // REQUIRES: (key, recno) greater than every pair held; key.size() ==
  // key_length(). The fast path of loading and building.
  void Append(std::string_view key, uint32_t recno);
  // Append() of `n` pairs: keys of the key length one after the other at
  // `keys`, their record numbers at `recnos`.
  void AppendRun(const char* keys, const uint32_t* recnos, size_t n);
  // Whether every record number held lies in [low, high].
  bool RecnosWithin(uint32_t low, uint32_t high) const;
  // False when the pair is there already.
  bool Insert(std::string_view key, uint32_t recno);
  // False when the pair is not there.
  bool Erase(std::string_view key, uint32_t recno);
  void Clear();

  Pos Begin() const { return {0, 0}; }
  Pos End() const { return {chunks_.size(), 0}; }
  bool AtEnd(Pos p) const { return p.chunk >= chunks_.size(); }
  // The last entry; End() when empty.
  Pos Last() const;
  // The first pair >= (key, recno).
  Pos LowerBound(std::string_view key, uint32_t recno) const;
  // The first entry whose key, over the length of `prefix`, is >= `prefix`.
  Pos LowerBoundPrefix(std::string_view prefix) const;
  // The first entry whose key, over the length of `prefix`, is > `prefix`.
  Pos UpperBoundPrefix(std::string_view prefix) const;
  // Moves on; Next from the last gives End(); Prev from the first gives false.
  void Next(Pos* p) const;
  bool Prev(Pos* p) const;
  // REQUIRES: !AtEnd(p).
  std::string_view key(Pos p) const;
  uint32_t recno(Pos p) const { return chunks_[p.chunk].recnos[p.index]; }

 private:
  struct Chunk {
    std::vector<char> keys;
    std::vector<uint32_t> recnos;
    size_t size() const { return recnos.size(); }
  };
  static constexpr size_t kChunk = 1024;
  int Compare(const Chunk& c, size_t i, std::string_view key, uint32_t recno) const;
  size_t ChunkFor(std::string_view key, uint32_t recno) const;
  template <class Less>
  Pos Bound(Less less) const;

  uint32_t key_length_;
  uint64_t size_ = 0;
  std::vector<Chunk> chunks_;
};

}  // namespace xbase

#endif  // PLATFORM_XBASE_TAG_KEYS_H_
