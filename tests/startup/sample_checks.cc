/*
 * Checks a rebuilt sample against the index definitions, which drive both functions. LiveRecords
 * counts the records that a pack must keep, and IndexMismatches takes those counts as the expected
 * size of each table and each tag. Take the counts before the rebuild: afterwards, a record it
 * lost would be missing from both sides.
 */
#include "sample_checks.h"

#include <set>

#include "platform/runtime/text.h"
#include "platform/xbase/cdx_file.h"
#include "reorg/builders/key_spelling.h"
#include "reorg/program_numbers.h"
#include "road_runs.h"

namespace sample_checks {

std::map<std::string, size_t> LiveRecords(const fs::path& dir) {
  std::map<std::string, size_t> live;
  for (const catalog::IndexDefinition* d : reorg::AllIndexDefinitions()) {
    const fs::path dbf = dir / (d->table + ".DBF");
    if (!fs::exists(dbf)) continue;
    size_t n = 0;
    const std::vector<std::string> records = road_testing::Records(dbf);
    // Entry 0 is the field header, so records start at 1; their first byte is '*' when deleted.
    for (size_t i = 1; i < records.size(); ++i) n += records[i][0] != '*';
    live[d->table] = n;
  }
  return live;
}

std::string IndexMismatches(const fs::path& dir, const std::map<std::string, size_t>& live) {
  std::string out;
  for (const catalog::IndexDefinition* d : reorg::AllIndexDefinitions()) {
    const auto it = live.find(d->table);
    const size_t records = it == live.end() ? 0 : it->second;
    // One more for the header entry: 3 live records out of 5 must leave size 4. A missing table
    // gives 0 and is reported too, even when no records are expected.
    if (road_testing::Records(dir / (d->table + ".DBF")).size() != records + 1) {
      out += d->table + ": not packed to " + std::to_string(records) + " records; ";
    }
    auto file = xbase::CdxFile::Open(dir / (d->table + ".CDX"));
    if (!file.ok()) {
      out += d->table + ": " + file.status().message() + "; ";
      continue;
    }
    if ((*file)->tag_count() != d->tags.size()) {
      out += d->table + ": " + std::to_string((*file)->tag_count()) + " tags; ";
      continue;
    }
    for (size_t i = 0; i < d->tags.size(); ++i) {
      const catalog::TagDefinition& want = d->tags[i];
      const xbase::CdxTagInfo& tag = (*file)->tag(i);
      const std::string where = d->table + " " + want.name + ": ";
      xbase::Result<std::string> expr = reorg::SpellKey(want.parts);
      if (tag.name != runtime::ToUpperAscii(want.name)) out += where + "tag " + tag.name + "; ";
      if (!expr.ok() || tag.key_expr != *expr) out += where + "key " + tag.key_expr + "; ";
      auto keys = (*file)->Keys(i);
      if (!keys.ok()) {
        out += where + keys.status().message() + "; ";
        continue;
      }
      std::set<uint32_t> recnos;
      const xbase::TagKeys& k = **keys;
      for (xbase::TagKeys::Pos p = k.Begin(); !k.AtEnd(p); k.Next(&p)) recnos.insert(k.recno(p));
      // Together these prove that the tag holds 1 to records once each. With 3 records, the
      // numbers 1, 2, 2 fail on the distinct count and 1, 2, 4 on the highest. The test for zero
      // keeps an empty set from being dereferenced.
      if (k.size() != records || recnos.size() != records ||
          (records > 0 && (*recnos.begin() != 1 || *recnos.rbegin() != records))) {
        out += where + std::to_string(k.size()) + " keys; ";
      }
    }
  }
  return out;
}

}  // namespace sample_checks
