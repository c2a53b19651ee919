/*
 * Fills a four-column array from a table definition, one row per field in the definition's order,
 * writing through a reference into the value that is then returned.
 */
#include "reorg/builders/table_struct.h"

namespace reorg {

runtime::Value MakeTzStruct(const catalog::TableDefinition& table) {
  runtime::Value tz_struct = runtime::Value::NewArray(table.fields.size(), 4);
  runtime::Array& a = tz_struct.array();
  for (size_t i = 0; i < table.fields.size(); ++i) {
    const catalog::FieldDefinition& f = table.fields[i];
    a.at(i, 0) = runtime::Value::Text(f.name);
    a.at(i, 1) = runtime::Value::Text(std::string(1, f.type));
    a.at(i, 2) = runtime::Value::Num(f.width);
    a.at(i, 3) = runtime::Value::Num(f.decimals);
  }
  return tz_struct;
}

}  // namespace reorg
