// An in-memory table engine for the programs' tests: tables by name with
// their fields and records, in physical order (an order is remembered, not
// applied). A created table and a built tag also touch a file in the
// working directory, so file checks see them. Every call is logged.
#ifndef TESTS_REORG_FAKE_TABLE_ENGINE_H_
#define TESTS_REORG_FAKE_TABLE_ENGINE_H_

#include <map>
#include <string>
#include <vector>

#include "platform/runtime/file_resolver.h"
#include "reorg/table_engine.h"

namespace reorg {

class FakeTableEngine : public TableEngine {
 public:
  struct Record {
    std::vector<runtime::Value> values;
    bool deleted = false;
  };
  struct FakeTable {
    std::vector<FieldInfo> fields;
    std::vector<Record> records;
    std::vector<std::pair<std::string, std::string>> tags;  // name, expression
  };

  explicit FakeTableEngine(const runtime::FileResolver& files) : files_(files) {}

  std::map<std::string, FakeTable> tables;  // by upper-case name
  std::vector<std::string> log;
  // Fails the call whose log line begins with this, once per entry.
  std::vector<std::pair<std::string, xbase::Status>> failures;

  // A table put in place as if it were on disk.
  FakeTable& AddTable(const std::string& name, std::vector<FieldInfo> fields);

  xbase::Status CreateTable(std::string_view name, const runtime::Value& structure) override;
  xbase::Result<uint32_t> CountRecords(std::string_view name) override;
  xbase::Status Open(std::string_view name, const OpenOptions& options) override;
  bool IsOpen(std::string_view alias) const override;
  xbase::Status Select(std::string_view alias) override;
  void SelectFreeArea() override;
  int SelectedArea() const override { return selected_; }
  void SelectArea(int area) override { selected_ = area; }
  xbase::Status CloseCurrent() override;
  xbase::Status CloseAll() override;
  xbase::Status SetOrder(std::string_view tag) override;
  xbase::Status Pack() override;
  xbase::Status BuildTag(std::string_view tag, std::string_view key_expression) override;
  xbase::Status GoTop() override;
  xbase::Status GoBottom() override;
  xbase::Status Go(uint32_t recno) override;
  xbase::Status Skip() override;
  bool Eof() const override;
  uint32_t RecNo() const override;
  xbase::Result<runtime::Value> Get(std::string_view field) override;
  int FieldIndex(std::string_view field) const override;
  xbase::Result<runtime::Value> GetAt(size_t field) override;
  xbase::Result<FieldInfo> Field(std::string_view field) override;
  xbase::Result<std::vector<FieldInfo>> Fields() override;
  xbase::Status Insert(const std::vector<runtime::Value>& values) override;
  // Fails while lock_failures is above 0, counting it down.
  int lock_failures = 0;
  xbase::Status LockRecord() override {
    if (lock_failures == 0) return xbase::Status::OK();
    --lock_failures;
    return xbase::Status::Busy("Record is in use by another user.", 109);
  }
  xbase::Status Unlock() override { return xbase::Status::OK(); }
  EngineSettings settings() const override { return settings_; }
  void ApplySettings(const EngineSettings& s) override { settings_ = s; }

 private:
  struct Area {
    std::string table;  // upper case; "" when free
    std::string alias;
    size_t pos = 0;     // index into records; size() = end
  };
  xbase::Status Logged(const std::string& line);
  Area* Current();
  const Area* Current() const;
  void Settle(Area& a);

  const runtime::FileResolver& files_;
  std::map<int, Area> areas_;
  int selected_ = 1;
  EngineSettings settings_;
};

}  // namespace reorg

#endif  // TESTS_REORG_FAKE_TABLE_ENGINE_H_
