#include "reorg/creation_drivers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/runtime/runtime.h"
#include "recording_programs.h"
#include "reorg/index_drivers.h"
#include "reorg/program_numbers.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"

namespace reorg {
namespace {

using runtime::Value;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// The order of the members matters, because C++ initialises them as declared: programs takes
// calls, and ctx takes rt, programs and functions, so each must come after what it is given.
class DriversTest : public ::testing::Test {
 protected:
  DriversTest() : rt("/nonexistent"), programs(calls), ctx{rt, programs.tables(), functions} {
    rt.dispatcher().SetReporter(&reporter);
    RegisterCreationDrivers(rt);
    RegisterIndexDrivers(ctx);
    // These helpers belong to no number list, so they are registered for every test. The numbered
    // programs are not: a test that forgets them gets kProcedureNotFound from the driver.
    for (const char* name : {"tz_msgw", "tzlock", "tzauxwin"}) Program(name);
  }
  void Program(const std::string& name) { programs.Register(rt.registry(), name); }
  runtime::CallResult Run(std::string_view name, std::vector<Value> args = {}) {
    runtime::CallResult r = rt.registry().Run(name, args);
    programs.Settle();
    return r;
  }

  runtime::Runtime rt;
  testsupport::RecordingReporter reporter;
  std::vector<std::string> calls;
  RecordingPrograms programs;
  xbase::KeyFunctions functions;
  Context ctx;
};

TEST_F(DriversTest, CreatedbDoesNothing) {
  EXPECT_TRUE(Run("createdb").ok());
  EXPECT_TRUE(calls.empty());
}

TEST_F(DriversTest, CreateLocksThenRunsEveryCreateProgramAscending) {
  // Registered out of order; 476 is not in the catalogue's list.
  std::vector<std::string> expected = {"tz_msgw 1. Bloqueando el uso de tablas a reorganizar.",
                                       "tzlock"};
  // Takes the ascending order from the list itself, after the two lines that come before any
  // numbered program.
  for (int n : CreateProgramNumbers()) expected.push_back(ProgramName("tzt", n));
  // Walks the expected lines backwards to register in descending order, so a driver that followed
  // registration order would fail. Stopping two short of rend leaves out the tz_msgw line and
  // tzlock, which the fixture has already registered.
  for (auto it = expected.rbegin(); it != expected.rend() - 2; ++it) Program(*it);
  Program("tzt0476");
  ASSERT_TRUE(Run("create").ok());
  EXPECT_THAT(calls, ElementsAreArray(expected));
}

TEST_F(DriversTest, ANumberWithoutACreateProgramIsAnErrorThatEndsCreate) {
  for (int n : CreateProgramNumbers()) {
    // Only 165 is left out, so create gets through the numbers below it and stops there: the last
    // line logged is tzt0164, and a single error is reported.
    if (n != 165) Program(ProgramName("tzt", n));
  }
  const runtime::CallResult r = Run("create");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error.number, runtime::err::kProcedureNotFound);
  EXPECT_THAT(r.error.message, HasSubstr("TZT0165"));
  EXPECT_EQ(calls.back(), "tzt0164");
  EXPECT_EQ(reporter.errors.size(), 1u);
}

TEST_F(DriversTest, CreateIgnoresTheLockStatus) {
  // Replaces the fixture's tzlock with one that also sets tz_reorg_status to 1. Create must go on
  // regardless, up to its last program, tzt0391.
  programs.Register(rt.registry(), "tzlock",
                    [this](runtime::Args) { rt.values().Set("tz_reorg_status", Value::Num(1)); });
  for (int n : CreateProgramNumbers()) Program(ProgramName("tzt", n));
  ASSERT_TRUE(Run("create").ok());
  EXPECT_EQ(calls.back(), "tzt0391");
}

// What chkindx runs: every index number's program, in ascending order.
std::vector<std::string> IndexCalls(const std::string& flag) {
  // Gives the log lines for one value of the flag, such as "tzi0001 true" in check mode or
  // "tzi0001 false" for a rebuild.
  std::vector<std::string> c;
  for (int n : IndexProgramNumbers()) c.push_back(ProgramName("tzi", n) + " " + flag);
  return c;
}

TEST_F(DriversTest, ChkindxPassesTheFlagToEveryIndexProgramInOrder) {
  // Registered in descending order; tzi0010 is on no list.
  const std::vector<int>& numbers = IndexProgramNumbers();
  for (auto n = numbers.rbegin(); n != numbers.rend(); ++n) Program(ProgramName("tzi", *n));
  Program("tzi0010");
  ASSERT_TRUE(Run("chkindx", {Value::Logical(true)}).ok());
  // The driver's own steps frame the programs: overwrite confirmation is turned off and the tables
  // are closed first, then closed again after the last program.
  std::vector<std::string> expected = {"safety off", "close all"};
  for (const std::string& c : IndexCalls("true")) expected.push_back(c);
  expected.push_back("close all");
  EXPECT_EQ(calls, expected);
}

TEST_F(DriversTest, ChkindxWithoutFlagRebuilds) {
  for (int n : IndexProgramNumbers()) Program(ProgramName("tzi", n));
  ASSERT_TRUE(Run("chkindx").ok());
  // The three extra lines are "safety off" and "close all" in front and "close all" at the end.
  // The first program is therefore at index 2 and the last at size - 2.
  ASSERT_EQ(calls.size(), IndexProgramNumbers().size() + 3);
  EXPECT_EQ(calls[2], "tzi0001 false");
  EXPECT_EQ(calls[calls.size() - 2], "tzi0479 false");
}

TEST_F(DriversTest, IndicesWrapsTheRebuildInTheWaitWindow) {
  for (int n : IndexProgramNumbers()) Program(ProgramName("tzi", n));
  ASSERT_TRUE(Run("indices").ok());
  // Stops the test before the iterator arithmetic below could step outside a log that is too
  // short.
  ASSERT_GE(calls.size(), 4u);
  EXPECT_THAT(std::vector<std::string>(calls.begin(), calls.begin() + 3),
              ElementsAre("tzauxwin SET", "safety off", "close all"));
  EXPECT_THAT(std::vector<std::string>(calls.end() - 2, calls.end()),
              ElementsAre("close all", "tzauxwin RESET"));
}

TEST_F(DriversTest, ChkindxFirstRemovesTheAsideFilesOfRunsThatAreOver) {
  testsupport::TempDir temp;
  rt.files().set_dir(temp.path());
  // The number after ".~" is a process id. The parent and this process are both running, so their
  // files must stay, while 999999999 and 999999998 lie above the highest id Linux hands out
  // (4194304) and stand for runs that are over. NOTAS.TMP has no such suffix and must stay too.
  const std::string live = "ACREED.dbf.~" + std::to_string(::getppid());
  const std::string own = "DEPART.CDX.~" + std::to_string(::getpid());
  for (const std::string& f : {std::string("MEDIDA.dbf.~999999999"), std::string("LICENC.CDX.~999999998"),
                               live, own, std::string("NOTAS.TMP")}) {
    temp.Write(f, "x");
  }
  for (int n : IndexProgramNumbers()) Program(ProgramName("tzi", n));
  std::vector<std::string> at_first_program;
  // Takes the place of the first index program to list the folder at that moment, which proves the
  // removal comes before any index work and not merely before the driver returns.
  rt.registry().Register("", "tzi0001", [&](runtime::Args) {
    at_first_program = testsupport::FileNames(temp.path());
    return Value();
  });
  ASSERT_TRUE(Run("indices").ok());
  std::vector<std::string> kept = {live, own, "NOTAS.TMP"};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(at_first_program, kept);
  EXPECT_EQ(testsupport::FileNames(temp.path()), kept);
}

TEST_F(DriversTest, FailingIndexProgramEndsTheDriver) {
  for (int n : IndexProgramNumbers()) Program(ProgramName("tzi", n));
  // The error is raised in the middle of the list: 308 has run once, 310 never runs, and neither
  // the closing "close all" nor "tzauxwin RESET" follows.
  programs.Register(rt.registry(), "tzi0309", [this](runtime::Args) {
    rt.dispatcher().Raise(
        runtime::MakeError(runtime::err::kFileDoesNotExist, "File 'KSESION.dbf' does not exist."));
  });
  const runtime::CallResult r = Run("indices");
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.error.number, runtime::err::kFileDoesNotExist);
  EXPECT_EQ(calls.back(), "tzi0309 false");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "tzi0308 false"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "tzi0310 false"), 0);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "tzauxwin RESET"), 0);
}

TEST_F(DriversTest, AnIndexNumberWithoutAProgramIsAnError) {
  for (int n : IndexProgramNumbers()) {
    // With 23 left out, the log ends at tzi0022, and the error names the program in upper case.
    if (n != 23) Program(ProgramName("tzi", n));
  }
  const runtime::CallResult r = Run("chkindx");
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.error.number, runtime::err::kProcedureNotFound);
  EXPECT_NE(r.error.message.find("TZI0023"), std::string::npos) << r.error.message;
  EXPECT_EQ(calls.back(), "tzi0022 false");
}

}  // namespace
}  // namespace reorg
