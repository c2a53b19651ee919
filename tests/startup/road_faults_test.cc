// `menu -NOGUI` on the sample when writes, flushes and renames fail: each
// run completes or fails with a clear error, every table is left with its
// old records or its new ones, and a rerun ends as an uninterrupted run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "road_runs.h"

namespace road_testing {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;

constexpr size_t kWorkers = 6;
const char* const kTables[] = {"CONTRAT.DBF", "DBBANC.DBF", "TZ_CMDL.DBF"};

// The sample before and after an uninterrupted run, made once.
class RoadFaultsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new TempDir();
    ASSERT_TRUE(MakeSample(Base()));
    CopyDirectory(Base(), Root() / "done");
    const RunResult r = Menu(Root() / "done");
    ASSERT_TRUE(r.exited(0)) << r.Describe();
    done_ = new std::map<std::string, std::string>(Contents(Root() / "done"));
  }
  static void TearDownTestSuite() {
    delete done_;
    delete root_;
  }
  static fs::path Root() { return root_->path(); }
  static fs::path Base() { return Root() / "base"; }
  static const std::map<std::string, std::string>& Done() { return *done_; }

  // A copy of the sample to spoil.
  fs::path Fresh(const std::string& name) {
    const fs::path d = Root() / name;
    CopyDirectory(Base(), d);
    return d;
  }
  // What is wrong with a directory after a run that failed with `r`: its
  // tables must hold their old records or their new ones, and a rerun must
  // end as an uninterrupted run. "" when nothing is.
  static std::string CheckFailedRun(const fs::path& d, const RunResult& r) {
    std::string wrong;
    if (!r.exited(1)) return "not a failure with exit 1: " + r.Describe();
    if (r.out.find("Reorganizacion no completada") == std::string::npos ||
        r.err.find("Error ") == std::string::npos) {
      wrong += "no failure text or no error: " + r.Describe();
    }
    for (const char* t : kTables) {
      const std::vector<std::string> now = Records(d / t);
      if (now != Records(Base() / t) && now != Records(Root() / "done" / t)) {
        wrong += std::string(t) + " holds neither its old nor its new records; ";
      }
    }
    return wrong + CheckRerun(d, Done());
  }
  static TempDir* root_;
  static std::map<std::string, std::string>* done_;
};

TempDir* RoadFaultsTest::root_ = nullptr;
std::map<std::string, std::string>* RoadFaultsTest::done_ = nullptr;

TEST_F(RoadFaultsTest, EveryWriteFlushAndRenameThatFailsInTurn) {
  const int points = CountPoints(Fresh("count"));
  ASSERT_GT(points, 50);
  std::vector<std::string> wrong(points);
  RunParallel(points, kWorkers, [&](size_t i) {
    const fs::path d = Root() / ("point" + std::to_string(i + 1));
    CopyDirectory(Base(), d);
    const RunResult r = Menu(d, "any " + std::to_string(i + 1) + " EIO noflush");
    if (r.exited(0)) {
      // The handler's retry got past the failure.
      const std::string diff = Differences(Contents(d), Done());
      if (!diff.empty()) wrong[i] = "completed, but: " + diff;
    } else {
      wrong[i] = CheckFailedRun(d, r);
    }
    std::error_code ec;
    fs::remove_all(d, ec);
  });
  for (int i = 0; i < points; ++i) EXPECT_EQ(wrong[i], "") << "point " << i + 1;
}

// A disk that fills up at some point of the road and stays full.
TEST_F(RoadFaultsTest, ADiskThatStaysFullFromAnyWriteOn) {
  // Counted with a plan whose point never comes.
  const int writes = CountPoints(Fresh("count"), "write 1000000 ENOSPC noflush");
  ASSERT_GT(writes, 8);
  std::vector<int> from;
  for (int i = 0; i < 8; ++i) from.push_back(1 + i * (writes - 1) / 7);
  std::vector<std::string> wrong(from.size());
  RunParallel(from.size(), kWorkers, [&](size_t i) {
    const fs::path d = Root() / ("full" + std::to_string(from[i]));
    CopyDirectory(Base(), d);
    wrong[i] = CheckFailedRun(d, Menu(d, "write " + std::to_string(from[i]) + "+ ENOSPC noflush"));
  });
  for (size_t i = 0; i < from.size(); ++i) EXPECT_EQ(wrong[i], "") << "from write " << from[i];
}

TEST_F(RoadFaultsTest, ATemporaryTableThatCannotBeWrittenStopsTheRoadBeforeAnyRename) {
  const fs::path d = Fresh("full");
  const RunResult r = Menu(d, "write@TZA0165.DBF 1+ ENOSPC");
  ASSERT_TRUE(r.exited(1)) << r.Describe();
  EXPECT_THAT(r.out, EndsWith("Reorganizacion no completada\n"));
  EXPECT_THAT(r.err, HasSubstr("Error 1105: Error writing file 'TZA0165.DBF': No space left"));
  for (const char* f : {"CONTRAT.DBF", "CONTRAT.CDX", "DBBANC.DBF", "DBBANC.CDX", "TZ_CMDL.DBF"}) {
    EXPECT_EQ(ReadFile(d / f), ReadFile(Base() / f)) << f;
  }
  EXPECT_TRUE(fs::exists(d / "REORGPGM.GEN"));
  EXPECT_FALSE(fs::exists(d / "TZREORG.JNL"));
  EXPECT_EQ(CheckRerun(d, Done()), "");
}

// A crash at the points where a half-done road used to be left for good.
TEST_F(RoadFaultsTest, AKillBetweenTheRenamesOrInTheModelFilesIsFinishedByTheNextRun) {
  struct Case {
    const char* plan;
    bool contrat_converted;  // after the kill
  } cases[] = {
      {"rename@TZA0474.DBF 1 kill", false},  // the journal written, no rename made
      {"rename@TZA0165.DBF 1 kill", true},   // between the two renames
      {"write@TZ_CMDL.DBF* 2 kill", true},   // the model table being written aside
      {"rename@TZ_CMDL.DBF* 1 kill", true},  // just before it replaces the old one
      {"remove@TZREORG.JNL 1 kill", true},   // all done but the journal
  };
  for (const Case& c : cases) {
    const fs::path d = Fresh("kill");
    const RunResult r = Menu(d, c.plan);
    ASSERT_EQ(r.signal, SIGKILL) << c.plan << ": " << r.Describe();
    const fs::path side = c.contrat_converted ? Root() / "done" : Base();
    EXPECT_EQ(Records(d / "CONTRAT.DBF"), Records(side / "CONTRAT.DBF")) << c.plan;
    EXPECT_GE(Records(d / "TZ_CMDL.DBF").size(), 3u) << c.plan;  // fields and records, never emptied
    EXPECT_TRUE(fs::exists(d / "TZREORG.JNL")) << c.plan;
    EXPECT_EQ(CheckRerun(d, Done()), "") << c.plan;
  }
}

TEST_F(RoadFaultsTest, ADamagedModelTableFailsTheRoadAndTheRunAfterItsRepairFinishesIt) {
  const fs::path d = Fresh("model");
  WriteFile(d / "TZ_CMDL.DBF", "not a table at all, but long enough to be read as one");
  const RunResult r = Menu(d);
  ASSERT_TRUE(r.exited(1)) << r.Describe();
  EXPECT_THAT(r.err, HasSubstr("TZ_CMDL.DBF"));
  EXPECT_TRUE(fs::exists(d / "TZREORG.JNL"));
  EXPECT_EQ(Records(d / "CONTRAT.DBF"), Records(Root() / "done" / "CONTRAT.DBF"));
  fs::copy_file(Base() / "TZ_CMDL.DBF", d / "TZ_CMDL.DBF", fs::copy_options::overwrite_existing);
  EXPECT_EQ(CheckRerun(d, Done()), "");
}

TEST_F(RoadFaultsTest, AWrongHeaderLengthIsADamagedTableAndNothingIsReplaced) {
  for (int change : {+1, -32}) {
    const fs::path d = Fresh("header");
    std::string bytes = ReadFile(d / "CONTRAT.DBF");
    const int length = (static_cast<uint8_t>(bytes[8]) | static_cast<uint8_t>(bytes[9]) << 8) + change;
    bytes[8] = static_cast<char>(length & 0xFF);
    bytes[9] = static_cast<char>(length >> 8);
    WriteFile(d / "CONTRAT.DBF", bytes);
    const RunResult r = Menu(d);
    ASSERT_TRUE(r.exited(1)) << change << ": " << r.Describe();
    EXPECT_THAT(r.err, HasSubstr("Table CONTRAT.DBF is damaged: the header length"));
    EXPECT_EQ(ReadFile(d / "CONTRAT.DBF"), bytes);
    EXPECT_EQ(ReadFile(d / "DBBANC.DBF"), ReadFile(Base() / "DBBANC.DBF"));
    EXPECT_TRUE(fs::exists(d / "REORGPGM.GEN"));
  }
}

TEST_F(RoadFaultsTest, AMissingIndexOfAnOldTableEndsTheRoadNamingIt) {
  const fs::path d = Fresh("index");
  fs::remove(d / "CONTRAT.CDX");
  const RunResult r = Menu(d, "", 30);
  ASSERT_TRUE(r.exited(1)) << r.Describe();
  EXPECT_THAT(r.err, HasSubstr("Error 1707: Structural index file 'CONTRAT.CDX'"));
  EXPECT_THAT(r.out, EndsWith("Reorganizacion no completada\n"));
  EXPECT_EQ(ReadFile(d / "CONTRAT.DBF"), ReadFile(Base() / "CONTRAT.DBF"));
  EXPECT_EQ(ReadFile(d / "DBBANC.DBF"), ReadFile(Base() / "DBBANC.DBF"));
  EXPECT_TRUE(fs::exists(d / "REORGPGM.GEN"));
}

// No permission, or a read-only file system: reported once, the road ends.
TEST_F(RoadFaultsTest, RefusedAccessEndsTheRoadInsteadOfWaitingForEver) {
  for (const char* plan : {"open@CONTRAT.DBF 1+ EACCES", "open@CONTRAT.DBF 1+ EPERM",
                           "open@TZA0474.DBF* 1+ EROFS", "open@REORGPGM.exp* 1+ EROFS"}) {
    const fs::path d = Fresh("denied");
    const RunResult r = Menu(d, plan, 30);
    ASSERT_TRUE(r.exited(1)) << plan << ": " << r.Describe();
    EXPECT_THAT(r.err, HasSubstr("Error 3000: ")) << plan;
    EXPECT_THAT(r.out, EndsWith("no completada\n")) << plan;
    EXPECT_EQ(ReadFile(d / "CONTRAT.DBF"), ReadFile(Base() / "CONTRAT.DBF")) << plan;
  }
  if (::geteuid() != 0) {  // permissions bind every user but root
    const fs::path d = Fresh("readonly");
    fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec);
    const RunResult r = Menu(d, "", 30);
    fs::permissions(d, fs::perms::owner_all);
    EXPECT_TRUE(r.exited(1)) << r.Describe();
  }
}

TEST_F(RoadFaultsTest, AnEmptyReorganizationFileIsCopiedAsAnEmptyFile) {
  const fs::path d = Fresh("empty");
  WriteFile(d / "REORGPGM.GEN", "");
  const RunResult r = Menu(d);
  ASSERT_TRUE(r.exited(0)) << r.Describe();
  EXPECT_TRUE(fs::exists(d / "REORGPGM.exp"));
  EXPECT_EQ(ReadFile(d / "REORGPGM.exp"), "");
}

TEST_F(RoadFaultsTest, TheAsideFilesOfRunsThatAreOverAreRemoved) {
  const fs::path d = Fresh("leftovers");
  const std::vector<std::string> leftovers = {"CONTRAT.DBF.~999999999", "TZA0474.DBF.~999999998",
                                              "CONTRAT.CDX.tmp", "REORGTBL.exp.tmp~"};
  for (const std::string& f : leftovers) WriteFile(d / f, "left by a killed run");
  WriteFile(d / "NOTAS.TMP", "the application's");
  const RunResult r = Menu(d);
  ASSERT_TRUE(r.exited(0)) << r.Describe();
  for (const std::string& f : leftovers) EXPECT_FALSE(fs::exists(d / f)) << f;
  EXPECT_TRUE(fs::exists(d / "NOTAS.TMP"));
  fs::remove(d / "NOTAS.TMP");
  EXPECT_EQ(Differences(Contents(d), Done()), "");
}

}  // namespace
}  // namespace road_testing
