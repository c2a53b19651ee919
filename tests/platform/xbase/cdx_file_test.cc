// Reading the fixture indexes written by another engine, building the same
// tags ourselves, and checking our files with an independent reader.
#include "platform/xbase/cdx_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "fixture_table.h"
#include "platform/xbase/cdx_page.h"
#include "platform/xbase/cdx_tag_cursor.h"
#include "platform/xbase/key_expression.h"
#include "platform/xbase/tag_sorter.h"
#include "support/temp_dir.h"

namespace xbase {
namespace {

using testing::DumpTag;
using testing::FixtureDir;
using testing::FixtureTable;

using Entries = std::vector<std::pair<std::string, uint32_t>>;

// Gives the entries of tag i in the order the index presents them. TagKeys walks them ascending
// even for a descending tag, so that list is turned round at the end. A tag that cannot be read
// marks the test as failed and gives an empty list.
Entries InIndexOrder(CdxFile& f, size_t i) {
  Result<TagKeys*> keys = f.Keys(i);
  EXPECT_TRUE(keys.ok()) << keys.status().message();
  Entries out;
  if (!keys.ok()) return out;
  for (TagKeys::Pos p = (*keys)->Begin(); !(*keys)->AtEnd(p); (*keys)->Next(&p)) {
    out.emplace_back(std::string((*keys)->key(p)), (*keys)->recno(p));
  }
  if (f.tag(i).descending) std::reverse(out.begin(), out.end());
  return out;
}


// Base names shared by the .dbf and .cdx files and by the entries of the reference dump.
const char* kTables[] = {"FXCLI", "FXMOV", "FXVACIO"};

TEST(CdxFixtures, EveryTagReadsBackAsTheReferenceDump) {
  auto dump = testing::ReadReferenceDump();
  for (const char* table : kTables) {
    SCOPED_TRACE(table);
    Result<std::unique_ptr<CdxFile>> f = CdxFile::Open(FixtureDir() / (std::string(table) + ".cdx"));
    ASSERT_TRUE(f.ok()) << f.status().message();
    const std::vector<DumpTag>& tags = dump[table];
    // The counts must agree before the loop, which uses one i for both the file and the dump.
    ASSERT_EQ((*f)->tag_count(), tags.size());
    for (size_t i = 0; i < tags.size(); ++i) {
      SCOPED_TRACE(tags[i].name);
      const CdxTagInfo& t = (*f)->tag(i);
      EXPECT_EQ(t.name, tags[i].name);
      EXPECT_EQ(t.key_expr, tags[i].key);
      EXPECT_EQ(t.for_expr, tags[i].for_expr);
      EXPECT_EQ(t.unique, tags[i].unique);
      EXPECT_EQ(t.descending, tags[i].descending);
      EXPECT_EQ(t.key_length, tags[i].key_size);
      EXPECT_EQ(InIndexOrder(**f, i), tags[i].keys);
    }
  }
}

TEST(CdxFixtures, CursorSeeksThroughInteriorNodes) {
  // The cursor works on the raw pages below CdxFile, so the test needs the bytes of the file
  // themselves.
  std::ifstream in(FixtureDir() / "FXMOV.cdx", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto f = CdxFile::Open(FixtureDir() / "FXMOV.cdx");
  ASSERT_TRUE(f.ok());
  auto dump = testing::ReadReferenceDump();
  ASSERT_GE(dump["FXMOV"].size(), 3u);
  const DumpTag& concep = dump["FXMOV"][2];
  // The tag's root, from its header (the directory maps the name to it).
  CdxImage image("FXMOV.cdx", &bytes);
  // The file starts with the offset of the directory's root, little-endian. The directory is an
  // index of its own: its keys are tag names filled with blanks to 10 characters, and its record
  // numbers are the offsets of the tag headers.
  CdxTagCursor dir(&image, bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24, 10, ' ');
  uint32_t header = 0;
  for (dir.SeekToFirst(); dir.Valid(); dir.Next()) {
    if (dir.key().substr(0, 6) == "CONCEP") header = dir.recno();
  }
  ASSERT_NE(header, 0u);
  // A tag header starts with its root offset in the same byte order: the bytes 00 10 00 00 would
  // give 0x1000, or 4096.
  uint32_t root = bytes[header] | bytes[header + 1] << 8 | bytes[header + 2] << 16 | bytes[header + 3] << 24;
  CdxTagCursor c(&image, root, concep.key_size, ' ');
  // Steps of 97 spread the seeks over the whole tag. Only the key is compared, as several records
  // can share one.
  for (size_t i = 0; i < concep.keys.size(); i += 97) {
    c.Seek(concep.keys[i].first);
    ASSERT_TRUE(c.Valid()) << i;
    EXPECT_EQ(std::string(c.key()), concep.keys[i].first);
  }
  // A key of 0xFF bytes sorts behind the stored ones. The seek runs off the end, which must leave
  // the cursor invalid but its status fine.
  c.Seek(std::string(concep.key_size, '\xFF'));
  EXPECT_FALSE(c.Valid());
  EXPECT_TRUE(c.status().ok());
}

// Builds every tag of a fixture table from its records into `path`.
void BuildLikeFixture(const std::string& table, const std::filesystem::path& path, const DumpTag* only = nullptr) {
  KeyFunctions fns;
  testing::RegisterDescendingHelpers(&fns);
  FixtureTable t(FixtureDir() / (table + ".dbf"));
  auto dump = testing::ReadReferenceDump();
  auto f = CdxFile::Create(path);
  for (const DumpTag& d : dump[table]) {
    // With `only` given, the other tags of the table are passed over.
    if (only != nullptr && only->name != d.name) continue;
    Result<KeyExpression> key = KeyExpression::Compile(d.key, t, fns);
    // An ASSERT leaves this helper alone, not the test that called it.
    ASSERT_TRUE(key.ok()) << key.status().message();
    // The sorter and the tag both take their key length from the compiled expression, so it is
    // compared with the dump before any key is made.
    ASSERT_EQ(key->width(), d.key_size) << d.name;
    std::optional<KeyExpression> filter;
    if (!d.for_expr.empty()) {
      Result<KeyExpression> e = KeyExpression::Compile(d.for_expr, t, fns);
      ASSERT_TRUE(e.ok()) << e.status().message();
      filter = *e;
    }
    TagSorter sorter(key->width());
    std::string k;
    for (uint32_t r = 1; r <= t.record_count(); ++r) {
      t.Go(r);
      // The condition is tested before the key is made, so a record that fails it leaves no entry
      // in the tag.
      if (filter && !filter->EvaluateCondition(t)) continue;
      key->EvaluateKey(t, &k);
      sorter.Add(k, r);
    }
    // The direction is only noted here. The sorter is not told of it, so a descending tag is
    // stored ascending as well.
    CdxTagInfo info{d.name, d.key, d.for_expr, key->width(), d.unique, d.descending, false};
    // Keys were added in record order; putting them in key order is left to Finish, which also
    // learns whether the tag is unique.
    f->PutTag(info, sorter.Finish(d.unique));
  }
  Status s = f->Save();
  ASSERT_TRUE(s.ok()) << s.message();
}

TEST(CdxBuild, FixtureTagsBuiltFromTheRecordsMatchTheDump) {
  testsupport::TempDir temp("cdx");
  const auto dir = temp.path();
  auto dump = testing::ReadReferenceDump();
  for (const char* table : kTables) {
    SCOPED_TRACE(table);
    auto path = dir / (std::string(table) + ".cdx");
    BuildLikeFixture(table, path);
    // Opened again from disk, so the checks below see what Save wrote and not the object that
    // built it.
    auto f = CdxFile::Open(path);
    ASSERT_TRUE(f.ok()) << f.status().message();
    ASSERT_EQ((*f)->tag_count(), dump[table].size());
    for (size_t i = 0; i < (*f)->tag_count(); ++i) {
      const DumpTag& d = dump[table][i];
      SCOPED_TRACE(d.name);
      EXPECT_EQ((*f)->tag(i).key_expr, d.key);
      EXPECT_EQ((*f)->tag(i).for_expr, d.for_expr);
      EXPECT_EQ((*f)->tag(i).unique, d.unique);
      EXPECT_EQ((*f)->tag(i).descending, d.descending);
      EXPECT_EQ(InIndexOrder(**f, i), d.keys);
    }
  }
  std::filesystem::remove_all(dir);
}

// Returns what the command prints on its standard output. The exit status is dropped, so a command
// that cannot be run looks like one that prints nothing, and callers judge by the text alone.
std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

TEST(CdxBuild, IndependentReaderListsTagsAndKeysInOrder) {
  // "command -v" prints something only if the tool can be found; without it the test is skipped
  // and does not fail.
  if (RunCommand("command -v index_dump").empty()) GTEST_SKIP() << "libdbd-xbase-perl is not installed";
  testsupport::TempDir temp("cdx");
  const auto dir = temp.path();
  auto dump = testing::ReadReferenceDump();
  for (const char* table : {"FXCLI", "FXMOV"}) {
    SCOPED_TRACE(table);
    auto path = dir / (std::string(table) + ".cdx");
    BuildLikeFixture(table, path);
    std::vector<std::string> names;
    for (const DumpTag& d : dump[table]) names.push_back(d.name);
    // The tool is expected to list the tags by name, while the dump has them in the file's tag
    // order.
    std::sort(names.begin(), names.end());
    std::string listed;
    for (const std::string& n : names) listed += n + "\n";
    EXPECT_EQ(RunCommand("index_dump --type char " + path.string() + " 2>/dev/null"), listed);
    for (const DumpTag& d : dump[table]) {
      // The tool prints entries as they are stored, which is ascending, while the dump has them in
      // index order. A descending tag's list is therefore turned back first.
      Entries stored = d.keys;
      if (d.descending) std::reverse(stored.begin(), stored.end());
      std::string expected;
      // It prints each key without its trailing fill.
      for (const auto& [key, rec] : stored) {
        // For "AB  " the last character that is not a blank is at 1, so 2 characters are kept. For
        // a key of blanks alone the search gives npos, and npos + 1 wraps to 0, which leaves an
        // empty key before the record number.
        expected += key.substr(0, key.find_last_not_of(' ') + 1) + " " + std::to_string(rec) + "\n";
      }
      expected += "Total records: " + std::to_string(stored.size()) + "\n";
      EXPECT_EQ(RunCommand("index_dump -n --type char " + path.string() + " " + d.name + " 2>/dev/null"), expected)
          << d.name;
    }
  }
  std::filesystem::remove_all(dir);
}

TEST(CdxFile, AddingAndDeletingTagsKeepsTheOthers) {
  testsupport::TempDir temp("cdx");
  const auto dir = temp.path();
  auto path = dir / "T.cdx";
  auto dump = testing::ReadReferenceDump();
  const std::vector<DumpTag>& tags = dump["FXCLI"];
  ASSERT_FALSE(tags.empty());
  // Only the first tag is built, so the file holds one known tag when the second is added.
  BuildLikeFixture("FXCLI", path, &tags[0]);
  {
    // Each step opens the file anew in its own block, so it sees what the step before saved and
    // nothing held in memory.
    auto f = CdxFile::Open(path);
    ASSERT_TRUE(f.ok());
    TagKeys keys(4);
    // The keys fill the width of 4 and go in ascending. The record numbers follow no order of
    // their own, 3 before 1, and must come back that way.
    keys.Append("AAAA", 3);
    keys.Append("BBBB", 1);
    (*f)->PutTag({"second", "TIPO", "", 4, false, false, false}, std::move(keys));
    ASSERT_TRUE((*f)->Save().ok());
  }
  {
    auto f = CdxFile::Open(path);
    ASSERT_TRUE(f.ok());
    ASSERT_EQ((*f)->tag_count(), 2u);
    EXPECT_EQ(InIndexOrder(**f, 0), tags[0].keys);
    // The name was given in small letters and is kept in capitals; FindTag below still finds it by
    // the small ones.
    EXPECT_EQ((*f)->tag(1).name, "SECOND");
    EXPECT_EQ(InIndexOrder(**f, 1), (Entries{{"AAAA", 3}, {"BBBB", 1}}));
    // Removing tag 0 moves the other tag down from index 1, so it is looked up by name afterwards.
    ASSERT_TRUE((*f)->DeleteTag(0).ok());
    ASSERT_TRUE((*f)->Save().ok());
  }
  auto f = CdxFile::Open(path);
  ASSERT_TRUE(f.ok());
  ASSERT_EQ((*f)->tag_count(), 1u);
  EXPECT_FALSE((*f)->FindTag(tags[0].name).has_value());
  EXPECT_EQ(InIndexOrder(**f, *(*f)->FindTag("second")), (Entries{{"AAAA", 3}, {"BBBB", 1}}));
  std::filesystem::remove_all(dir);
}

TEST(CdxFile, MissingFileIsNotFound) {
  testsupport::TempDir temp("cdx");
  auto f = CdxFile::Open(temp.path() / "nothing.cdx");
  // A missing file has its own status, so that callers can tell it from a damaged one.
  EXPECT_TRUE(f.status().IsNotFound());
}

}  // namespace
}  // namespace xbase
