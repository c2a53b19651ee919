// The reorganization programs' table engine over platform/xbase: the table
// environment in force (with a system, the one its TableSession names: the
// main program's, or a form's private one while that form runs an option),
// with the compound indexes opened with every table, and the key functions
// their keys call.
#ifndef REORG_XBASE_TABLE_ENGINE_H_
#define REORG_XBASE_TABLE_ENGINE_H_

#include "platform/xbase/environment.h"
#include "platform/xbase/key_functions.h"
#include "reorg/table_engine.h"
#include "shell/system.h"

namespace reorg {

// Registers tzdesc and tzddesc as key functions.
void RegisterDescKeyFunctions(xbase::KeyFunctions& functions);

class XbaseTableEngine : public TableEngine {
 public:
  // Makes `env` open the structural .cdx of every table it opens from now
  // on, with `functions`. Both must outlive the engine and every table
  // opened through it. With `system`, the engine works in the system's
  // current table environment (`env` is its main one), every environment
  // the system adds later opens its tables so too, and the text-entry
  // borders setting is the run's input-field border.
  XbaseTableEngine(xbase::Environment& env, const xbase::KeyFunctions& functions,
                   shell::System* system = nullptr);

  // The environment calls work in now.
  xbase::Environment& environment() const {
    return system_ != nullptr ? system_->current_tables() : env_;
  }

  xbase::Status CreateTable(std::string_view name, const runtime::Value& structure) override;
  xbase::Result<uint32_t> CountRecords(std::string_view name) override;
  xbase::Status Open(std::string_view name, const OpenOptions& options) override;
  bool IsOpen(std::string_view alias) const override;
  xbase::Status Select(std::string_view alias) override;
  void SelectFreeArea() override;
  int SelectedArea() const override { return environment().selected(); }
  void SelectArea(int area) override { (void)environment().Select(area); }
  xbase::Status CloseCurrent() override;
  xbase::Status CloseAll() override;
  xbase::Status SetOrder(std::string_view tag) override;
  xbase::Status Pack() override;
  xbase::Status BuildTag(std::string_view tag, std::string_view key_expression) override;
  size_t BuildTags(const std::vector<TagBuild>& tags) override;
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
  xbase::Status LockRecord() override;
  xbase::Status Unlock() override;
  xbase::Result<CopyStop> CopyRecords(std::string_view target, const std::vector<CopySource>& plan,
                                      const std::function<bool()>& go_on, CopyProgress* progress) override;
  EngineSettings settings() const override;
  void ApplySettings(const EngineSettings& settings) override;

 private:
  // The selected work area. An environment never drops a work area it has
  // made, so the last one looked up is kept until another is selected.
  xbase::WorkArea& area() const {
    xbase::Environment& env = environment();
    const int n = env.selected();
    if (n != area_number_ || &env != area_env_) {
      area_ = &env.Area(n);
      area_number_ = n;
      area_env_ = &env;
    }
    return *area_;
  }
  xbase::Status NeedTable() const;

  xbase::Environment& env_;
  const xbase::KeyFunctions& functions_;
  shell::System* system_;
  mutable xbase::WorkArea* area_ = nullptr;
  mutable int area_number_ = 0;
  mutable const xbase::Environment* area_env_ = nullptr;
  // Text-entry borders when there is no system to hold them.
  bool delimiters_ = false;
};

}  // namespace reorg

#endif  // REORG_XBASE_TABLE_ENGINE_H_
