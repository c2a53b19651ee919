// indices and chkindx over every index program (the catalogue's and this
// version's six), with the shell's real message routing and wait window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalog/indexes/index_definitions.h"
#include "platform/runtime/file_system.h"
#include "platform/runtime/text.h"
#include "platform/xbase/cdx_index_commands.h"
#include "reorg/builders/desc_keys.h"
#include "reorg/builders/index_program.h"
#include "reorg/context.h"
#include "reorg/index_drivers.h"
#include "reorg/program_numbers.h"
#include "reorg/reorg_set.h"
#include "reorg_fixture.h"
#include "shell/tz_msgw.h"
#include "support/fault_file_system.h"
#include "support/previous_tables.h"
#include "support/stand_in_table.h"
#include "window_fixture.h"

namespace reorg {
namespace {

using ::testing::ElementsAreArray;
using testsupport::ReadFile;

const catalog::IndexDefinition& FindIndex(const std::string& table) {
  for (const catalog::IndexDefinition* d : AllIndexDefinitions()) {
    if (d->table == table) return *d;
  }
  throw std::out_of_range(table);
}

class IndexDriversTest : public WindowTest {
 protected:
  IndexDriversTest() : ctx{rt, *env, functions} {
    RegisterDescKeyFunctions(functions);
    env->set_index_opener(xbase::CdxIndexOpener(functions));
    RegisterIndexDrivers(ctx);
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
    // Every table with one deleted record, which a rebuild packs away.
    for (const catalog::IndexDefinition* d : AllIndexDefinitions()) {
      EXPECT_TRUE(env->Create(d->table, testsupport::FieldSpecs(catalog::StandInTable(*d))).ok()) << d->table;
      EXPECT_TRUE(env->current().AppendBlank().ok());
      EXPECT_TRUE(env->current().Delete().ok());
    }
    EXPECT_TRUE(env->CloseAll().ok());
  }
  // The opens of table files while `body` runs.
  uint64_t TableOpens(const std::function<void()>& body) {
    testing_support::FaultPlan plan;
    plan.kinds = testing_support::kFaultOpen;
    plan.file = "*.dbf";
    testing_support::FaultFileSystem fs(plan);
    runtime::SetFileSystem(&fs);
    body();
    runtime::SetFileSystem(nullptr);
    return fs.points();
  }

  xbase::KeyFunctions functions;
  Context ctx;
  int messages = 0;
  std::vector<std::string> wait_line;
};

TEST_F(IndexDriversTest, IndicesWritesEveryAnnouncementIntoTheWaitWindowsLine) {
  bool wait_window_open = false;
  rt.registry().Register("", "tzi0001", [&](runtime::Args a) {
    wait_window_open = desk.windows().Exists("_wwait");
    RunIndexProgram(ctx, catalog::IndexDefinitions().front(), a[0].IsTrue());
    return Value();
  });
  ASSERT_TRUE(rt.registry().Run("indices").ok());
  EXPECT_TRUE(wait_window_open);
  // Table after table in ascending number, its tags in their order.
  std::vector<std::string> expected;
  for (const catalog::IndexDefinition* d : AllIndexDefinitions()) {
    for (const catalog::TagDefinition& t : d->tags) {
      expected.push_back(" Creando el \xC3\xAD" "ndice " + runtime::ToUpperAscii(t.name) + " ...");
      expected.push_back(" ");
    }
  }
  ASSERT_EQ(expected.size(), 2u * 954);
  EXPECT_THAT(wait_line, ElementsAreArray(expected));
  EXPECT_FALSE(desk.windows().Exists("_wwait"));
  EXPECT_FALSE(desk.windows().Exists("_wmsg"));
  EXPECT_FALSE(env->settings().confirm_overwrite);
  // Each packed first, and closed at the end.
  for (const catalog::IndexDefinition* d : AllIndexDefinitions()) {
    EXPECT_FALSE(env->Used(d->table)) << d->table;
    EXPECT_TRUE(Records(rt.files(), d->table).empty()) << d->table;
  }
}

TEST_F(IndexDriversTest, CheckModeOpensNothingWhenEveryIndexFileExists) {
  for (const catalog::IndexDefinition* d : AllIndexDefinitions()) dir.Write(d->table + ".CDX", "index");
  const Value check = Value::Logical(true);
  EXPECT_EQ(TableOpens([&] { ASSERT_TRUE(rt.registry().Run("chkindx", runtime::Args(&check, 1)).ok()); }),
            0u);
  EXPECT_EQ(messages, 0);
}

TEST_F(IndexDriversTest, CheckModeBuildsOnlyAMissingIndexFileSilently) {
  for (const catalog::IndexDefinition* d : AllIndexDefinitions()) {
    // Another case of the name is the same file.
    if (d->table != "DEUDOR") dir.Write(runtime::ToLowerAscii(d->table) + ".cdx", "index");
  }
  const Value check = Value::Logical(true);
  EXPECT_EQ(TableOpens([&] { ASSERT_TRUE(rt.registry().Run("chkindx", runtime::Args(&check, 1)).ok()); }),
            1u);
  // One empty line after each of DEUDOR's 20 tags, no announcement.
  EXPECT_EQ(messages, 20);
  ASSERT_TRUE(env->Use("DEUDOR").ok());
  for (const catalog::TagDefinition& t : FindIndex("DEUDOR").tags) {
    EXPECT_TRUE(env->current().SetOrder(t.name).ok()) << t.name;
  }
  ASSERT_TRUE(env->CloseAll().ok());
  EXPECT_EQ(Records(rt.files(), "DEUDOR").size(), 1u);  // not packed
  EXPECT_EQ(ReadFile(rt.files().PathFor("ESCALA.CDX")), "index");
}

}  // namespace
}  // namespace reorg
