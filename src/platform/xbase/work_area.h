// A work area: one open table under an alias, with its record pointer.
//
// Navigation follows the controlling tag when the table's index set has
// one, else record-number order, and skips deleted records while the
// environment hides them. At the end of the table recno() is
// record_count() + 1 and eof() is true; before the first record bof() is
// true and recno() is the first visible record's.
#ifndef PLATFORM_XBASE_WORK_AREA_H_
#define PLATFORM_XBASE_WORK_AREA_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/value.h"
#include "platform/xbase/copy_progress.h"
#include "platform/xbase/record_copier.h"
#include "platform/xbase/settings.h"
#include "platform/xbase/status.h"
#include "platform/xbase/table.h"

namespace xbase {

class WorkArea;
// A condition on the current record.
using RecordPredicate = std::function<Result<bool>(const WorkArea&)>;

class WorkArea {
 public:
  WorkArea(int number, const Settings* settings) : number_(number), settings_(settings) {}

  int number() const { return number_; }
  const Settings& settings() const { return *settings_; }
  bool used() const { return table_ != nullptr; }
  const std::string& alias() const { return alias_; }
  Table* table() { return table_.get(); }
  const Table* table() const { return table_.get(); }

  // Takes `table` under `alias` and goes to its first record.
  Status Attach(std::unique_ptr<Table> table, std::string alias);
  // Closes the table (writes what is pending). Idempotent. When the table
  // fails to close it stays open here, as it was.
  Status Close();

  // Navigation.
  Status GoTop();
  Status GoBottom();
  Status Skip(int64_t n = 1);
  // Goes to record `recno` whatever its deletion mark or order.
  Status Go(uint32_t recno);
  bool eof() const { return eof_; }
  bool bof() const { return bof_; }
  uint32_t recno() const;
  uint32_t record_count() const;
  bool deleted() const;
  bool found() const { return found_; }

  // Fields of the current record (the blank record at the end).
  Result<runtime::Value> Get(std::string_view field) const;
  Result<runtime::Value> Get(size_t field) const;
  Status Replace(std::string_view field, const runtime::Value& value);
  // REPLACE a WITH x, b WITH y: all or nothing.
  Status Replace(const std::vector<std::pair<std::string, runtime::Value>>& assignments);

  Status AppendBlank();
  // Inserts a record with `values` in field order and makes it current.
  Status Insert(const std::vector<runtime::Value>& values);
  Status Delete();
  Status Recall();
  // Marks every record (in scope order, from the top) for which `cond`
  // holds; returns how many were marked. Leaves the area at its end.
  Result<uint32_t> DeleteFor(const RecordPredicate& cond);
  // From the top: the first record for which `cond` holds (found() tells;
  // at the end when there is none).
  Status Locate(const RecordPredicate& cond);
  // From the top, runs `body` on every record for which `cond` holds (no
  // condition: every record); `body` answers false to stop.
  Status Scan(const RecordPredicate& cond, const std::function<Result<bool>(WorkArea&)>& body);

  // Appends to `target` one record per record of this area, from the
  // current one on in the area's order, each built by `copier` from the
  // stored bytes; `go_on`, asked after each record, ends the copy by
  // answering false. Stops at the end of the table, after `go_on` said
  // false, at a record `copier` cannot build (it stays current, not copied)
  // or at a failure. `progress` carries the copy across a failure, so that
  // calling again after one goes on where it stopped.
  Result<CopyStop> CopyRecords(WorkArea& target, const RecordCopier& copier,
                               const std::function<bool()>& go_on, CopyProgress* progress);

  // Writes what is pending to the files.
  Status Flush() { return table_ ? table_->Flush() : Status::OK(); }
  Status Pack();
  Status Zap();
  // RLOCK() of the current record and FLOCK(); Unlock releases both.
  Status LockRecord();
  Status LockFile();
  Status Unlock();

  // Order and seek (need the table's index set).
  std::string order() const;
  Status SetOrder(std::string_view tag);
  // Seeks `key` in the controlling tag: on the first visible record whose
  // key begins with `key` when there is one; else, with `near`, on the
  // first visible record after where the key would stand, otherwise at the
  // end (found() false either way).
  Status Seek(const runtime::Value& key, bool near = false);

  // COPY TO ARRAY: the non-memo fields of every visible record for which
  // `cond` holds (none: every record), from the top in the area's order,
  // as the rows of a new array put in *array; returns how many rows. With
  // no row, *array is left as it was. Leaves the area at its end.
  Result<uint32_t> CopyToArray(const RecordPredicate& cond, runtime::Value* array);

 private:
  Status NeedTable() const;
  bool ordered() const;
  bool Hidden() const;
  Status Settle(int direction);
  Status StepRaw(int direction, uint32_t* next);
  Status MoveTo(uint32_t recno);
  Status ToEnd();

  int number_;
  const Settings* settings_;
  std::unique_ptr<Table> table_;
  std::string alias_;
  bool eof_ = true;
  bool bof_ = true;
  bool found_ = false;
};

}  // namespace xbase

#endif  // PLATFORM_XBASE_WORK_AREA_H_
