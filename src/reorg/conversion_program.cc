/*
 * Copies the records of an old table into a table with a new layout, in bulk as stored where
 * possible and otherwise one by one with the values checked. RegisterConversionPrograms makes each
 * definition callable by name, and a call builds a ConversionRun, which opens both tables, plans a
 * source for each new field, copies and closes. The work areas belong to a shared environment with
 * one selected at a time, so the steps select the old or the new table before touching it. Engine
 * calls made through Do are retried or end the program when they fail.
 */
#include "reorg/conversion_program.h"

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

#include "platform/runtime/number_format.h"
#include "platform/runtime/program_names.h"
#include "platform/runtime/text.h"
#include "platform/xbase/record_copier.h"
#include "platform/xbase/table.h"

namespace reorg {

const std::vector<ConversionDefinition>& ReorgConversions() {
  // Static, so references to these definitions, such as those the registered programs keep, stay
  // valid until the process ends.
  static const std::vector<ConversionDefinition> kConversions = {
      {"c474", "CONTRAT", "contsc", "TZA0474",
       {"CarpTipo", "CarpNro", "FldSubCli"},
       {{"FCliStatus", runtime::Value::Num(0)}, {"FCliTitula", runtime::Value::Num(0)}}},
      {"c165", "DBBANC", "banc", "TZA0165",
       {"Bco_cod", "Bco_des", "BcoIntCard", "BcoBIC", "BcoEmpr", "BcoConv"},
       {{"BcoRefe", runtime::Value::Text(" ")}}},
  };
  return kConversions;
}

void TzYrlmt(const Context& ctx, int century, int rollover) {
  runtime::DateSettings& dates = ctx.tables().settings().date;
  if (dates.rollover_century == century && dates.rollover_year == rollover) return;
  dates.rollover_century = century;
  dates.rollover_year = rollover;
}

namespace {

// The end of a table, or no table at all.
bool AtEnd(const xbase::WorkArea& area) { return !area.used() || area.eof(); }
// 0 at the end.
uint32_t RecNo(const xbase::WorkArea& area) { return AtEnd(area) ? 0 : area.recno(); }

}  // namespace

void TzRsttb(const Context& ctx, uint32_t record, bool lock, const std::string& procedure,
             const std::string& message) {
  xbase::WorkArea& area = ctx.area();
  if (record == 0) {
    ctx.Do([&] { return area.GoBottom(); });
    // GoBottom stops on the last record, and one more skip passes the end. An empty table is at
    // its end already and must not be skipped further.
    if (!AtEnd(area)) ctx.Do([&] { return area.Skip(1); });
    return;
  }
  ctx.Do([&] { return area.Go(record); });
  if (!lock) return;
  while (!area.LockRecord().ok()) {
    if (runtime::BeginsWith(ctx.rt.values().TextOr("tz_dvc", ""), "SCR")) {
      const runtime::Value arg = runtime::Value::Text(message);
      ctx.rt.registry().Call(procedure, runtime::Args(&arg, 1));
    }
    // The wait is outside the device test, so a run without a screen also pauses between lock
    // attempts instead of spinning.
    ctx.rt.keys().WaitKey(2);
  }
}

namespace {

// Where CopyRecords takes a field of the new table from: the old table's
// field `field` of the same name, or `value` when `field` is empty.
struct CopySource {
  std::string field;
  runtime::Value value;
};

// Where each field of the new table takes its value from.
struct Source {
  xbase::Field field;
  // Numbers strictly between these fit the field without a closer look.
  double sure_low = 0, sure_high = 0;
  double scale = 1;  // 10 to the field's decimals
  std::optional<std::string> copied;  // the old table's field
  int old_index = -1;                 // its position there, once known
  runtime::Value value;               // else this value
};

class ConversionRun {
 public:
  ConversionRun(const Context& ctx, const ConversionDefinition& def) : ctx_(ctx), def_(def) {}

  runtime::Value Run() {
    runtime::ProgramValues& values = ctx_.rt.values();
    // A missing tzreadevents, or one that is true, counts as standalone, and ApplySettings is then
    // left out. The value has to be read before it is set to false below.
    bool standalone = true;
    if (values.Exists("tzreadevents")) {
      standalone = values.Get("tzreadevents").IsTrue();
      values.Set("tzreadevents", runtime::Value::Logical(false));
    }
    if (ctx_.key_assignments != nullptr) ctx_.key_assignments->Unbind(runtime::key::kEnter);
    if (!standalone) ApplySettings();

    RO0(false);
    // Needs the new table open, since its field list is read from there, and must come before
    // CopyPlan, which only translates sources_.
    PlanSources();
    xbase::Environment& t = ctx_.tables();
    (void)t.Select(old_area_);
    ctx_.Do([&] { return t.current().GoTop(); });
    std::vector<runtime::Value> record;
    const std::vector<CopySource> plan = CopyPlan();
    // Asked by the bulk copy. It also records the answer in usercancel_; without a user_cancel
    // function the copy always goes on.
    const std::function<bool()> go_on = [this] {
      usercancel_ = ctx_.user_cancel && ctx_.user_cancel();
      return !usercancel_;
    };
    xbase::CopyProgress progress;
    // Once true it stays true, because the bulk attempt that could change it is then passed over.
    bool by_value = !ctx_.copy_as_stored;
    while (!AtEnd(t.current())) {
      // Records whose values go over as stored, many at a time; the others
      // one by one below.
      if (!by_value) {
        (void)t.Select(old_area_);
        // Set only when the call succeeds; a failure goes to the error handler through the
        // returned status.
        xbase::CopyStop stop = xbase::CopyStop::kEnd;
        ctx_.Do([&]() -> xbase::Status {
          xbase::Result<xbase::CopyStop> r = CopyRecords(plan, go_on, &progress);
          if (r.ok()) stop = *r;
          return r.status();
        });
        if (stop == xbase::CopyStop::kStopped || stop == xbase::CopyStop::kEnd) break;
        // Only kUnsupported gives up bulk copying for good. After any other stop that gets here,
        // one record goes by value and the next turn tries bulk again: if only the second of three
        // records needs it, the first and third still go over as stored.
        by_value = stop == xbase::CopyStop::kUnsupported;
      }
      (void)t.Select(old_area_);
      // Noted before the values are read, because the error texts of Fitted name this record.
      old_recno_ = RecNo(t.current());
      // All values are read and checked before the new table is selected, so a value that does not
      // fit leaves no partial record behind.
      ReadRecord(&record);
      (void)t.Select(new_area_);
      ctx_.Do([&] { return t.current().Insert(record); });
      ctx_.Do([&] { return t.current().Unlock(); });
      (void)t.Select(old_area_);
      ctx_.Do([&] { return t.current().Skip(1); });
      // Asked after the skip, so a cancel on the last record finds the old table at its end and
      // the result is still true.
      usercancel_ = ctx_.user_cancel && ctx_.user_cancel();
      if (usercancel_) break;
    }
    (void)t.Select(old_area_);
    // Must be taken before EP0: AtEnd is also true for an area without a table, so after closing
    // the old one an early cancel would look finished.
    const bool finished = AtEnd(t.current());
    old_recno_ = RecNo(t.current());
    EP0();
    return runtime::Value::Logical(finished);
  }

 private:
  void ApplySettings() {
    xbase::Settings& s = ctx_.tables().settings();
    s.confirm_overwrite = false;
    s.bell = false;
    s.lock_retries = 1;
    if (s.date.format != runtime::DateFormat::kBritish) s.date.format = runtime::DateFormat::kBritish;
    s.confirm_entry = true;
    // Two-digit years then run from 1940 to 2039: 40 is read as 1940 and 39 as 2039.
    TzYrlmt(ctx_, 19, 40);
    if (!s.date.hours24) s.date.hours24 = true;
    ctx_.SetInputFieldBorder(false);
    // When the point is already '.', the thousands separator keeps its present value.
    if (s.decimal_point != '.') {
      s.decimal_point = '.';
      s.thousands_separator = ',';
    }
    ctx_.rt.registry().Call(kDataSessionProgram);
  }

  void RO0(bool reopen) {
    xbase::Environment& t = ctx_.tables();
    if (t.Used(def_.old_table)) {
      ctx_.Do([&] { return t.Select(def_.old_table); });
      // Remembered for CD0, which must leave a table open that the caller had open.
      if (!reopen) old_was_open_ = true;
      ctx_.Do([&] { return t.current().SetOrder(def_.primary_tag); });
      old_area_ = t.selected();
    } else {
      (void)t.Select(0);
      xbase::UseOptions open;
      open.alias = def_.old_table;
      open.order = def_.primary_tag;
      // CopyRecords also demands this mode. An old table that the caller opened in another mode is
      // copied by value throughout.
      open.mode = xbase::OpenMode::kExclusive;
      ctx_.Do([&] { return t.Use(def_.old_table, open); });
      old_area_ = t.selected();
      // Changes the whole environment and only when the table is opened here; for a table already
      // open, the setting in force decides whether deleted records are copied.
      t.settings().deleted_hidden = true;
    }
    if (reopen) TzRsttb(ctx_, old_recno_, false, std::string(runtime::kMessageProgram), "");

    const bool new_open = t.Used(def_.new_table);
    if (new_open) {
      ctx_.Do([&] { return t.Select(def_.new_table); });
      if (!reopen) new_was_open_ = true;
    } else {
      (void)t.Select(0);
    }
    new_area_ = t.selected();
    if (reopen && new_open) {
      TzRsttb(ctx_, new_recno_, false, std::string(runtime::kMessageProgram), "");
      return;
    }
    xbase::UseOptions open;
    open.mode = xbase::OpenMode::kExclusive;
    ctx_.Do([&] { return t.Use(def_.new_table, open); });
    // The new table has just been opened again even if the caller had it open, so CD0 closes it in
    // either case.
    new_was_open_ = false;
    if (reopen) TzRsttb(ctx_, new_recno_, false, std::string(runtime::kMessageProgram), "");
  }

  void CD0() {
    xbase::Environment& t = ctx_.tables();
    ctx_.Do([&] { return t.Select(def_.old_table); });
    if (old_was_open_) ctx_.Do([&] { return t.current().Unlock(); }); else ctx_.Do([&] { return t.Close(); });
    ctx_.Do([&] { return t.Select(def_.new_table); });
    if (new_was_open_) ctx_.Do([&] { return t.current().Unlock(); }); else ctx_.Do([&] { return t.Close(); });
  }

  void EP0() { CD0(); }

  // Appends to the new table one record per record of the selected old
  // one, as stored, from its current record on (WorkArea::CopyRecords).
  // kUnsupported when these tables cannot be copied so.
  xbase::Result<xbase::CopyStop> CopyRecords(const std::vector<CopySource>& plan,
                                             const std::function<bool()>& go_on,
                                             xbase::CopyProgress* progress) {
    xbase::WorkArea& from = ctx_.area();
    if (xbase::Status s = NeedTable(from); !s.ok()) return s;
    xbase::WorkArea* to = ctx_.tables().Find(def_.new_table);
    // Not an error: the caller turns to copying by value, whose own steps report what is wrong
    // with the tables.
    if (to == nullptr || to == &from) return xbase::CopyStop::kUnsupported;
    // Both held by this run alone: nobody else sees the copy half-way.
    if (from.table()->mode() != xbase::OpenMode::kExclusive ||
        to->table()->mode() != xbase::OpenMode::kExclusive)
      return xbase::CopyStop::kUnsupported;
    std::vector<xbase::RecordCopier::FieldSource> sources;
    for (const CopySource& c : plan) {
      if (c.field.empty()) {
        // Index -1 marks a field that takes a fixed value instead of one from the old table.
        sources.push_back({-1, c.value});
        continue;
      }
      const int i = from.table()->FieldIndex(c.field);
      if (i < 0) return xbase::CopyStop::kUnsupported;  // by value: the missing field is reported there
      sources.push_back({i, {}});
    }
    std::optional<xbase::RecordCopier> copier =
        xbase::RecordCopier::Make(*from.table(), *to->table(), sources);
    // No copier could be made for this pair of layouts and sources, so the values have to be
    // converted singly.
    if (!copier) return xbase::CopyStop::kUnsupported;
    return from.CopyRecords(*to, *copier, go_on, progress);
  }

  // The new table's fields as CopyRecords takes them.
  std::vector<CopySource> CopyPlan() const {
    std::vector<CopySource> plan;
    for (const Source& s : sources_) plan.push_back(s.copied ? CopySource{*s.copied, {}} : CopySource{"", s.value});
    return plan;
  }

  // Builds sources_ in the new table's field order without system fields. ReadRecord and CopyPlan
  // keep that order, and Insert receives its values by it.
  void PlanSources() {
    std::vector<xbase::Field> fields;
    ctx_.Do([&] { return ctx_.tables().Select(def_.new_table); });
    ctx_.Do([&]() -> xbase::Status {
      const xbase::WorkArea& area = ctx_.area();
      if (xbase::Status s = NeedTable(area); !s.ok()) return s;
      for (const xbase::Field& f : area.table()->fields()) {
        if (!f.is_system()) fields.push_back(f);
      }
      return xbase::Status::OK();
    });
    sources_.clear();
    for (const xbase::Field& f : fields) {
      // Starts from an empty value, which remains when the definition names the field neither as
      // copied nor as new.
      Source s{f, 0, 0, 1, std::nullopt, -1, EmptyValue(f)};
      SetSureFit(&s);
      for (const std::string& c : def_.copied) {
        // Only the first ten characters of a definition's name count, the length limit of field
        // names in a plain DBF table. Letter case is ignored.
        if (runtime::EqualsNoCase(c.substr(0, 10), f.name)) s.copied = c;
      }
      for (const auto& [name, value] : def_.new_fields) {
        // If a field is also listed as copied, the copy wins, since both ways of copying look at
        // `copied` first.
        if (runtime::EqualsNoCase(name.substr(0, 10), f.name)) s.value = value;
      }
      sources_.push_back(std::move(s));
    }
  }

  // A range of numbers that keep every digit in the field whatever their
  // rounding, one unit inside the integer places (one fewer when negative,
  // for the sign). Empty for other types.
  static void SetSureFit(Source* s) {
    const xbase::Field& f = s->field;
    if (f.type != 'N' && f.type != 'F') return;
    s->scale = std::pow(10.0, f.decimals);
    // The decimal point takes one place besides the decimals. N(8,2) has 8 - 3 = 5 integer places,
    // giving a sure range from -9999 to 99999.
    const int places = f.width - (f.decimals ? f.decimals + 1 : 0);
    // With no integer place both bounds stay 0; no number lies strictly between them, so each
    // value takes the full check in Fitted.
    if (places < 1) return;
    // The margin of one unit is for rounding: in N(8,2) 99999.999 would round up to 100000.00,
    // which is too wide.
    s->sure_high = std::pow(10.0, places) - 1;
    s->sure_low = places > 1 ? -(std::pow(10.0, places - 1) - 1) : 0;
  }

  // True when `v` has no more decimals than 10^decimals = `scale` allows
  // (within binary noise), so storing it rounds nothing away.
  static bool KeepsDecimals(double v, double scale) {
    const double scaled = v * scale;
    // The tolerance grows with the number, as the error of a double does. With scale 10, 1.25
    // becomes 12.5, half a unit from a whole number, and is refused; 1.2 passes.
    const double noise = 1e-6 + std::fabs(scaled) * 8 * std::numeric_limits<double>::epsilon();
    return std::fabs(scaled - std::nearbyint(scaled)) <= noise;
  }

  static runtime::Value EmptyValue(const xbase::Field& f) {
    switch (f.type) {
      case 'N': case 'F': case 'I': case 'Y': case 'B': return runtime::Value::Num(0, f.decimals);
      case 'D': return runtime::Value::OfDate({});
      case 'T': return runtime::Value::OfDateTime({});
      case 'L': return runtime::Value::Logical(false);
      default: return runtime::Value::Text("");
    }
  }

  // The current old record's values for the new table, in its field order.
  void ReadRecord(std::vector<runtime::Value>* record) {
    record->clear();
    // Not const, because the first record stores each field's position in old_index and later
    // records read by position.
    for (Source& s : sources_) {
      if (!s.copied) {
        record->push_back(s.value);
        continue;
      }
      runtime::Value v;
      ctx_.Do([&]() -> xbase::Status {
        const xbase::WorkArea& area = ctx_.area();
        if (s.old_index < 0 && area.used()) s.old_index = area.table()->FieldIndex(*s.copied);
        // A name that was not found is still asked for by name, so that the engine's own error
        // reaches the handler.
        xbase::Result<runtime::Value> r = s.old_index < 0
                                              ? area.Get(*s.copied)
                                              : area.Get(static_cast<size_t>(s.old_index));
        if (r.ok()) v = std::move(r.value());
        return r.status();
      });
      // The short way for ordinary numbers. The range is empty for fields other than N and F, so
      // their values go through Fitted, as do numbers on or outside the bounds.
      if (v.is_number() && v.number() > s.sure_low && v.number() < s.sure_high &&
          KeepsDecimals(v.number(), s.scale)) {
        record->push_back(std::move(v));
      } else {
        record->push_back(Fitted(std::move(v), s.field));
      }
    }
  }

  // Returns the value ready for the field or ends the program through Fail, which does not return.
  // The type comes first because the later tests read the value as text or as a number.
  runtime::Value Fitted(runtime::Value v, const xbase::Field& f) const {
    bool type_ok = false;
    switch (f.type) {
      case 'C': type_ok = v.is_text(); break;
      case 'N': case 'F': type_ok = v.is_number(); break;
      case 'D': type_ok = v.is_date(); break;
      case 'T': type_ok = v.is_datetime(); break;
      case 'L': type_ok = v.is_logical(); break;
      // Other field types are not checked here; their values go to Insert as they are.
      default: type_ok = true; break;
    }
    if (!type_ok) {
      ctx_.Fail(runtime::err::kDataTypeMismatch, Where(f) + " is not of the type of" + Into(f) + ".");
    }
    if (f.type == 'C' && v.text().size() > static_cast<size_t>(f.width)) {
      // Only trailing blanks may be lost. For a width of 5, "ABC" followed by four blanks is cut
      // to five characters, while "ABCDEF" is an error.
      if (runtime::TrimRight(v.text()).size() > static_cast<size_t>(f.width)) {
        ctx_.Fail(err::kValueDoesNotFit, Where(f) + " does not fit" + Into(f) + ".");
      }
      return runtime::Value::Text(v.text().substr(0, f.width));
    }
    // Width is tested before decimals, so a number that fails both is reported as an overflow.
    if ((f.type == 'N' || f.type == 'F') && !runtime::NumberFits(v.number(), f.width, f.decimals)) {
      ctx_.Fail(runtime::err::kNumericOverflow, Where(f) + " does not fit" + Into(f) + ".");
    }
    if ((f.type == 'N' || f.type == 'F') && !KeepsDecimals(v.number(), std::pow(10.0, f.decimals))) {
      ctx_.Fail(err::kValueDoesNotFit, Where(f) + " has more decimals than" + Into(f) + ".");
    }
    return v;
  }

  std::string Where(const xbase::Field& f) const {
    return "Field " + f.name + " of record " + std::to_string(old_recno_) + " of " +
           def_.old_table;
  }
  // Begins with a blank, so callers add none before it. The decimals appear only when there are
  // some, as in N(8,2) or N(8).
  std::string Into(const xbase::Field& f) const {
    return " " + std::string(1, f.type) + "(" + std::to_string(f.width) +
           (f.decimals ? "," + std::to_string(f.decimals) : "") + ") of " + def_.new_table;
  }

  const Context& ctx_;
  const ConversionDefinition& def_;
  bool usercancel_ = false;
  bool old_was_open_ = false;
  bool new_was_open_ = false;
  uint32_t old_recno_ = 0;
  uint32_t new_recno_ = 0;
  int old_area_ = 0;
  int new_area_ = 0;
  std::vector<Source> sources_;
};

}  // namespace

runtime::Value RunConversionProgram(const Context& ctx, const ConversionDefinition& conversion) {
  // A new object for each call, so open flags, area numbers and sources do not carry over between
  // conversions.
  return ConversionRun(ctx, conversion).Run();
}

void RegisterConversionPrograms(const Context& ctx,
                                const std::vector<ConversionDefinition>& conversions) {
  for (const ConversionDefinition& c : conversions) {
    ctx.rt.registry().DefineModule(c.program);
    // Keeps references to the context and to an element of the caller's vector. Both must outlive
    // the registration, and the vector must not be resized meanwhile.
    ctx.rt.registry().Register("", c.program, [&ctx, &c](runtime::Args) {
      return RunConversionProgram(ctx, c);
    });
  }
  if (!ctx.rt.registry().IsRegistered(kDataSessionProgram)) {
    ctx.rt.registry().Register("", kDataSessionProgram, [](runtime::Args) { return runtime::Value(); });
  }
}

}  // namespace reorg
