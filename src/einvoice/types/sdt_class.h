// The data-type classes as data: what a class definition gives a type (its
// element name, namespace, metadata id and members with their initial
// values) and, beside each member, the metadata row that the shipped
// _sdtdata table carries for it.
//
// A type made at run time takes its class definition from here and its
// member rows from the metadata table (sdt_metadata.h), never from the row
// fields below: those only write the shipped table (sdt_data_writer.h).
#ifndef EINVOICE_TYPES_SDT_CLASS_H_
#define EINVOICE_TYPES_SDT_CLASS_H_

#include <string>
#include <vector>

namespace einvoice {

enum class SdtMemberKind {
  kText,    // initial value the empty text
  kNumber,  // initial value 0
  kObject,  // a contained data type, made with its owner
  kList,    // a collection (SdtCollection)
};

// Where a class's namespace comes from: a setting of the library
// (InvoiceSettings), the XML-DSig namespace, or the class's own text.
enum class SdtNamespace { kNone, kCfe, kDsig, kWs, kText };

struct SdtMemberDef {
  std::string name;  // as written in the class (lower case)
  SdtMemberKind kind = SdtMemberKind::kText;
  std::string cls;   // kObject: the class made with the owner
  std::string as;    // kObject: its element name; kList: the items' element name

  // The member's metadata row.
  std::string element;     // element name (a kList's wrapper, or `as`)
  std::string item_class;  // kList: the items' class; empty for plain values
  bool write_empty = false;
};

struct SdtClassDef {
  std::string name;
  std::string xmlname;
  SdtNamespace ns = SdtNamespace::kNone;
  std::string ns_text;  // kText: the namespace itself
  std::string sdtid;
  std::vector<SdtMemberDef> members;
  // The order of the member rows when it is not that of the members (the
  // schema's order of the elements).
  std::vector<std::string> row_order = {};
};

// Member definitions, as the catalogue writes them.
namespace sdtdef {

inline SdtMemberDef Text(std::string name, std::string element, bool write_empty = false) {
  return {std::move(name), SdtMemberKind::kText, "", "", std::move(element), "", write_empty};
}
inline SdtMemberDef Num(std::string name, std::string element, bool write_empty = false) {
  return {std::move(name), SdtMemberKind::kNumber, "", "", std::move(element), "", write_empty};
}
inline SdtMemberDef Obj(std::string name, std::string cls, std::string as) {
  std::string element = as;
  return {std::move(name), SdtMemberKind::kObject, std::move(cls), std::move(as),
          std::move(element), "", false};
}
// A list whose items stand directly in the owner's element.
inline SdtMemberDef List(std::string name, std::string as, std::string item_class) {
  std::string element = as;
  return {std::move(name), SdtMemberKind::kList, "", std::move(as), std::move(element),
          std::move(item_class), false};
}
// A list written inside a wrapper element of its own.
inline SdtMemberDef Wrapped(std::string name, std::string wrapper, std::string as,
                            std::string item_class) {
  return {std::move(name), SdtMemberKind::kList, "", std::move(as), std::move(wrapper),
          std::move(item_class), false};
}
// A list of plain values (texts, numbers, dates), one element each.
inline SdtMemberDef Values(std::string name, std::string as) {
  std::string element = as;
  return {std::move(name), SdtMemberKind::kList, "", std::move(as), std::move(element), "", false};
}

// Member lists one after the other.
inline std::vector<SdtMemberDef> Join(std::vector<SdtMemberDef> a,
                                      const std::vector<SdtMemberDef>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace sdtdef

}  // namespace einvoice

#endif  // EINVOICE_TYPES_SDT_CLASS_H_
