// The nested types of CdxIndexSet that its source files share. Only the
// table engine includes this.
#ifndef PLATFORM_XBASE_CDX_INDEX_SET_INTERNAL_H_
#define PLATFORM_XBASE_CDX_INDEX_SET_INTERNAL_H_

#include <optional>
#include <string>
#include <string_view>

#include "platform/xbase/cdx_index_set.h"

namespace xbase {

// A record of the table as key expressions see it: the current one, or
// the stored bytes of one given by set_record().
class CdxIndexSet::View : public RecordView {
 public:
  explicit View(const Table& table) : table_(table) {}
  void set_record(const uint8_t* record) { record_ = record; }
  std::optional<KeyField> FindField(std::string_view name) const override {
    int i = table_.FieldIndex(name);
    if (i < 0) return std::nullopt;
    const Field& f = table_.fields()[static_cast<size_t>(i)];
    return KeyField{i, f.type, f.width, f.decimals};
  }
  runtime::Value FieldValue(int index) const override {
    Result<runtime::Value> v = record_ ? table_.GetFrom(record_, static_cast<size_t>(index))
                                       : table_.Get(static_cast<size_t>(index));
    return v.ok() ? *v : runtime::Value();
  }
  std::optional<std::string_view> RawField(int index) const override {
    const Field& f = table_.fields()[static_cast<size_t>(index)];
    if (f.type != 'C' && f.type != 'N' && f.type != 'F' && f.type != 'D') return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(record_ ? record_ : table_.record()) + f.offset,
                            static_cast<size_t>(f.width));
  }

 private:
  const Table& table_;
  const uint8_t* record_ = nullptr;
};

struct CdxIndexSet::Tag {
  CdxFile* file = nullptr;
  size_t index = 0;
  std::optional<KeyExpression> key;
  std::optional<KeyExpression> filter;
  Status status;         // why the key or filter did not compile
  bool checked = false;  // record numbers checked against the table
  const CdxTagInfo& info() const { return file->tag(index); }
};

}  // namespace xbase

#endif  // PLATFORM_XBASE_CDX_INDEX_SET_INTERNAL_H_
