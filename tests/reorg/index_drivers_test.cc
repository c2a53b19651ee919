// indices and chkindx over every index program (the catalogue's and this
// version's six), with the shell's real message routing and wait window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "catalog/indexes/index_definitions.h"
#include "catalog/stand_in_table.h"
#include "platform/runtime/text.h"
#include "reorg/context.h"
#include "reorg/creation_drivers.h"
#include "reorg/index_program.h"
#include "reorg/indexed_tables.h"
#include "reorg/program_numbers.h"
#include "reorg/reorg_set.h"
#include "shell/tz_msgw.h"
#include "window_fixture.h"

namespace reorg {
namespace {

using ::testing::ElementsAreArray;

// Runs the index drivers on the fake engine, which holds a table for every index definition so
// that each index program finds its own.
class IndexDriversTest : public WindowTest {
 protected:
  IndexDriversTest() : ctx{rt, tables, nullptr, nullptr} {
    RegisterCreationDrivers(rt, tables);
    RegisterIndexPrograms(ctx, catalog::IndexDefinitions());
    RegisterIndexPrograms(ctx, ReorgIndexDefinitions());
    // The real routing, watched: the wait window's line after every message.
    rt.registry().Register("", "tz_msgw", [this](runtime::Args a) {
      ++messages;
      shell::TzMsgw(system, a[0]);
      const ui::CharWindow* line = desk.windows().Find("_wmsg");
      wait_line.push_back(line && !line->lines().empty() ? line->lines().back() : "<none>");
      return Value();
    });
    for (const catalog::IndexDefinition* d : AllIndexDefinitions()) {
      std::vector<FieldInfo> fields;
      for (const catalog::FieldDefinition& f : catalog::StandInTable(*d).fields) {
        fields.push_back({runtime::ToUpperAscii(f.name), f.type, f.width, f.decimals});
      }
      tables.AddTable(d->table, fields);
    }
    // The tests scan the log or compare it whole, so it starts empty.
    tables.log.clear();
  }

  Context ctx;
  int messages = 0;
  std::vector<std::string> wait_line;
};

TEST_F(IndexDriversTest, IndicesWritesEveryAnnouncementIntoTheWaitWindowsLine) {
  bool wait_window_open = false;
  // The wait window is gone once indices returns, so its presence has to be noted while an index
  // program runs. This replacement for tzi0001 then runs the first catalogue definition itself,
  // which keeps that table's messages and pack in the results.
  rt.registry().Register("", "tzi0001", [&](runtime::Args a) {
    wait_window_open = desk.windows().Exists("_wwait");
    RunIndexProgram(ctx, catalog::IndexDefinitions().front(), a[0].IsTrue());
    return Value();
  });
  ASSERT_TRUE(rt.registry().Run("indices").ok());
  EXPECT_TRUE(wait_window_open);
  // Table after table in ascending number, each packed first, its tags in
  // their order.
  std::vector<std::string> expected, packs;
  for (const catalog::IndexDefinition* d : AllIndexDefinitions()) {
    packs.push_back("pack " + d->table);
    for (const catalog::TagDefinition& t : d->tags) {
      // The window shows each message after a leading space, so the empty message that follows a
      // tag reads as a single space.
      expected.push_back(" Creando el \xC3\xAD" "ndice " + runtime::ToUpperAscii(t.name) + " ...");
      expected.push_back(" ");
    }
  }
  // The expected list comes from the same definitions as the programs, so only a fixed total
  // notices a lost definition: 954 tags at two lines each, 1908.
  ASSERT_EQ(expected.size(), 2u * 954);
  EXPECT_THAT(wait_line, ElementsAreArray(expected));
  std::vector<std::string> got_packs;
  for (const std::string& l : tables.log)
    if (l.rfind("pack ", 0) == 0) got_packs.push_back(l);
  EXPECT_THAT(got_packs, ElementsAreArray(packs));
  EXPECT_FALSE(desk.windows().Exists("_wwait"));
  EXPECT_FALSE(desk.windows().Exists("_wmsg"));
  EXPECT_FALSE(tables.settings().safety);
}

TEST_F(IndexDriversTest, CheckModeOpensNothingWhenEveryIndexFileExists) {
  for (const catalog::IndexDefinition* d : AllIndexDefinitions()) dir.Write(d->table + ".CDX", "index");
  const Value check = Value::Logical(true);
  ASSERT_TRUE(rt.registry().Run("chkindx", runtime::Args(&check, 1)).ok());
  // Comparing the whole log rules out an open, pack or tag for any table.
  EXPECT_THAT(tables.log, ElementsAreArray({"close all", "close all"}));
  EXPECT_EQ(messages, 0);
}

TEST_F(IndexDriversTest, CheckModeBuildsOnlyAMissingIndexFileSilently) {
  for (const catalog::IndexDefinition* d : AllIndexDefinitions()) {
    // Another case of the name is the same file.
    if (d->table != "DEUDOR") dir.Write(runtime::ToLowerAscii(d->table) + ".cdx", "index");
  }
  const Value check = Value::Logical(true);
  ASSERT_TRUE(rt.registry().Run("chkindx", runtime::Args(&check, 1)).ok());
  int tags = 0;
  for (const std::string& l : tables.log) {
    EXPECT_EQ(l.find("pack"), std::string::npos) << l;
    if (l.rfind("tag ", 0) == 0) {
      // The space after the name keeps a longer table name with the same beginning from matching.
      EXPECT_EQ(l.rfind("tag DEUDOR ", 0), 0u) << l;
      ++tags;
    }
  }
  // One empty line after each of DEUDOR's 20 tags, no announcement.
  EXPECT_EQ(tags, 20);
  // A rebuild would send 40 here, an announcement and an empty line per tag.
  EXPECT_EQ(messages, 20);
}

}  // namespace
}  // namespace reorg
