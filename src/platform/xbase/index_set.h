// The open indexes of a table, as the table and its work area use them.
//
// A table holds at most one IndexSet (its structural index). The table
// calls the IndexHooks around every change; the work area navigates through
// the controlling tag with First/Last/Next/Prev/Seek, which give record
// numbers (0: none, i.e. past the end or before the start). With no
// controlling tag the work area navigates in record-number order and does
// not call these.
#ifndef PLATFORM_XBASE_INDEX_SET_H_
#define PLATFORM_XBASE_INDEX_SET_H_

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/runtime/value.h"
#include "platform/xbase/index_hooks.h"
#include "platform/xbase/status.h"

namespace xbase {

class Table;

class IndexSet : public IndexHooks {
 public:
  // The controlling tag's name ("" when there is none).
  virtual std::string order() const = 0;
  // Makes `tag` the controlling tag; "" returns to record order.
  virtual Status SetOrder(std::string_view tag) = 0;

  // Navigation in the controlling tag's order. REQUIRES: !order().empty().
  virtual Result<uint32_t> First() = 0;
  virtual Result<uint32_t> Last() = 0;
  // The record after / before `recno` (the current record) in tag order.
  virtual Result<uint32_t> Next(uint32_t recno) = 0;
  virtual Result<uint32_t> Prev(uint32_t recno) = 0;
  // The first record whose key begins with `key`; when there is none,
  // found is false and recno is the record of the next higher key (0 at
  // the end).
  struct SeekResult {
    bool found = false;
    uint32_t recno = 0;  // the found record, else the next higher key's
  };
  virtual Result<SeekResult> Seek(const runtime::Value& key) = 0;
  // The controlling tag's key, as stored, of the entry that First, Last,
  // Next, Prev or Seek gave last, while the table stands on its record and
  // no key has changed since; nullopt otherwise.
  virtual std::optional<std::string> CurrentKey() = 0;
  // The record `n` entries on from that entry in tag order (backwards
  // when n < 0), to read ahead; 0 when there is none or no such entry.
  virtual uint32_t Ahead(int n) = 0;
  // The records that follow `recno` (the current record) in tag order, as
  // many Next() calls would give them: up to out.size() of them into `out`;
  // returns how many (0 at the end).
  virtual Result<size_t> NextRecords(uint32_t recno, std::span<uint32_t> out) = 0;

  // Writes what is pending to the index files, which stay open.
  virtual Status Flush() = 0;
  // Writes what is pending and closes the index files.
  virtual Status Close() = 0;
};

// Opens the structural index `cdx_path` of `table` (called by the table at
// open time when header byte 28 says there is one and the file exists).
using IndexSetOpener = std::function<Result<std::unique_ptr<IndexSet>>(
    Table& table, const std::filesystem::path& cdx_path)>;

}  // namespace xbase

#endif  // PLATFORM_XBASE_INDEX_SET_H_
