// dump_catalog: prints the catalogue on standard output as plain lines, for
// diffing against another extraction of the same definitions. One line per
// item, its words separated by one blank (no word holds a blank):
//
//   table NUMBER PROGRAM TABLE FIELDS       table 1 tzt0001 ACREED 35
//   field TABLE POSITION NAME TYPE WIDTH DECIMALS
//                                           field ACREED 1 Nro_acreedor N 6 0
//
// Tables come in ascending number, each followed by its fields in order;
// NAME is the name as defined (the stored name is its first 10 characters),
// WIDTH and DECIMALS as declared. Every line begins with its kind, so
// further kinds of line can follow the same pattern.
#include <cstdio>

#include "catalog/tables/table_definitions.h"

int main() {
  for (const catalog::TableDefinition& t : catalog::TableDefinitions()) {
    std::printf("table %d %s %s %zu\n", t.number, t.program.c_str(), t.table.c_str(),
                t.fields.size());
    int position = 0;
    for (const catalog::FieldDefinition& f : t.fields) {
      std::printf("field %s %d %s %c %d %d\n", t.table.c_str(), ++position, f.name.c_str(), f.type,
                  f.width, f.decimals);
    }
  }
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
