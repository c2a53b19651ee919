// Xsdt: the base of every data type. The base knows no particular type:
// its class definition (sdt_class.h) gives the element name, namespace,
// metadata id and members; its member rows (sdt_metadata.h) drive the
// reset, copy, emptiness test, XML writing and XML reading.
//
// Members are found by name without regard to letter case. What the base
// does with a member depends on what it holds at that moment (a caller may
// store a date in a member made as text): text, number, date, date-time,
// logical, no value, data type or collection. A row naming a member the
// type lacks is passed over by every operation.
//
// Writing (ToXml, ToString) walks the member rows in order, skipping rows
// whose element name begins with "version" or "signature" in any case:
//   text       written when not blank; ToXml also when the row says so
//   number     written when not 0 or the row says so
//   date       always, as YYYY/MM/DD (empty: no text)
//   date-time  always, as YYYY/MM/DD hh:mm (no seconds; empty: no text)
//   data type  its own ToString, raw, unless it is empty (EsNulo)
//   list       (row flag 1) unless empty: inside a wrapper element named
//              by the row when that name does not begin with the item
//              name; then every item (SdtCollection::WriteItems)
// Numbers are written as decimal text with a point, without exponent.
// Every element stands on its own line (xml::Writer).
//
// Reading (FromXml, FromNode) pairs each child element with every row
// whose element name equals the child's local name (the tag name after its
// first colon), or begins it when the row's name was cut short; reads it
// into the row's member (a list gets a new item of the row's item class,
// filled by FromNode: from the child itself, or from each item element
// inside the child when the list is written with a wrapper); and takes
// `version` from the read element's attribute. Reading adds: nothing is
// cleared first. Element texts are turned into Latin-1.
//
// REQUIRES: the SdtTypes that made an object outlives it.
#ifndef EINVOICE_TYPES_XSDT_H_
#define EINVOICE_TYPES_XSDT_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "einvoice/types/sdt_class.h"
#include "einvoice/types/sdt_collection.h"
#include "einvoice/types/sdt_metadata.h"
#include "einvoice/types/sdt_value.h"
#include "platform/runtime/value.h"

namespace xml {
class Node;
class Writer;
}  // namespace xml

namespace einvoice {

class SdtTypes;

class Xsdt {
 public:
  // Made by SdtTypes only.
  Xsdt(const SdtTypes& types, const SdtClassDef& def, std::shared_ptr<const SdtRows> rows);
  Xsdt(const Xsdt&) = delete;
  Xsdt& operator=(const Xsdt&) = delete;

  const std::string& class_name() const { return def_.name; }
  const SdtClassDef& definition() const { return def_; }
  // _xmlname, _xmlnspace, _sdtid.
  const std::string& xmlname() const { return xmlname_; }
  void set_xmlname(std::string name) { xmlname_ = std::move(name); }
  const std::string& xmlnspace() const { return xmlnspace_; }
  void set_xmlnspace(std::string ns) { xmlnspace_ = std::move(ns); }
  const std::string& sdtid() const { return def_.sdtid; }
  // _tbl and _lastrec: the type's member rows.
  const SdtRows& tbl() const { return *rows_; }
  size_t lastrec() const { return rows_->size(); }

  // Members by name (any letter case); nullptr when the type has none.
  SdtValue* Member(std::string_view name);
  const SdtValue* Member(std::string_view name) const;
  // The plain value of a member; no value when there is none.
  runtime::Value Get(std::string_view name) const;
  // Stores a value in a member; false when the type has no such member.
  bool Set(std::string_view name, SdtValue value);
  // The data type or collection a member holds, else nullptr.
  std::shared_ptr<Xsdt> Object(std::string_view name) const;
  std::shared_ptr<SdtCollection> List(std::string_view name) const;
  // The data type reached through members named one after another:
  // Path("efact.encabezado.iddoc"); nullptr when one is not a data type.
  std::shared_ptr<Xsdt> Path(std::string_view dotted) const;

  // Resets every member (the scalar members after an object member too).
  void Clear();
  // A new object of the same class with its initial values.
  std::shared_ptr<Xsdt> New() const;
  // A new object of the same class holding a deep copy of this one.
  std::shared_ptr<Xsdt> Clone() const;
  // Copies every member into `target`, an object of the same class; its
  // lists get copies of the items appended after their own.
  void CopyTo(Xsdt& target) const;
  // True when every member is empty.
  bool EsNulo() const;

  // The whole document: declaration, root element with `version` (when
  // the member holds a text) and `xmlns`. Empty when the type has no
  // element name.
  std::string ToXml() const;
  // The type's element alone, ending with a line feed. Empty when the
  // type has no element name.
  std::string ToString() const;

  // Fills the object from the XML file `path`: the empty text when there
  // is no such file, false when it cannot be read or does not parse (the
  // object then stays unchanged), true when it was read.
  runtime::Value FromXml(std::string_view path);
  // Fills the object from the child elements of `node`.
  void FromNode(const xml::Node& node);

 private:
  struct Slot {
    std::string name;  // lower case
    SdtValue value;
  };
  // The rows that take part in writing, reading and the emptiness test:
  // those with an element name (every row held is the type's own).
  static bool Takes(const SdtRow& row);
  // Names of the members Clear and CopyTo walk: those of the rows, or the
  // definition's when the type has no rows.
  std::vector<std::string> WalkedMembers() const;
  // The first data type or collection member of the definition.
  const SdtValue* FirstContained() const;
  void WriteVersion(xml::Writer& w) const;
  void WriteMembers(xml::Writer& w, bool document) const;
  void ReadChild(const SdtRow& row, SdtValue& member, const xml::Node& child);
  std::shared_ptr<Xsdt> MakeItem(const SdtRow& row) const;

  const SdtTypes& types_;
  const SdtClassDef& def_;
  std::shared_ptr<const SdtRows> rows_;
  std::string xmlname_;
  std::string xmlnspace_;
  std::vector<Slot> slots_;
};

}  // namespace einvoice

#endif  // EINVOICE_TYPES_XSDT_H_
