// Table and index definitions as data: what one create program and one
// index program hold.
//
// A table definition lists its fields in order, each as defined (the name
// in mixed case, up to 19 characters; stored under its first 10). An index
// definition lists its table's tags in build order, the first being the
// primary key; every key part is one field by its stored name.
#ifndef CATALOG_DEFINITIONS_H_
#define CATALOG_DEFINITIONS_H_

#include <string>
#include <vector>

namespace catalog {

struct FieldDefinition {
  std::string name;
  char type = 'C';  // C, N, D, T or M
  int width = 0;
  int decimals = 0;
};

struct TableDefinition {
  int number = 0;       // the table number: 476, 474
  std::string program;  // "tzt0476", "tza0474"
  std::string table;    // "ESCALA", "TZA0474"
  std::vector<FieldDefinition> fields;
};

// The type mark of a descending key part over a field that is a date or a
// date-time as the existing table has it (a table no definition creates):
// tzddesc gives the same 15 characters for both.
inline constexpr char kDateOrDateTime = 'X';

struct KeyPart {
  std::string field;  // stored name, lower case
  char type = 'N';    // N, C, D, T, or kDateOrDateTime (descending only)
  int width = 0;      // N and C
  int decimals = 0;   // N
  bool descending = false;
};

struct TagDefinition {
  std::string name;  // lower case
  std::vector<KeyPart> parts;
};

struct IndexDefinition {
  int number = 0;       // the table number: 474
  std::string program;  // "tzi0474"
  std::string table;    // "CONTRAT"
  std::vector<TagDefinition> tags;
};

}  // namespace catalog

#endif  // CATALOG_DEFINITIONS_H_
