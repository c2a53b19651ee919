// What the reorganization programs ask of the table engine, in the terms
// they use: the work areas of the main program's table environment, the
// current one selected, tables opened by name from the working directory.
// XbaseTableEngine implements it over platform/xbase.
//
// Every call that can fail returns a Status; the programs run each one as a
// statement under the runtime's dispatcher, so failures reach the error
// handler and a call must leave nothing half-done when it fails.
#ifndef REORG_TABLE_ENGINE_H_
#define REORG_TABLE_ENGINE_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/calendar.h"
#include "platform/runtime/value.h"
#include "platform/xbase/copy_progress.h"
#include "platform/xbase/status.h"

namespace reorg {

// The environment settings the conversion programs apply.
struct EngineSettings {
  bool safety = true;         // confirm before a file or tag is overwritten
  bool deleted_hidden = false;
  bool bell = true;
  int reprocess = 0;          // extra tries of a failed lock before it is reported
  bool confirm = false;       // a full text field is left only by a confirming key
  bool delimiters = false;    // text-entry borders
  runtime::DateSettings dates;
  char point = '.';
  char separator = ',';
};

struct OpenOptions {
  std::string alias;           // "" = the table's name
  std::string order;           // tag to set as order; "" = none
  bool exclusive = true;
  // Open without the structural index when the header names one that is
  // missing, instead of failing with error 1707.
  bool without_missing_index = false;
  // Set: open without a structural index that does not open as a valid
  // index (damaged or cut), as without a missing one, and put its file name
  // here ("" when it opened).
  std::string* damaged_index = nullptr;
};

struct FieldInfo {
  std::string name;  // stored, upper case
  char type = 'C';
  int width = 0;
  int decimals = 0;
};

// Where CopyRecords takes a field of the target from: the source's field
// `field` of the same name, or `value` when `field` is empty.
struct CopySource {
  std::string field;
  runtime::Value value;
};

using xbase::CopyProgress;
using xbase::CopyStop;

class TableEngine {
 public:
  virtual ~TableEngine() = default;

  // Creates a free table `name` in the working directory from a structure
  // array, with no index, and leaves it open in the current work area.
  virtual xbase::Status CreateTable(std::string_view name, const runtime::Value& structure) = 0;
  // The record count of a table file that is not open (deleted ones too).
  virtual xbase::Result<uint32_t> CountRecords(std::string_view name) = 0;

  // Opens in the current work area, closing what was open there.
  virtual xbase::Status Open(std::string_view name, const OpenOptions& options) = 0;
  virtual bool IsOpen(std::string_view alias) const = 0;
  virtual xbase::Status Select(std::string_view alias) = 0;
  virtual void SelectFreeArea() = 0;
  // The selected work area's number, and selecting one by number.
  virtual int SelectedArea() const = 0;
  virtual void SelectArea(int area) = 0;
  virtual xbase::Status CloseCurrent() = 0;
  // Closes every table, even when one fails; the first failure is returned.
  virtual xbase::Status CloseAll() = 0;

  // On the table of the current work area:
  virtual xbase::Status SetOrder(std::string_view tag) = 0;
  virtual xbase::Status Pack() = 0;
  // Builds a tag of the structural index; the first tag creates the file.
  virtual xbase::Status BuildTag(std::string_view tag, std::string_view key_expression) = 0;
  // Builds `tags` as BuildTag would one after another, where the engine can
  // do better (one pass over the records, the index file written once), and
  // returns how many it built, in order; it stops before the first it could
  // not build and reports nothing. The caller builds the rest by BuildTag.
  // An engine without the means builds none.
  struct TagBuild {
    std::string name;
    std::string key_expression;
  };
  virtual size_t BuildTags(const std::vector<TagBuild>& tags) {
    (void)tags;
    return 0;
  }
  virtual xbase::Status GoTop() = 0;
  virtual xbase::Status GoBottom() = 0;
  virtual xbase::Status Go(uint32_t recno) = 0;
  virtual xbase::Status Skip() = 0;
  virtual bool Eof() const = 0;
  // 0 at the end of the table.
  virtual uint32_t RecNo() const = 0;
  virtual xbase::Result<runtime::Value> Get(std::string_view field) = 0;
  // A field's position (-1 when there is none) and its value by position.
  virtual int FieldIndex(std::string_view field) const = 0;
  virtual xbase::Result<runtime::Value> GetAt(size_t field) = 0;
  virtual xbase::Result<FieldInfo> Field(std::string_view field) = 0;
  virtual xbase::Result<std::vector<FieldInfo>> Fields() = 0;
  // Adds one record with the values in field order.
  virtual xbase::Status Insert(const std::vector<runtime::Value>& values) = 0;
  virtual xbase::Status LockRecord() = 0;
  virtual xbase::Status Unlock() = 0;

  // Appends to the table of alias `target` one record per record of the
  // selected table, from its current record on in its order, each with
  // `plan` (one source per field of the target, in field order) and every
  // value exactly as Insert would store it; after each record the selected
  // table moves on (Skip), the target's locks are released, and `go_on`
  // is asked whether to go on. A failure leaves what was copied; calling
  // again with the same `progress` goes on from there. The selection is
  // left as it was. An engine that has no such copy answers kUnsupported.
  virtual xbase::Result<CopyStop> CopyRecords(std::string_view target,
                                              const std::vector<CopySource>& plan,
                                              const std::function<bool()>& go_on,
                                              CopyProgress* progress) {
    (void)target, (void)plan, (void)go_on, (void)progress;
    return CopyStop::kUnsupported;
  }

  virtual EngineSettings settings() const = 0;
  virtual void ApplySettings(const EngineSettings& settings) = 0;
};

}  // namespace reorg

#endif  // REORG_TABLE_ENGINE_H_
