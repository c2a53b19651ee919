// A table engine that passes every call on to another one: the base of an
// engine that watches or times some of the calls (tests, benchmarks).
#ifndef REORG_FORWARDING_TABLE_ENGINE_H_
#define REORG_FORWARDING_TABLE_ENGINE_H_

#include "reorg/table_engine.h"

namespace reorg {

// Hands table engine calls to a wrapped engine with the same arguments and returns its answers
// unchanged. A derived class overrides the calls it wants to watch and reaches the target through
// this class's version, since to_ is private. Calls the target makes on itself do not pass through
// such overrides. This class holds no table state of its own: open tables, the selected area, the
// record position and the settings live in the target, so several wrappers around one engine share
// them.
class ForwardingTableEngine : public TableEngine {
 public:
  // `to` must outlive this engine.
  explicit ForwardingTableEngine(TableEngine& to) : to_(to) {}

  xbase::Status CreateTable(std::string_view name, const runtime::Value& structure) override {
    return to_.CreateTable(name, structure);
  }
  xbase::Result<uint32_t> CountRecords(std::string_view name) override {
    return to_.CountRecords(name);
  }
  xbase::Status Open(std::string_view name, const OpenOptions& options) override {
    return to_.Open(name, options);
  }
  bool IsOpen(std::string_view alias) const override { return to_.IsOpen(alias); }
  xbase::Status Select(std::string_view alias) override { return to_.Select(alias); }
  void SelectFreeArea() override { to_.SelectFreeArea(); }
  int SelectedArea() const override { return to_.SelectedArea(); }
  void SelectArea(int area) override { to_.SelectArea(area); }
  xbase::Status CloseCurrent() override { return to_.CloseCurrent(); }
  xbase::Status CloseAll() override { return to_.CloseAll(); }
  xbase::Status SetOrder(std::string_view tag) override { return to_.SetOrder(tag); }
  xbase::Status Pack() override { return to_.Pack(); }
  xbase::Status BuildTag(std::string_view tag, std::string_view key_expression) override {
    return to_.BuildTag(tag, key_expression);
  }
  // The count tells RunIndexProgram at which tag to begin building one by one, so an override must
  // pass it on unchanged, or tags are skipped or built again.
  size_t BuildTags(const std::vector<TagBuild>& tags) override { return to_.BuildTags(tags); }
  xbase::Status GoTop() override { return to_.GoTop(); }
  xbase::Status GoBottom() override { return to_.GoBottom(); }
  xbase::Status Go(uint32_t recno) override { return to_.Go(recno); }
  xbase::Status Skip() override { return to_.Skip(); }
  bool Eof() const override { return to_.Eof(); }
  uint32_t RecNo() const override { return to_.RecNo(); }
  xbase::Result<runtime::Value> Get(std::string_view field) override { return to_.Get(field); }
  int FieldIndex(std::string_view field) const override { return to_.FieldIndex(field); }
  xbase::Result<runtime::Value> GetAt(size_t field) override { return to_.GetAt(field); }
  xbase::Result<FieldInfo> Field(std::string_view field) override { return to_.Field(field); }
  xbase::Result<std::vector<FieldInfo>> Fields() override { return to_.Fields(); }
  xbase::Status Insert(const std::vector<runtime::Value>& values) override {
    return to_.Insert(values);
  }
  xbase::Status LockRecord() override { return to_.LockRecord(); }
  xbase::Status Unlock() override { return to_.Unlock(); }
  // The whole copy runs in the target, so overrides of Get, Skip or Insert are not called for its
  // records; a watcher has to override this method.
  xbase::Result<CopyStop> CopyRecords(std::string_view target, const std::vector<CopySource>& plan,
                                      const std::function<bool()>& go_on,
                                      CopyProgress* progress) override {
    return to_.CopyRecords(target, plan, go_on, progress);
  }
  EngineSettings settings() const override { return to_.settings(); }
  // Chkindx writes back the whole set it got from settings(), so both calls must reach the same
  // engine.
  void ApplySettings(const EngineSettings& settings) override { to_.ApplySettings(settings); }

 private:
  // Const methods can call through this reference, since their constness does not extend to the
  // engine it names.
  TableEngine& to_;
};

}  // namespace reorg

#endif  // REORG_FORWARDING_TABLE_ENGINE_H_
