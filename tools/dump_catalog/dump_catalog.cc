// dump_catalog: prints the catalogue on standard output as plain lines, for
// diffing against another extraction of the same definitions. One line per
// item, its words separated by one blank (no word holds a blank):
//
//   table NUMBER PROGRAM TABLE FIELDS       table 1 tzt0001 ACREED 35
//   field TABLE POSITION NAME TYPE WIDTH DECIMALS
//                                           field ACREED 1 Nro_acreedor N 6 0
//   index NUMBER PROGRAM TABLE TAGS         index 1 tzi0001 ACREED 11
//   tag TABLE POSITION NAME PARTS           tag ACREED 10 acreruc 2
//   part TABLE TAG POSITION FIELD TYPE WIDTH DECIMALS ORDER
//                                           part ACREED acreruc 1 ruc_acreed C 14 0 asc
//
// Tables come in ascending number, each followed by its fields in order;
// NAME is the name as defined (the stored name is its first 10 characters),
// WIDTH and DECIMALS as declared. The index definitions follow, in
// ascending number, each followed by its tags in build order, each tag by
// its key parts in key order: FIELD is the stored name; TYPE is N, C, D, T
// or D/T (a date or date-time as the table has it); WIDTH and DECIMALS are
// the key part's (0 for D, T and D/T); ORDER is asc or desc. Every line
// begins with its kind, so further kinds of line can follow the same
// pattern.
#include <cstdio>
#include <string>

#include "catalog/indexes/index_definitions.h"
#include "catalog/tables/table_definitions.h"

namespace {

std::string TypeMark(char type) {
  return type == catalog::kDateOrDateTime ? "D/T" : std::string(1, type);
}

}  // namespace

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
  for (const catalog::IndexDefinition& d : catalog::IndexDefinitions()) {
    std::printf("index %d %s %s %zu\n", d.number, d.program.c_str(), d.table.c_str(),
                d.tags.size());
    int tag_position = 0;
    for (const catalog::TagDefinition& t : d.tags) {
      std::printf("tag %s %d %s %zu\n", d.table.c_str(), ++tag_position, t.name.c_str(),
                  t.parts.size());
      int part_position = 0;
      for (const catalog::KeyPart& p : t.parts) {
        std::printf("part %s %s %d %s %s %d %d %s\n", d.table.c_str(), t.name.c_str(),
                    ++part_position, p.field.c_str(), TypeMark(p.type).c_str(), p.width,
                    p.decimals, p.descending ? "desc" : "asc");
      }
    }
  }
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
