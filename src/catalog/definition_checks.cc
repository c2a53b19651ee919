/*
 * Compares table and index definitions with the storage rules and with one another, and computes
 * the length of encoded keys. The checks return their findings as lines of text and carry on after
 * a breach, so one call reports them all. StoredName is the common ground: fields are matched by
 * it within a table, across tables and from key part to field. Nothing is kept between calls; the
 * maps and sets last for one call and point into the caller's definitions.
 */
#include "catalog/definition_checks.h"

#include <map>
#include <set>

#include "platform/runtime/text.h"

namespace catalog {

std::string StoredName(const std::string& name) {
  // A name shorter than 10 characters is kept whole; "Observaciones" becomes "OBSERVACIO".
  return runtime::ToUpperAscii(name.substr(0, 10));
}

namespace {

bool RowObeys(const FieldDefinition& f) {
  switch (f.type) {
    case 'C':
      return f.width >= 1 && f.width <= 254 && f.decimals == 0;
    case 'N':
      // Decimals need two more places, for the point and a digit before it: width 8 takes 6
      // decimals, width 7 at most 5. The test is skipped for 0 decimals, which lets N(1,0) pass.
      return f.width >= 1 && f.width <= 15 && f.decimals >= 0 && f.decimals <= 6 &&
             (f.decimals == 0 || f.decimals <= f.width - 2);
    case 'D':
      return f.width == 8 && f.decimals == 0;
    case 'T':
      return f.width == 8 && f.decimals == 5;
    case 'M':
      return (f.width == 40 || f.width == 1000 || f.width == 2500 || f.width == 25600) &&
             f.decimals == 0;
    default:
      return false;
  }
}

std::string Describe(const FieldDefinition& f) {
  return std::string(1, f.type) + "(" + std::to_string(f.width) + "," +
         std::to_string(f.decimals) + ")";
}

}  // namespace

std::vector<std::string> FieldRuleBreaches(const TableDefinition& table) {
  std::vector<std::string> out;
  const std::string& t = table.table;
  if (table.fields.empty() || table.fields.size() > 74) {
    out.push_back(t + ": " + std::to_string(table.fields.size()) + " fields");
  }
  std::set<std::string> stored;
  for (const FieldDefinition& f : table.fields) {
    if (f.name.empty() || f.name.size() > 19) out.push_back(t + "." + f.name + ": name length");
    if (!RowObeys(f)) out.push_back(t + "." + f.name + ": " + Describe(f));
    // The set keeps the first field of a stored name, so the later one is reported:
    // "ClienteCodigo" followed by "ClienteCoden" collides on "CLIENTECOD".
    if (!stored.insert(StoredName(f.name)).second) {
      out.push_back(t + "." + f.name + ": first 10 characters repeat another field's");
    }
  }
  return out;
}

std::vector<std::string> SharedNameBreaches(const std::vector<const TableDefinition*>& tables) {
  std::vector<std::string> out;
  // Both maps hold pointers into `tables`, which stay valid because the definitions are not
  // changed during the call.
  std::map<std::string, std::pair<const FieldDefinition*, const std::string*>> by_name, by_stored;
  auto check = [&out](auto& seen, const std::string& key, const FieldDefinition& f,
                      const std::string& table) {
    // The first field seen under a key becomes the reference, and later ones are compared with it,
    // not with each other. The order of `tables` therefore decides which side is reported as
    // differing.
    auto [it, fresh] = seen.try_emplace(key, &f, &table);
    if (fresh) return;
    const FieldDefinition& g = *it->second.first;
    if (g.type != f.type || g.width != f.width || g.decimals != f.decimals) {
      out.push_back(table + "." + f.name + " " + Describe(f) + " differs from " +
                    *it->second.second + "." + g.name + " " + Describe(g));
    }
  };
  for (const TableDefinition* t : tables) {
    for (const FieldDefinition& f : t->fields) {
      // The full name and the stored name are checked apart, so a single field can give two lines.
      check(by_name, runtime::ToUpperAscii(f.name), f, t->table);
      check(by_stored, StoredName(f.name), f, t->table);
    }
  }
  return out;
}

std::vector<std::string> KeyFieldBreaches(const IndexDefinition& index, const TableDefinition& table) {
  std::map<std::string, const FieldDefinition*> fields;
  // emplace keeps the first field when two share a stored name, so key parts are then compared
  // with that one.
  for (const FieldDefinition& f : table.fields) fields.emplace(StoredName(f.name), &f);
  std::vector<std::string> out;
  for (const TagDefinition& tag : index.tags) {
    for (const KeyPart& p : tag.parts) {
      const std::string where = index.table + "." + tag.name + " " + p.field;
      auto it = fields.find(StoredName(p.field));
      if (it == fields.end()) {
        out.push_back(where + ": no such field in " + table.table);
        continue;
      }
      const FieldDefinition& f = *it->second;
      // Stays false for a type mark the switch does not know, so such a part is reported as not
      // fitting.
      bool fits = false;
      switch (p.type) {
        case 'N':
          fits = f.type == 'N' && f.width == p.width && f.decimals == p.decimals;
          break;
        case 'C':
          fits = f.type == 'C' && f.width == p.width;
          break;
        case 'D':
        case 'T':
          fits = f.type == p.type;
          break;
        case kDateOrDateTime:
          fits = f.type == 'D' || f.type == 'T';
          break;
      }
      if (!fits) out.push_back(where + ": the field is " + Describe(f));
    }
  }
  return out;
}

int KeyPartLength(const KeyPart& part) {
  switch (part.type) {
    case 'N':
      // A descending number takes one character more than its width: width 6 gives 7. Descending
      // text, below, keeps its width.
      return part.descending ? part.width + 1 : part.width;
    case 'C':
      return part.width;
    case 'D':
      return part.descending ? 15 : 8;
    case 'T':
      return part.descending ? 15 : 14;
    case kDateOrDateTime:
      return part.descending ? 15 : 0;
    default:
      return 0;
  }
}

int KeyLength(const std::vector<KeyPart>& parts) {
  int n = 0;
  // An ascending N part of width 6 and a descending D part give 6 + 15 = 21.
  for (const KeyPart& p : parts) n += KeyPartLength(p);
  return n;
}

}  // namespace catalog
