#include "reorg/index_program.h"

#include <gtest/gtest.h>

#include <fstream>

#include "fake_table_engine.h"
#include "reorg_fixture.h"

namespace reorg {
namespace {

using runtime::Value;

class IndexProgramTest : public ::testing::Test, public RunFixture {
 protected:
  IndexProgramTest() : engine(rt().files()) {
    Start(engine);
    auto& t = engine.AddTable("SPERCORR", {{"SPERCOD", 'N', 4, 0}, {"COD_CORRED", 'N', 3, 0}});
    t.records.push_back({{Value::Num(1), Value::Num(2)}, true});
    t.records.push_back({{Value::Num(3), Value::Num(4)}, false});
  }
  runtime::CallResult RunTzi(bool check) {
    const Value flag = Value::Logical(check);
    return rt().registry().Run("tzi0479", runtime::Args(&flag, 1));
  }
  FakeTableEngine engine;
};

const std::vector<std::string> kRebuildMessages = {
    "Creando el índice SCOR ...", "", "Creando el índice SCORCORR ...", ""};

TEST_F(IndexProgramTest, RebuildErasesTheOldIndexFilePacksAndAnnouncesEveryTag) {
  std::ofstream(dir() / "spercorr.cdx") << "old";
  ASSERT_TRUE(RunTzi(false).ok());
  EXPECT_EQ(messages, kRebuildMessages);
  EXPECT_EQ(engine.log, (std::vector<std::string>{
                            "open SPERCORR", "close SPERCORR",
                            "open SPERCORR without-missing-index", "pack SPERCORR",
                            "tag SPERCORR scor STR(spercod,4)+STR(cod_corred,3)",
                            "tag SPERCORR scorcorr STR(cod_corred,3)"}));
  EXPECT_EQ(engine.tables.at("SPERCORR").records.size(), 1u);
  EXPECT_EQ(ReadBytes(dir() / "SPERCORR.CDX"), "fake");  // built anew under the table's name
  EXPECT_TRUE(engine.IsOpen("SPERCORR"));
}

TEST_F(IndexProgramTest, RebuildWithoutAnIndexFileSkipsTheErase) {
  ASSERT_TRUE(RunTzi(false).ok());
  EXPECT_EQ(messages, kRebuildMessages);
  EXPECT_EQ(engine.log.front(), "open SPERCORR without-missing-index");
  EXPECT_EQ(engine.log[1], "pack SPERCORR");
}

TEST_F(IndexProgramTest, CheckModeLeavesAnExistingIndexFileUntouched) {
  std::ofstream(dir() / "SPERCORR.CDX") << "old";
  ASSERT_TRUE(RunTzi(true).ok());
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(engine.log.empty());
  EXPECT_EQ(ReadBytes(dir() / "SPERCORR.CDX"), "old");
}

TEST_F(IndexProgramTest, CheckModeBuildsAMissingIndexWithoutPackingOrAnnouncing) {
  ASSERT_TRUE(RunTzi(true).ok());
  EXPECT_EQ(messages, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(engine.log, (std::vector<std::string>{
                            "open SPERCORR without-missing-index",
                            "tag SPERCORR scor STR(spercod,4)+STR(cod_corred,3)",
                            "tag SPERCORR scorcorr STR(cod_corred,3)"}));
  EXPECT_EQ(engine.tables.at("SPERCORR").records.size(), 2u);
}

TEST_F(IndexProgramTest, NoArgumentMeansRebuild) {
  ASSERT_TRUE(rt().registry().Run("tzi0479").ok());
  EXPECT_EQ(messages, kRebuildMessages);
}

TEST_F(IndexProgramTest, AMissingTableFailsWithTheGeneralCase) {
  const Value flag = Value::Logical(false);
  const runtime::CallResult r = rt().registry().Run("tzi0476", runtime::Args(&flag, 1));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error.number, runtime::err::kFileDoesNotExist);
  EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace reorg
