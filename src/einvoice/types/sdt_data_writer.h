// Writing the type metadata table _sdtdata (layout in sdt_data_format.h).
//
// The shipped table is written from the class definitions: one record per
// member, in the order of the class's members, each carrying the
// member's row fields (sdt_class.h). Tests write tables of their own from
// records given one by one.
#ifndef EINVOICE_TYPES_SDT_DATA_WRITER_H_
#define EINVOICE_TYPES_SDT_DATA_WRITER_H_

#include <string>
#include <string_view>
#include <vector>

#include "einvoice/types/sdt_class.h"
#include "platform/runtime/file_resolver.h"
#include "platform/xbase/status.h"

namespace einvoice {

// One record, all 17 columns.
struct SdtDataRecord {
  std::string owner_class;
  int order = 0;
  std::string member;
  std::string kind;  // "C", "N", "O", "L"
  std::string object_class;
  std::string owner_id;
  std::string item_class;  // as stored: "sdt_" + the class
  std::string owner_element;
  std::string owner_namespace;
  bool wrapped = false;
  bool collection = false;
  std::string item_element;
  std::string element;
  bool plain_items = false;
  std::string note;
  std::string reserved;
  bool write_empty = false;
};

// The records of the classes, class after class.
std::vector<SdtDataRecord> RecordsOf(const std::vector<SdtClassDef>& classes);

// Writes the records as the table `name` (in `files`' directory),
// replacing a table of that name whole: written aside, then renamed over
// it. InvalidArgument when a value does not fit its column.
xbase::Status WriteSdtData(const runtime::FileResolver& files, std::string_view name,
                           const std::vector<SdtDataRecord>& records);

}  // namespace einvoice

#endif  // EINVOICE_TYPES_SDT_DATA_WRITER_H_
