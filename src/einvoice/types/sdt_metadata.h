// The type metadata of a run: XObjIndex loads every row of _sdtdata once
// (the cursor _sdtcursor) and hands each data type its own rows.
//
//   XObjIndex::Load(env)   remembers the selected work area; reads
//                          _sdtdata where it is open already, else opens
//                          it read-only in a free area; copies every
//                          visible record in record order; closes the
//                          table only when it opened it (a caller's table
//                          stays open at its record); selects the
//                          remembered area again.
//
// A row belongs to the type whose _sdtid equals its owner id without
// trailing blanks. Loading refuses a table that is not the metadata: fewer
// than 17 columns, a column of the wrong kind, or a name in columns 12 and
// 13 that no XML element can carry.
#ifndef EINVOICE_TYPES_SDT_METADATA_H_
#define EINVOICE_TYPES_SDT_METADATA_H_

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/environment.h"
#include "platform/xbase/status.h"

namespace einvoice {

// The columns of one row that the data types use, trailing blanks removed.
struct SdtRow {
  std::string member;      // column 3
  std::string owner_id;    // column 6
  std::string item_class;  // column 7
  bool collection = false; // column 11 is 1
  std::string item_name;   // column 12
  std::string element;     // column 13
  bool write_empty = false;// column 17 is 1
  // The element name fills its column: it was cut short, and an element
  // whose name begins with it pairs with it when read.
  bool cut_name = false;
};

using SdtRows = std::vector<SdtRow>;

class XObjIndex {
 public:
  static xbase::Result<std::unique_ptr<XObjIndex>> Load(xbase::Environment& env);
  // The rows as given, for tests and tools.
  explicit XObjIndex(std::vector<SdtRow> rows);

  // _tope: the number of rows loaded.
  size_t tope() const { return cursor_.size(); }
  // _sdtcursor: every row, in the table's order.
  const std::vector<SdtRow>& cursor() const { return cursor_; }
  // The rows of the type `sdtid`, in cursor order (shared, never null).
  std::shared_ptr<const SdtRows> RowsOf(std::string_view sdtid) const;

 private:
  std::vector<SdtRow> cursor_;
  std::map<std::string, std::shared_ptr<const SdtRows>, std::less<>> by_owner_;
  std::shared_ptr<const SdtRows> none_;
};

}  // namespace einvoice

#endif  // EINVOICE_TYPES_SDT_METADATA_H_
