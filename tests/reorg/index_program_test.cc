/*
 * Runs single index programs on a real table and checks the messages they send, the files they
 * leave and the order their tags give. The fixture creates SPERCORR with three records, a test
 * runs tzi0479 in rebuild or check mode, and InOrder then reopens the table to read it through a
 * tag. A rebuild packs the table and announces its tags; check mode acts only when there is no
 * index file.
 */
#include "reorg/builders/index_program.h"

#include <gtest/gtest.h>

#include <fstream>

#include "reorg_fixture.h"

namespace reorg {
namespace {

using runtime::Value;

class IndexProgramTest : public ::testing::Test, public RunFixture {
 protected:
  // The first record is marked deleted, so its presence later tells whether the table was packed.
  // The values make the tags disagree: by SPERCOD the live records read 2, 3, and by COD_CORRED
  // (4, 5) they read 3, 2.
  IndexProgramTest() {
    MakeTable("SPERCORR", {{"SPERCOD", 'N', 4, 0}, {"COD_CORRED", 'N', 3, 0}},
              {{{Value::Num(1), Value::Num(9)}, true},
               {{Value::Num(3), Value::Num(4)}},
               {{Value::Num(2), Value::Num(5)}}});
  }
  runtime::CallResult RunTzi(bool check) {
    const Value flag = Value::Logical(check);
    return rt().registry().Run("tzi0479", runtime::Args(&flag, 1));
  }
  // The SPERCOD values in the order of `tag`, read from a fresh open.
  std::vector<double> InOrder(const std::string& tag) {
    std::vector<double> out;
    // The program leaves the table open after a build, so it is closed first; what is read then
    // comes from a new open with the tag as its order.
    EXPECT_TRUE(env().CloseAll().ok());
    xbase::UseOptions use;
    use.order = tag;
    EXPECT_TRUE(env().Use("SPERCORR", use).ok());
    xbase::WorkArea& a = env().current();
    while (!a.eof()) {
      out.push_back(a.Get("spercod").value().number());
      // A failed Skip might leave eof unset, so the loop ends here and does not spin.
      if (!a.Skip(1).ok()) break;
    }
    EXPECT_TRUE(env().CloseAll().ok());
    return out;
  }
};

// Each tag sends two messages: its announcement before the build and an empty one after it.
const std::vector<std::string> kRebuildMessages = {
    "Creando el índice SCOR ...", "", "Creando el índice SCORCORR ...", ""};

TEST_F(IndexProgramTest, RebuildErasesTheOldIndexFilePacksAndAnnouncesEveryTag) {
  // The lower-case name must be recognised as this table's index file. If it were not erased, the
  // folder would hold two index files afterwards.
  std::ofstream(dir() / "spercorr.cdx") << "old";
  ASSERT_TRUE(RunTzi(false).ok());
  EXPECT_EQ(messages, kRebuildMessages);
  EXPECT_TRUE(env().Used("SPERCORR"));
  // Built anew under the table's name, the deleted record packed away.
  EXPECT_EQ(FilesIn(dir()), (std::vector<std::string>{"SPERCORR.CDX", "SPERCORR.DBF"}));
  EXPECT_EQ(InOrder("scor"), (std::vector<double>{2, 3}));
  EXPECT_EQ(InOrder("scorcorr"), (std::vector<double>{3, 2}));
}

TEST_F(IndexProgramTest, RebuildWithoutAnIndexFileBuildsIt) {
  ASSERT_TRUE(RunTzi(false).ok());
  EXPECT_EQ(messages, kRebuildMessages);
  EXPECT_EQ(InOrder("scor"), (std::vector<double>{2, 3}));
}

TEST_F(IndexProgramTest, CheckModeLeavesAnExistingIndexFileUntouched) {
  // These bytes are no valid index, yet check mode succeeds because it goes by the file's
  // existence and does not open the table.
  std::ofstream(dir() / "SPERCORR.CDX") << "old";
  ASSERT_TRUE(RunTzi(true).ok());
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(env().Used("SPERCORR"));
  EXPECT_EQ(ReadBytes(dir() / "SPERCORR.CDX"), "old");
}

TEST_F(IndexProgramTest, CheckModeBuildsAMissingIndexWithoutPackingOrAnnouncing) {
  ASSERT_TRUE(RunTzi(true).ok());
  EXPECT_EQ(messages, (std::vector<std::string>{"", ""}));
  // SPERCOD 1 comes last, its COD_CORRED being 9: the deleted record is still in the table and has
  // a key in the index.
  EXPECT_EQ(InOrder("scorcorr"), (std::vector<double>{3, 2, 1}));
  EXPECT_EQ(Records("SPERCORR").size(), 3u);
}

TEST_F(IndexProgramTest, NoArgumentMeansRebuild) {
  ASSERT_TRUE(rt().registry().Run("tzi0479").ok());
  EXPECT_EQ(messages, kRebuildMessages);
  ASSERT_TRUE(env().CloseAll().ok());
  // Two records instead of three show that the table was packed, as in a rebuild.
  EXPECT_EQ(Records("SPERCORR").size(), 2u);
}

// A tag whose key has no spelling fails at its place among the messages,
// after the tags before it are built; nothing after it is built.
TEST_F(IndexProgramTest, ATagWithoutAKeyFailsAtItsPlaceAfterTheTagsBeforeIt) {
  // Key type X in the second tag has no spelling, so the tags on either side show where the work
  // stops. Being static, the definitions outlive the test body.
  static const std::vector<catalog::IndexDefinition> defs = {
      {479, "tzi9999", "SPERCORR",
       {{"scor", {{"spercod", 'N', 4, 0, false}}},
        {"odd", {{"spercod", 'X', 4, 0, false}}},
        {"scorcorr", {{"cod_corred", 'N', 3, 0, false}}}}}};
  RegisterIndexPrograms(ctx(), defs);
  const runtime::CallResult r = rt().registry().Run("tzi9999");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error.number, err::kUnknownKeyType);
  EXPECT_EQ(messages, (std::vector<std::string>{"Creando el índice SCOR ...", "",
                                                "Creando el índice ODD ..."}));
  // The tag built before the failure stays usable on disk, while selecting scorcorr fails because
  // it was never built.
  EXPECT_EQ(InOrder("scor"), (std::vector<double>{2, 3}));
  ASSERT_TRUE(env().Use("SPERCORR").ok());
  EXPECT_FALSE(env().current().SetOrder("scorcorr").ok());
}

TEST_F(IndexProgramTest, AMissingTableFailsWithTheGeneralCase) {
  const Value flag = Value::Logical(false);
  // The fixture makes no table for this program. The open fails before the first announcement, so
  // no message is sent.
  const runtime::CallResult r = rt().registry().Run("tzi0476", runtime::Args(&flag, 1));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error.number, runtime::err::kFileDoesNotExist);
  EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace reorg
