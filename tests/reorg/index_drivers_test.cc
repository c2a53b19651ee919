// indices and chkindx over this version's six index programs, with the
// shell's real message routing and wait window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "reorg/context.h"
#include "reorg/creation_drivers.h"
#include "reorg/index_program.h"
#include "reorg/reorg_set.h"
#include "shell/tz_msgw.h"
#include "window_fixture.h"

namespace reorg {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class IndexDriversTest : public WindowTest {
 protected:
  IndexDriversTest() : ctx{rt, tables, nullptr, nullptr} {
    RegisterCreationDrivers(rt, tables);
    RegisterIndexPrograms(ctx, ReorgIndexDefinitions());
    // The real routing, watched: the wait window's line after every message.
    rt.registry().Register("", "tz_msgw", [this](runtime::Args a) {
      ++messages;
      shell::TzMsgw(system, a[0]);
      const ui::CharWindow* line = desk.windows().Find("_wmsg");
      wait_line.push_back(line && !line->lines().empty() ? line->lines().back() : "<none>");
      return Value();
    });
    tables.AddTable("CONTRAT", {{"CARPTIPO", 'C', 4, 0}, {"CARPNRO", 'N', 9, 0}, {"FLDSUBCLI", 'N', 4, 0}});
    tables.AddTable("DBBANC", {{"BCO_COD", 'N', 3, 0}, {"BCO_DES", 'C', 25, 0}});
    tables.AddTable("ESCALA", {{"ESCACOD", 'N', 4, 0}});
    tables.AddTable("ESCALON", {{"ESCACOD", 'N', 4, 0}, {"ESCALON", 'N', 10, 2}});
    tables.AddTable("SUPERV", {{"SPERCOD", 'N', 4, 0}});
    tables.AddTable("SPERCORR", {{"SPERCOD", 'N', 4, 0}, {"COD_CORRED", 'N', 3, 0}});
    tables.log.clear();
  }

  Context ctx;
  int messages = 0;
  std::vector<std::string> wait_line;
};

TEST_F(IndexDriversTest, IndicesWritesEveryAnnouncementIntoTheWaitWindowsLine) {
  bool wait_window_open = false;
  rt.registry().Register("", "tzi0001", [&](runtime::Args) {
    wait_window_open = desk.windows().Exists("_wwait");
    return Value();
  });
  ASSERT_TRUE(rt.registry().Run("indices").ok());
  EXPECT_TRUE(wait_window_open);
  std::vector<std::string> expected;
  // Ascending table number: DBBANC (165) comes before CONTRAT (474).
  for (const char* tag : {"BANC", "BANCDES", "CONTSC", "IESCALA", "ESCA", "ISUPERV", "SCOR",
                          "SCORCORR"}) {
    expected.push_back(" Creando el \xC3\xAD" "ndice " + std::string(tag) + " ...");
    expected.push_back(" ");
  }
  EXPECT_THAT(wait_line, ElementsAreArray(expected));
  // Table after table in ascending number, each packed first.
  std::vector<std::string> packs;
  for (const std::string& l : tables.log)
    if (l.rfind("pack ", 0) == 0) packs.push_back(l);
  EXPECT_THAT(packs, ElementsAre("pack DBBANC", "pack CONTRAT", "pack ESCALA", "pack ESCALON",
                                 "pack SUPERV", "pack SPERCORR"));
  EXPECT_FALSE(desk.windows().Exists("_wwait"));
  EXPECT_FALSE(desk.windows().Exists("_wmsg"));
  EXPECT_FALSE(tables.settings().safety);
}

TEST_F(IndexDriversTest, CheckModeOpensNothingWhenEveryIndexFileExists) {
  for (const char* t : {"CONTRAT", "DBBANC", "ESCALA", "ESCALON", "SUPERV", "SPERCORR"}) {
    dir.Write(std::string(t) + ".CDX", "index");
  }
  const Value check = Value::Logical(true);
  ASSERT_TRUE(rt.registry().Run("chkindx", runtime::Args(&check, 1)).ok());
  EXPECT_THAT(tables.log, ElementsAre("close all", "close all"));
  EXPECT_EQ(messages, 0);
}

TEST_F(IndexDriversTest, CheckModeBuildsOnlyAMissingIndexFileSilently) {
  for (const char* t : {"CONTRAT", "DBBANC", "ESCALA", "ESCALON", "SPERCORR"}) {
    dir.Write(std::string(t) + ".cdx", "index");
  }
  const Value check = Value::Logical(true);
  ASSERT_TRUE(rt.registry().Run("chkindx", runtime::Args(&check, 1)).ok());
  for (const std::string& l : tables.log) {
    EXPECT_EQ(l.find("pack"), std::string::npos) << l;
    if (l.rfind("tag ", 0) == 0) {
      EXPECT_EQ(l.rfind("tag SUPERV isuperv", 0), 0u) << l;
    }
  }
  // One empty line after the one tag, no announcement.
  EXPECT_EQ(messages, 1);
}

}  // namespace
}  // namespace reorg
