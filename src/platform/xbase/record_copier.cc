/*
 * Converts stored records between tables by a plan worked out once. Make prepares a template
 * record holding blanks and fixed values, plus a list of byte ranges to copy, and gives up if a
 * field cannot be carried over that way. Build lays down the template and copies the ranges over
 * it, checking each source field first.
 */
#include "platform/xbase/record_copier.h"

#include <algorithm>
#include <cstring>

#include "platform/xbase/field_codec.h"

namespace xbase {

namespace {

bool CopiesAsStored(char type) {
  return type == 'C' || type == 'N' || type == 'F' || type == 'D' || type == 'L' || type == 'T';
}

}  // namespace

std::optional<RecordCopier> RecordCopier::Make(const Table& from, const Table& to,
                                               const std::vector<FieldSource>& plan) {
  RecordCopier c;
  c.blank_.assign(to.record_length(), ' ');
  size_t next = 0;
  for (const Field& f : to.fields()) {
    BlankField(f, c.blank_.data() + f.offset, false);
    // System fields stay blank and use no plan entry, so `next` can fall behind the field's index.
    if (f.is_system()) continue;
    if (next >= plan.size() || f.is_memo()) return std::nullopt;
    const FieldSource& src = plan[next++];
    if (src.source < 0) {
      if (!EncodeField(f, src.value, c.blank_.data() + f.offset).ok()) return std::nullopt;
      continue;
    }
    if (static_cast<size_t>(src.source) >= from.fields().size()) return std::nullopt;
    const Field& s = from.fields()[static_cast<size_t>(src.source)];
    // Equal widths also let Build copy the source's width without running into the next target
    // field.
    if (s.type != f.type || s.width != f.width || s.decimals != f.decimals || !CopiesAsStored(f.type))
      return std::nullopt;
    Copy copy{s, f.offset, f.type == 'N' || f.type == 'F', {}};
    if (copy.numeric) {
      copy.zero.resize(static_cast<size_t>(f.width));
      if (!EncodeField(f, runtime::Value::Num(0, f.decimals), copy.zero.data()).ok()) return std::nullopt;
    }
    c.copies_.push_back(std::move(copy));
  }
  // Leftover entries mean the plan was made for a different set of fields.
  if (next != plan.size()) return std::nullopt;
  return c;
}

bool RecordCopier::Build(const uint8_t* source, uint8_t* record) const {
  std::memcpy(record, blank_.data(), blank_.size());
  for (const Copy& c : copies_) {
    const uint8_t* p = source + c.field.offset;
    const size_t width = static_cast<size_t>(c.field.width);
    if (StoredAsWritten(c.field, p)) {
      std::memcpy(record + c.to, p, width);
    } else if (c.numeric && std::all_of(p, p + width, [](uint8_t b) { return b == ' '; })) {
      std::memcpy(record + c.to, c.zero.data(), width);
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace xbase
