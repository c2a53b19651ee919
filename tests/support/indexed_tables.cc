/*
 * Picks the layout of the table an index needs and fills that table with repeatable made-up
 * records. MakeIndexedTable gets the fields from IndexedTableLayout, creates the table, then has
 * Generate draw one value per field from a single generator kept for the whole table. Draws move
 * that generator on, so adding, dropping or reordering one changes the values that follow.
 */
#include "support/indexed_tables.h"

#include <random>

#include "catalog/tables/table_definitions.h"
#include "platform/runtime/calendar.h"
#include "reorg/program_numbers.h"
#include "reorg/reorg_set.h"
#include "support/previous_tables.h"
#include "support/stand_in_table.h"

namespace reorg {

namespace {

using runtime::Value;

// A value for a field; about one in eight is blank or empty.
Value Generate(const catalog::FieldDefinition& f, std::mt19937& rng) {
  const bool blank = rng() % 8 == 0;
  switch (f.type) {
    case 'N': {
      double top = 1;
      // Uses one digit fewer than the whole part can hold: N 8 with 2 decimals loops 8 - 3 - 1 = 4
      // times, so top is 10000 and v starts at 0 to 9999.
      for (int i = 0; i < f.width - (f.decimals ? f.decimals + 1 : 0) - 1; ++i) top *= 10;
      double v = blank ? 0 : static_cast<double>(rng() % static_cast<uint64_t>(top));
      for (int i = 0; i < f.decimals; ++i) v += static_cast<double>(rng() % 10) / 10;
      return Value::Num(v, f.decimals);
    }
    case 'D':
      return Value::OfDate({blank ? 0 : runtime::JulianDayFromYmd({1990, 1, 1}) +
                                            static_cast<int32_t>(rng() % 15000)});
    case 'T':
      return Value::OfDateTime({blank ? 0 : runtime::JulianDayFromYmd({1990, 1, 1}) +
                                                static_cast<int32_t>(rng() % 15000),
                                static_cast<int32_t>(rng() % 86400) * 1000});
    default: {
      // A memo holds a short text.
      const unsigned width = static_cast<unsigned>(f.type == 'M' ? 40 : f.width);
      std::string s(blank ? 0 : 1 + rng() % width, ' ');
      for (char& c : s) c = static_cast<char>('A' + rng() % 26);
      return Value::Text(s);
    }
  }
}

}  // namespace

catalog::TableDefinition IndexedTableLayout(const catalog::IndexDefinition& index,
                                            char date_or_time) {
  for (const catalog::TableDefinition& t : ReorgTableDefinitions()) {
    // A TZA table goes by a name of its own, so its number alone must match and the copy takes the
    // index's name; other tables must match in both.
    const bool temporary = t.table.rfind("TZA", 0) == 0;
    if (t.number == index.number && (temporary || t.table == index.table)) {
      catalog::TableDefinition named = t;
      named.table = index.table;
      return named;
    }
  }
  for (const catalog::TableDefinition& t : CreatedTableDefinitions()) {
    if (t.table == index.table) return t;
  }
  return catalog::StandInTable(index, date_or_time);
}

xbase::Status MakeIndexedTable(xbase::Environment& env, const catalog::IndexDefinition& index,
                               long records) {
  const catalog::TableDefinition layout = IndexedTableLayout(index);
  if (xbase::Status s = env.Create(index.table, testsupport::FieldSpecs(layout)); !s.ok()) return s;
  std::mt19937 rng(static_cast<unsigned>(index.number));
  std::vector<Value> values(layout.fields.size());
  for (long i = 0; i < records; ++i) {
    for (size_t f = 0; f < values.size(); ++f) values[f] = Generate(layout.fields[f], rng);
    xbase::Status s = env.current().Insert(values);
    if (s.ok() && rng() % 50 == 0) s = env.current().table()->SetDeleted(true);
    // Covers a failed insert and a failed deletion mark: the table is still closed, and that first
    // error is returned, not the close's.
    if (!s.ok()) {
      (void)env.Close();
      return s;
    }
  }
  return env.Close();
}

}  // namespace reorg
