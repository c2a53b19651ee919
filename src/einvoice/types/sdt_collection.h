// SdtCollection: the list of every repeated element of the data types.
//
// Slots are numbered from 1. count() is the number of the last slot in
// use; an emptied slot holds false and still counts. The capacity starts
// at 1000 and grows by 1000. A data type added takes the collection's
// element name; the collection holds the item itself, shared with whoever
// else refers to it.
//
//   Add(x)       count + 1, x in slot count (capacity grown when needed)
//   Clear()      every slot false, count 0, capacity kept
//   Remove()     empties slot count and lowers count
//   Remove(i)    empties slot i; count stays unless i == count.
//                Positions outside 1..count do nothing and answer false.
//   Item(i)      the slot's value; false for an emptied slot or one
//                outside 1..count
//   EsNulo()     count is 0 (emptied slots count)
//   ToString()   the items' elements one after another (xsdt.h)
#ifndef EINVOICE_TYPES_SDT_COLLECTION_H_
#define EINVOICE_TYPES_SDT_COLLECTION_H_

#include <string>
#include <vector>

#include "einvoice/types/sdt_value.h"

namespace xml {
class Writer;
}

namespace einvoice {

class SdtCollection {
 public:
  static constexpr size_t kCapacityStep = 1000;

  SdtCollection() = default;

  void Add(SdtValue item);
  void Clear();
  // 0 means slot count. True when a slot was emptied.
  bool Remove(size_t idx = 0);
  SdtValue Item(size_t idx) const;
  bool EsNulo() const { return count_ == 0; }
  std::string ToString() const;

  size_t count() const { return count_; }
  size_t tope() const { return tope_; }
  const std::string& xmlname() const { return xmlname_; }
  void set_xmlname(std::string name) { xmlname_ = std::move(name); }

  // For copying (Xsdt::CopyTo): stores `value` in slot `idx` (1-based),
  // growing the capacity to hold it, without touching count.
  void SetSlot(size_t idx, SdtValue value);
  void set_count(size_t count);

  // Writes the items: a data type's own element text, raw; a text,
  // number, date or date-time as an element named by the collection's
  // element name, or `fallback_name` when it has none (a blank text
  // writes nothing). Emptied slots are passed over.
  void WriteItems(xml::Writer& w, const std::string& fallback_name) const;

 private:
  // Raises the capacity in steps of kCapacityStep until it holds `slots`.
  void Hold(size_t slots);

  // Slot i at slots_[i - 1]; slots past the end are false. Only the
  // capacity's number grows, not the storage.
  std::vector<SdtValue> slots_;
  size_t count_ = 0;
  size_t tope_ = kCapacityStep;
  std::string xmlname_;
};

}  // namespace einvoice

#endif  // EINVOICE_TYPES_SDT_COLLECTION_H_
