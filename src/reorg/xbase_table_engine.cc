/*
 * Carries out the reorganization programs' table operations on the current work area of an xbase
 * environment. Simple calls are forwarded and their Status handed back unchanged, while code that
 * reaches for the table object itself first makes sure one is open. Bulk copying and bulk index
 * building are shortcuts: when they decline or stop early, the caller finishes with the
 * single-step calls. Index keys are evaluated with the key functions given at construction.
 */
#include "reorg/xbase_table_engine.h"

#include "platform/runtime/error.h"
#include "platform/xbase/cdx_index_commands.h"
#include "platform/xbase/record_copier.h"
#include "platform/xbase/table.h"
#include "reorg/desc_keys.h"

namespace reorg {

using xbase::Status;

void RegisterDescKeyFunctions(xbase::KeyFunctions& functions) {
  // Without arguments the result is an empty Value, and a first argument that is not text comes
  // back unchanged; only text is turned into its descending key.
  functions.Register("tzdesc", [](std::span<const runtime::Value> args) {
    if (args.empty() || !args[0].is_text()) return args.empty() ? runtime::Value() : args[0];
    return runtime::Value::Text(DescendingText(args[0].text()));
  });
  functions.Register("tzddesc", [](std::span<const runtime::Value> args) {
    return args.empty() ? runtime::Value() : DescendingDate(args[0]);
  });
}

XbaseTableEngine::XbaseTableEngine(xbase::Environment& env, const xbase::KeyFunctions& functions,
                                   shell::System* system)
    : env_(env), functions_(functions), system_(system) {
  // The opener belongs to one environment, so it is set here for the present one and again for
  // each environment the system announces later. That callback captures this object, which must
  // therefore still exist when it runs.
  env_.set_index_opener(xbase::CdxIndexOpener(functions_));
  if (system_ != nullptr) {
    system_->OnNewTableEnvironment([this](xbase::Environment& added) {
      added.set_index_opener(xbase::CdxIndexOpener(functions_));
    });
  }
}

// Guards the methods that dereference area().table(); the error code lets the caller's handler see
// the ordinary "no table open" case.
Status XbaseTableEngine::NeedTable() const {
  if (area().used()) return Status::OK();
  return Status::InvalidArgument("No table is open in the current work area.",
                                 runtime::err::kNoTableOpen);
}

Status XbaseTableEngine::CreateTable(std::string_view name, const runtime::Value& structure) {
  return environment().Create(name, structure);
}

xbase::Result<uint32_t> XbaseTableEngine::CountRecords(std::string_view name) {
  // Opened as a separate table object, outside the work areas, so the selection and the tables
  // open there stay as they are. Shared, read-only access is enough for a count, and a missing
  // index does not matter because the count comes from the table alone.
  xbase::OpenOptions open;
  open.mode = xbase::OpenMode::kShared;
  open.read_only = true;
  open.ignore_missing_index = true;
  xbase::Result<std::unique_ptr<xbase::Table>> t = xbase::Table::Open(environment().files(), name, open);
  if (!t.ok()) return t.status();
  const uint32_t n = (*t)->record_count();
  // A failed close is returned in place of the count.
  if (Status s = (*t)->Close(); !s.ok()) return s;
  return n;
}

Status XbaseTableEngine::Open(std::string_view name, const OpenOptions& options) {
  xbase::UseOptions use;
  use.alias = options.alias;
  use.mode = options.exclusive ? xbase::OpenMode::kExclusive : xbase::OpenMode::kShared;
  use.ignore_missing_index = options.without_missing_index;
  Status s = environment().Use(name, use);
  if (s.ok() && !options.order.empty()) {
    s = area().SetOrder(options.order);
    // Without this, a failed order would leave the table open although Open reported an error.
    if (!s.ok()) (void)environment().Close();  // a retry opens it afresh
  }
  return s;
}

bool XbaseTableEngine::IsOpen(std::string_view alias) const {
  return environment().Used(alias);
}

Status XbaseTableEngine::Select(std::string_view alias) { return environment().Select(alias); }

void XbaseTableEngine::SelectFreeArea() { (void)environment().Select(0); }

Status XbaseTableEngine::CloseCurrent() { return environment().Close(); }

Status XbaseTableEngine::CloseAll() { return environment().CloseAll(); }

Status XbaseTableEngine::SetOrder(std::string_view tag) { return area().SetOrder(tag); }

Status XbaseTableEngine::Pack() { return area().Pack(); }

Status XbaseTableEngine::BuildTag(std::string_view tag, std::string_view key_expression) {
  if (Status s = NeedTable(); !s.ok()) return s;
  Status s = xbase::IndexOn(*area().table(), functions_, key_expression, tag);
  if (!s.ok()) return s;
  // Building walks the records, so the table is put back at its top; a failure to move there is
  // reported as a failure of the whole call.
  return area().GoTop();
}

size_t XbaseTableEngine::BuildTags(const std::vector<TagBuild>& tags) {
  if (!NeedTable().ok()) return 0;
  std::vector<xbase::TagSpec> specs;
  for (const TagBuild& t : tags) specs.push_back({t.name, t.key_expression});
  size_t built = 0;
  (void)xbase::IndexOnEach(*area().table(), functions_, specs, &built);
  // If the table cannot be moved to its top, 0 sends the caller through BuildTag for all tags, and
  // the failure is reported there.
  if (built > 0 && !area().GoTop().ok()) return 0;
  return built;
}

Status XbaseTableEngine::GoTop() { return area().GoTop(); }
Status XbaseTableEngine::GoBottom() { return area().GoBottom(); }
Status XbaseTableEngine::Go(uint32_t recno) { return area().Go(recno); }
Status XbaseTableEngine::Skip() { return area().Skip(1); }
// No open table counts as the end, so loops that run until Eof stop at once and RecNo gives 0.
bool XbaseTableEngine::Eof() const { return !area().used() || area().eof(); }
uint32_t XbaseTableEngine::RecNo() const { return Eof() ? 0 : area().recno(); }

xbase::Result<runtime::Value> XbaseTableEngine::Get(std::string_view field) {
  return area().Get(field);
}

int XbaseTableEngine::FieldIndex(std::string_view field) const {
  return area().used() ? area().table()->FieldIndex(field) : -1;
}

xbase::Result<runtime::Value> XbaseTableEngine::GetAt(size_t field) { return area().Get(field); }

namespace {

FieldInfo InfoOf(const xbase::Field& f) { return {f.name, f.type, f.width, f.decimals}; }

}  // namespace

xbase::Result<FieldInfo> XbaseTableEngine::Field(std::string_view field) {
  if (Status s = NeedTable(); !s.ok()) return s;
  const int i = area().table()->FieldIndex(field);
  // FieldIndex answers -1 for an unknown name, which must be caught before it is used as a
  // subscript.
  if (i < 0) {
    return Status::NotFound("Field '" + std::string(field) + "' is not found.",
                            runtime::err::kFieldNotFound);
  }
  return InfoOf(area().table()->fields()[i]);
}

xbase::Result<std::vector<FieldInfo>> XbaseTableEngine::Fields() {
  if (Status s = NeedTable(); !s.ok()) return s;
  std::vector<FieldInfo> out;
  for (const xbase::Field& f : area().table()->fields()) {
    // System fields are left out, so a position in this list matches FieldIndex only while no
    // system field comes before it.
    if (!f.is_system()) out.push_back(InfoOf(f));
  }
  return out;
}

Status XbaseTableEngine::Insert(const std::vector<runtime::Value>& values) {
  return area().Insert(values);
}

Status XbaseTableEngine::LockRecord() {
  if (Status s = NeedTable(); !s.ok()) return s;
  return area().table()->LockRecord(area().recno());
}

Status XbaseTableEngine::Unlock() { return area().Unlock(); }

xbase::Result<CopyStop> XbaseTableEngine::CopyRecords(std::string_view target,
                                                      const std::vector<CopySource>& plan,
                                                      const std::function<bool()>& go_on,
                                                      CopyProgress* progress) {
  if (Status s = NeedTable(); !s.ok()) return s;
  xbase::WorkArea& from = area();
  xbase::WorkArea* to = environment().Find(target);
  // The copy needs two different work areas. Each kUnsupported answer in this method is given
  // before a record is copied, so the caller can still copy record by record from the same
  // position.
  if (to == nullptr || to == &from) return CopyStop::kUnsupported;
  // Both held by this run alone: nobody else sees the copy half-way.
  if (from.table()->mode() != xbase::OpenMode::kExclusive ||
      to->table()->mode() != xbase::OpenMode::kExclusive)
    return CopyStop::kUnsupported;
  std::vector<xbase::RecordCopier::FieldSource> sources;
  for (const CopySource& c : plan) {
    if (c.field.empty()) {
      // Index -1 marks a fixed value. A plan of field NAME, found at position 2, followed by an
      // empty field with value 0 becomes {2, empty} and {-1, 0}, in the target's field order.
      sources.push_back({-1, c.value});
      continue;
    }
    const int i = from.table()->FieldIndex(c.field);
    if (i < 0) return CopyStop::kUnsupported;  // by value: the missing field is reported there
    sources.push_back({i, {}});
  }
  // The copier may refuse this pair of tables or this plan; that is not an error, only a reason to
  // use the slower way.
  std::optional<xbase::RecordCopier> copier = xbase::RecordCopier::Make(*from.table(), *to->table(), sources);
  if (!copier) return CopyStop::kUnsupported;
  return from.CopyRecords(*to, *copier, go_on, progress);
}

EngineSettings XbaseTableEngine::settings() const {
  const xbase::Settings& x = environment().settings();
  EngineSettings s;
  s.safety = x.confirm_overwrite;
  s.deleted_hidden = x.deleted_hidden;
  s.bell = x.bell;
  s.reprocess = x.lock_retries;
  s.confirm = x.confirm_entry;
  // With a system the border setting lives there, and the local copy serves only an engine without
  // one; the other settings come from the environment in force.
  s.delimiters = system_ != nullptr ? system_->input_field_border() : delimiters_;
  s.dates = x.date;
  s.point = x.decimal_point;
  s.separator = x.thousands_separator;
  return s;
}

// Overwrites every setting, so a caller that wants to change one should start from settings() and
// pass the altered copy; a fresh EngineSettings would reset the rest to its defaults.
void XbaseTableEngine::ApplySettings(const EngineSettings& s) {
  xbase::Settings& x = environment().settings();
  x.confirm_overwrite = s.safety;
  x.deleted_hidden = s.deleted_hidden;
  x.bell = s.bell;
  x.lock_retries = s.reprocess;
  x.confirm_entry = s.confirm;
  delimiters_ = s.delimiters;
  if (system_ != nullptr) system_->set_input_field_border(s.delimiters);
  x.date = s.dates;
  x.decimal_point = s.point;
  x.thousands_separator = s.separator;
}

}  // namespace reorg
