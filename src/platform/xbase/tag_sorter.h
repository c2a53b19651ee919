// Collects (key, record number) pairs in any order and hands them back
// sorted: the hot path of building a tag. Keys are kept in one flat
// buffer and sorted through small handles carrying sixteen key bytes at a
// time. Keys that already go up are kept where they are; fewer than 65,536
// are sorted least significant byte first over their first eight bytes,
// then the runs that share those by comparison; more by a
// most-significant-byte-first radix sort that passes over the
// bytes every key of a bucket shares and leaves small buckets to a
// comparison sort; equal keys keep their record order.
#ifndef PLATFORM_XBASE_TAG_SORTER_H_
#define PLATFORM_XBASE_TAG_SORTER_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/xbase/tag_keys.h"

namespace xbase {

// A tag's keys in order as the sorter leaves them: the keys where they were
// collected, and the order to read them in. A unique tag's repeats are left
// out already.
class SortedKeys {
 public:
  explicit SortedKeys(uint32_t key_length = 0) : key_length_(key_length) {}
  uint32_t key_length() const { return key_length_; }
  size_t size() const { return order_.size(); }
  // The i-th pair in order.
  std::string_view key(size_t i) const {
    return {keys_.data() + size_t{order_[i]} * key_length_, key_length_};
  }
  uint32_t recno(size_t i) const { return recnos_[order_[i]]; }
  uint32_t max_recno() const;
  // A hint that the i-th pair's key is wanted soon.
  void Prefetch(size_t i) const {
    if (i < order_.size()) __builtin_prefetch(keys_.data() + size_t{order_[i]} * key_length_);
  }
  // The same pairs as TagKeys, to be changed.
  TagKeys ToTagKeys() const;

 private:
  friend class TagSorter;
  uint32_t key_length_;
  std::vector<char> keys_;
  std::vector<uint32_t> recnos_;
  std::vector<uint32_t> order_;  // places in keys_ and recnos_, sorted
};

class TagSorter {
 public:
  explicit TagSorter(uint32_t key_length) : key_length_(key_length) {}
  void Reserve(size_t n);
  // REQUIRES: key.size() == key length; each recno given once.
  void Add(std::string_view key, uint32_t recno);
  // Room for the keys of records first .. first + n - 1, one each, after
  // those added so far: the key of record first + i is to be written at
  // the returned pointer plus i times the key length.
  char* AddRun(uint32_t first, uint32_t n);
  size_t size() const { return recnos_.size(); }
  // Sorted by key bytes, then record number; with `unique`, only the first
  // record of each key is kept. The sorter is left empty.
  SortedKeys Sort(bool unique);
  TagKeys Finish(bool unique) { return Sort(unique).ToTagKeys(); }

 private:
  uint32_t key_length_;
  bool in_order_ = true;  // pairs added in ascending record order
  std::vector<char> keys_;
  std::vector<uint32_t> recnos_;
};

}  // namespace xbase

#endif  // PLATFORM_XBASE_TAG_SORTER_H_
