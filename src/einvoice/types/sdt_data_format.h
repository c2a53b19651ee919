// The type metadata table _sdtdata: one record per member of a data type,
// the records of one type in the order its members are written and read.
// The types read a record by column position, 17 columns:
//
//   POS NAME        TYPE   READ  MEANING
//     1 TIPOSDT     C(45)        class of the owning type (for people)
//     2 ORDEN       N(3)         the row's place among its type's rows
//     3 MIEMBRO     C(30)  yes   member name; trailing blanks and letter case
//                                are ignored
//     4 CLASE       C(1)         C text, N number, O data type, L list
//     5 CLASEOBJ    C(45)        class of a data-type member
//     6 PADRE       C(36)  yes   the owner's _sdtid
//     7 ITEMCLASE   C(50)  yes   a list's item class: "sdt", one character,
//                                then the class name; empty for plain values
//     8 XMLTIPO     C(30)        the owner's own element name
//     9 ESPACIO     C(12)        the owner's namespace (CFE, DSig, WS, text)
//    10 ENVOLT      N(1)         1 when a list is written inside a wrapper
//    11 COLECCION   N(1)   yes   1 when the member is a list
//    12 ITEMXML     C(30)  yes   a list's item element name
//    13 XMLNAME     C(30)  yes   the member's element name; a row without
//                                one takes no part in writing or reading
//    14 ITEMSIMPLE  N(1)         1 when a list holds plain values
//    15 OBSERV      C(40)        a note
//    16 RESERVA     C(10)        unused
//    17 SIEMPRE     N(1)   yes   1: written even when empty
//
// An element name as long as its column (30) is a name cut short: an
// element whose name begins with it pairs with it when read.
#ifndef EINVOICE_TYPES_SDT_DATA_FORMAT_H_
#define EINVOICE_TYPES_SDT_DATA_FORMAT_H_

#include <array>
#include <string_view>

namespace einvoice::sdtdata {

constexpr std::string_view kTableName = "_sdtdata";
constexpr size_t kColumns = 17;

// Positions, counted from 1 as above.
constexpr size_t kOwnerClass = 1;
constexpr size_t kOrder = 2;
constexpr size_t kMember = 3;
constexpr size_t kKind = 4;
constexpr size_t kObjectClass = 5;
constexpr size_t kOwnerId = 6;
constexpr size_t kItemClass = 7;
constexpr size_t kOwnerElement = 8;
constexpr size_t kOwnerNamespace = 9;
constexpr size_t kWrapped = 10;
constexpr size_t kCollection = 11;
constexpr size_t kItemElement = 12;
constexpr size_t kElement = 13;
constexpr size_t kPlainItems = 14;
constexpr size_t kNote = 15;
constexpr size_t kReserved = 16;
constexpr size_t kWriteEmpty = 17;

// The prefix of an item class: "sdt" and one character.
constexpr std::string_view kItemClassMark = "sdt";
constexpr size_t kItemClassPrefix = 4;

struct Column {
  std::string_view name;
  char type;
  int width;
};

constexpr std::array<Column, kColumns> kLayout = {{
    {"TIPOSDT", 'C', 45},   {"ORDEN", 'N', 3},      {"MIEMBRO", 'C', 30},
    {"CLASE", 'C', 1},      {"CLASEOBJ", 'C', 45},  {"PADRE", 'C', 36},
    {"ITEMCLASE", 'C', 50}, {"XMLTIPO", 'C', 30},   {"ESPACIO", 'C', 12},
    {"ENVOLT", 'N', 1},     {"COLECCION", 'N', 1},  {"ITEMXML", 'C', 30},
    {"XMLNAME", 'C', 30},   {"ITEMSIMPLE", 'N', 1}, {"OBSERV", 'C', 40},
    {"RESERVA", 'C', 10},   {"SIEMPRE", 'N', 1},
}};

}  // namespace einvoice::sdtdata

#endif  // EINVOICE_TYPES_SDT_DATA_FORMAT_H_
