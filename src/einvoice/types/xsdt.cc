#include "einvoice/types/xsdt.h"

#include "einvoice/types/sdt_types.h"
#include "einvoice/types/sdt_value_text.h"
#include "platform/runtime/text.h"

namespace einvoice {

namespace {

using runtime::Value;

// A plain member's reset value, by the kind it holds now.
Value Reset(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::kText: return Value::Text("");
    case Value::Kind::kNumber: return Value::Num(0);
    case Value::Kind::kDate: return Value::OfDate({});
    case Value::Kind::kDateTime: return Value::OfDateTime({});
    default: return Value::Logical(false);
  }
}

// Whether a plain value is empty; nullopt when its kind decides nothing
// (logical, no value).
std::optional<bool> PlainEmpty(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::kText: return IsBlank(v.text());
    case Value::Kind::kNumber: return v.number() == 0;
    case Value::Kind::kDate: return v.date().empty();
    case Value::Kind::kDateTime: return v.datetime().empty();
    default: return std::nullopt;
  }
}

}  // namespace

Xsdt::Xsdt(const SdtTypes& types, const SdtClassDef& def, std::shared_ptr<const SdtRows> rows)
    : types_(types),
      def_(def),
      rows_(std::move(rows)),
      xmlname_(def.xmlname),
      xmlnspace_(types.NamespaceOf(def)) {
  slots_.reserve(def.members.size());
  for (const SdtMemberDef& m : def.members) {
    SdtValue initial;
    switch (m.kind) {
      case SdtMemberKind::kText: initial = Value::Text(""); break;
      case SdtMemberKind::kNumber: initial = Value::Num(0); break;
      case SdtMemberKind::kObject:
        if (std::shared_ptr<Xsdt> o = types.MakeWithRows(m.cls)) {
          o->set_xmlname(m.as);
          initial = std::move(o);
        }
        break;
      case SdtMemberKind::kList: {
        auto list = std::make_shared<SdtCollection>();
        list->set_xmlname(m.as);
        initial = std::move(list);
        break;
      }
    }
    slots_.push_back({runtime::ToLowerAscii(m.name), std::move(initial)});
  }
}

const SdtValue* Xsdt::Member(std::string_view name) const {
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  for (const Slot& s : slots_)
    if (runtime::EqualsNoCase(s.name, name)) return &s.value;
  return nullptr;
}

SdtValue* Xsdt::Member(std::string_view name) {
  return const_cast<SdtValue*>(static_cast<const Xsdt*>(this)->Member(name));
}

runtime::Value Xsdt::Get(std::string_view name) const {
  const SdtValue* m = Member(name);
  return m ? m->plain() : Value();
}

bool Xsdt::Set(std::string_view name, SdtValue value) {
  SdtValue* m = Member(name);
  if (!m) return false;
  *m = std::move(value);
  return true;
}

std::shared_ptr<Xsdt> Xsdt::Object(std::string_view name) const {
  const SdtValue* m = Member(name);
  return m ? m->object() : nullptr;
}

std::shared_ptr<SdtCollection> Xsdt::List(std::string_view name) const {
  const SdtValue* m = Member(name);
  return m ? m->collection() : nullptr;
}

std::shared_ptr<Xsdt> Xsdt::Path(std::string_view dotted) const {
  std::shared_ptr<Xsdt> at;
  const Xsdt* from = this;
  while (true) {
    const size_t dot = dotted.find('.');
    at = from->Object(dotted.substr(0, dot));
    if (!at || dot == std::string_view::npos) return at;
    dotted.remove_prefix(dot + 1);
    from = at.get();
  }
}

bool Xsdt::Takes(const SdtRow& row) { return !row.element.empty(); }

std::vector<std::string> Xsdt::WalkedMembers() const {
  std::vector<std::string> names;
  if (!rows_->empty()) {
    for (const SdtRow& r : *rows_) names.push_back(r.member);
  } else {
    for (const SdtMemberDef& m : def_.members) names.push_back(m.name);
  }
  return names;
}

const SdtValue* Xsdt::FirstContained() const {
  for (const Slot& s : slots_)
    if (s.value.is_object() || s.value.is_collection()) return &s.value;
  return nullptr;
}

void Xsdt::Clear() {
  for (const std::string& name : WalkedMembers()) {
    SdtValue* m = Member(name);
    if (!m) continue;
    if (std::shared_ptr<Xsdt> o = m->object()) {
      o->Clear();
    } else if (std::shared_ptr<SdtCollection> c = m->collection()) {
      c->Clear();
    } else {
      *m = Reset(m->plain());
    }
  }
}

std::shared_ptr<Xsdt> Xsdt::New() const { return types_.MakeWithRows(def_); }

std::shared_ptr<Xsdt> Xsdt::Clone() const {
  std::shared_ptr<Xsdt> copy = New();
  CopyTo(*copy);
  return copy;
}

void Xsdt::CopyTo(Xsdt& target) const {
  for (const std::string& name : WalkedMembers()) {
    const SdtValue* from = Member(name);
    SdtValue* to = target.Member(name);
    if (!from || !to) continue;
    if (std::shared_ptr<Xsdt> o = from->object()) {
      if (std::shared_ptr<Xsdt> t = to->object()) {
        o->CopyTo(*t);
      } else {
        *to = o->Clone();
      }
    } else if (std::shared_ptr<SdtCollection> c = from->collection()) {
      std::shared_ptr<SdtCollection> t = to->collection();
      if (!t) {
        t = std::make_shared<SdtCollection>();
        t->set_xmlname(c->xmlname());
        *to = t;
      }
      const size_t n = c->count();  // `t` may be `c` itself
      for (size_t i = 1; i <= n; ++i) {
        SdtValue item = c->Item(i);
        if (std::shared_ptr<Xsdt> io = item.object()) {
          t->Add(io->Clone());
        } else if (!item.IsFalse()) {
          t->SetSlot(i, item);
        }
      }
      if (t->count() < n) t->set_count(n);
    } else {
      *to = *from;
    }
  }
}

bool Xsdt::EsNulo() const {
  if (rows_->empty()) {
    const SdtValue* first = FirstContained();
    return !(first && first->is_collection() && first->collection()->count() > 0);
  }
  for (const SdtRow& row : *rows_) {
    if (!Takes(row)) continue;
    const SdtValue* m = Member(row.member);
    if (!m) continue;
    if (std::shared_ptr<SdtCollection> c = m->collection()) {
      if (c->count() > 0) return false;
    } else if (std::shared_ptr<Xsdt> o = m->object()) {
      if (!o->EsNulo()) return false;
    } else if (std::optional<bool> empty = PlainEmpty(m->plain()); empty && !*empty) {
      return false;
    }
  }
  return true;
}

}  // namespace einvoice
