/*
 * Runs single index programs through the registry on a fake engine and compares the messages sent
 * and the engine's log with exact lists. The fixture sets up one table with two tags, and each
 * test picks rebuild or check mode and whether an index file is already in the directory. A second
 * engine builds some tags of a batch itself, to check that the program completes the rest in
 * order.
 */
#include "reorg/index_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "fake_table_engine.h"
#include "reorg_fixture.h"

namespace reorg {
namespace {

using runtime::Value;

class IndexProgramTest : public ::testing::Test, public RunFixture {
 protected:
  // The base classes are constructed before the members, so rt() is ready when the engine takes
  // its file resolver. Start comes in the body because it needs the finished engine.
  IndexProgramTest() : engine(rt().files()) {
    Start(engine);
    auto& t = engine.AddTable("SPERCORR", {{"SPERCOD", 'N', 4, 0}, {"COD_CORRED", 'N', 3, 0}});
    // Marked deleted, so the record count tells whether a pack ran: 1 after a rebuild, 2 after
    // check mode.
    t.records.push_back({{Value::Num(1), Value::Num(2)}, true});
    t.records.push_back({{Value::Num(3), Value::Num(4)}, false});
  }
  runtime::CallResult RunTzi(bool check) {
    const Value flag = Value::Logical(check);
    return rt().registry().Run("tzi0479", runtime::Args(&flag, 1));
  }
  FakeTableEngine engine;
};

// One announcement and one empty message for each of the two tags; check mode sends only the empty
// ones.
const std::vector<std::string> kRebuildMessages = {
    "Creando el índice SCOR ...", "", "Creando el índice SCORCORR ...", ""};

TEST_F(IndexProgramTest, RebuildErasesTheOldIndexFilePacksAndAnnouncesEveryTag) {
  // The name is in lower case on purpose: the program has to find the old file whatever its case.
  std::ofstream(dir() / "spercorr.cdx") << "old";
  ASSERT_TRUE(RunTzi(false).ok());
  EXPECT_EQ(messages, kRebuildMessages);
  // The first open and close occur only when an old index file exists. The second open must accept
  // a missing index, since the file has been erased by then.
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
  // An empty log means the table was not even opened.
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

// An engine that builds the first `at_once` tags of a batch itself.
class BatchingEngine : public FakeTableEngine {
 public:
  using FakeTableEngine::FakeTableEngine;
  size_t at_once = 0;
  // Returns how many tags were built, counted from the front, so the caller goes on at that
  // position. The minimum keeps the loop inside a batch shorter than at_once.
  size_t BuildTags(const std::vector<TagBuild>& tags) override {
    const size_t n = std::min(at_once, tags.size());
    for (size_t i = 0; i < n; ++i) log.push_back("at once " + tags[i].name);
    return n;
  }
};

// However many tags the engine builds at once, the others are built one by
// one, and the messages are the same.
TEST(IndexProgramBatchTest, TagsTheEngineDidNotBuildAreBuiltOneByOne) {
  for (size_t at_once : {0u, 1u, 2u}) {
    SCOPED_TRACE(at_once);
    // A new fixture for each pass, so messages and files of one pass do not reach the next.
    RunFixture run;
    BatchingEngine engine(run.rt().files());
    engine.at_once = at_once;
    run.Start(engine);
    engine.AddTable("SPERCORR", {{"SPERCOD", 'N', 4, 0}, {"COD_CORRED", 'N', 3, 0}});
    ASSERT_TRUE(run.rt().registry().Run("tzi0479").ok());
    EXPECT_EQ(run.messages, kRebuildMessages);
    std::vector<std::string> tags;
    for (const std::string& l : engine.log) {
      if (l.rfind("at once ", 0) == 0 || l.rfind("tag ", 0) == 0) tags.push_back(l);
    }
    // Indexed by at_once: with 1, the engine takes scor and the program builds scorcorr by itself.
    const std::vector<std::vector<std::string>> want = {
        {"tag SPERCORR scor STR(spercod,4)+STR(cod_corred,3)", "tag SPERCORR scorcorr STR(cod_corred,3)"},
        {"at once scor", "tag SPERCORR scorcorr STR(cod_corred,3)"},
        {"at once scor", "at once scorcorr"}};
    EXPECT_EQ(tags, want[at_once]);
  }
}

TEST_F(IndexProgramTest, AMissingTableFailsWithTheGeneralCase) {
  const Value flag = Value::Logical(false);
  // The fixture adds no table for this program. The empty message list shows that it fails before
  // its first announcement.
  const runtime::CallResult r = rt().registry().Run("tzi0476", runtime::Args(&flag, 1));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error.number, runtime::err::kFileDoesNotExist);
  EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace reorg
