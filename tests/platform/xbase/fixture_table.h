// Test helpers: a minimal reader of the fixture tables (as a RecordView),
// the reference dump of their indexes, and local stand-ins for the
// descending-key helpers with the same meaning as the application's.
#ifndef TESTS_PLATFORM_XBASE_FIXTURE_TABLE_H_
#define TESTS_PLATFORM_XBASE_FIXTURE_TABLE_H_

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/xbase/key_functions.h"
#include "platform/xbase/record_view.h"

namespace xbase::testing {

std::filesystem::path FixtureDir();

class FixtureTable : public RecordView {
 public:
  explicit FixtureTable(const std::filesystem::path& dbf);
  uint32_t record_count() const { return count_; }
  void Go(uint32_t recno) { current_ = recno; }
  bool deleted(uint32_t recno) const;
  // Replaces the stored bytes of a field of the current record.
  void SetRaw(std::string_view field, std::string bytes);

  std::optional<KeyField> FindField(std::string_view name) const override;
  runtime::Value FieldValue(int index) const override;
  std::optional<std::string_view> RawField(int index) const override;

 private:
  struct F {
    std::string name;
    char type;
    int width, decimals, offset;
  };
  const char* record() const;
  std::vector<char> bytes_;
  uint32_t count_ = 0, header_ = 0, reclen_ = 0, current_ = 1;
  std::vector<F> fields_;
};

struct DumpTag {
  std::string name, key, for_expr;
  bool unique = false, descending = false;
  uint32_t key_size = 0;
  std::vector<std::pair<std::string, uint32_t>> keys;  // in index order
};

// table name ("FXCLI") -> its tags in tag-number order.
std::map<std::string, std::vector<DumpTag>> ReadReferenceDump();

// tzdesc and tzddesc as the application defines them.
void RegisterDescendingHelpers(KeyFunctions* fns);

}  // namespace xbase::testing

#endif  // TESTS_PLATFORM_XBASE_FIXTURE_TABLE_H_
