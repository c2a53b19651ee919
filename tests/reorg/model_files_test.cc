/*
 * Runs the registered program tz_cmdl against a temporary directory and checks what it leaves on
 * disk. The fixture builds a small TZ_CMDL table, closes it, and calls the program through the
 * runtime's registry with two model numbers. The table should then hold just those two records,
 * with a text copy in CPYMDL.DAT and copies of the main program files that exist. Later tests
 * remove the table, damage it or make the file system fail, and check that the old contents
 * survive.
 */
#include "reorg/model_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "support/fault_file_system.h"
#include "platform/runtime/file_system.h"
#include "platform/runtime/runtime.h"
#include "platform/xbase/environment.h"
#include "support/temp_dir.h"
#include "support/recording_reporter.h"

namespace reorg {
namespace {

using runtime::Value;
using testsupport::TempDir;
using testsupport::Snapshot;

class ModelFilesTest : public ::testing::Test {
 protected:
  // The members are built in the order of their declaration: the runtime needs the directory's
  // path and the environment needs the runtime's files, so dir, rt and env must stay in that
  // order.
  ModelFilesTest() : rt(dir.path()), env(xbase::Environment::Main(rt.files())) {
    rt.dispatcher().SetReporter(&reporter);
    RegisterModelFiles(rt, *env);
  }

  // TZ_CMDL with a few of the application's fields and `records` records.
  void MakeModelTable(int records) {
    const std::vector<xbase::FieldSpec> fields = {
        {"MODEL_NUM", 'N', 3, 0}, {"MODEL_DES", 'C', 10, 0}, {"MODEL_FCH", 'D', 8, 0}};
    ASSERT_TRUE(env->Create("TZ_CMDL", fields).ok());
    xbase::WorkArea& a = env->current();
    for (int i = 0; i < records; ++i) {
      ASSERT_TRUE(a.AppendBlank().ok());
      // The old numbers start at 100, so none can be mistaken for the small numbers the runs
      // write.
      ASSERT_TRUE(a.Replace("MODEL_NUM", Value::Num(100 + i)).ok());
      ASSERT_TRUE(a.Replace("MODEL_DES", Value::Text("old " + std::to_string(i))).ok());
    }
    // The table is closed so that the program under test opens it by itself, from what is on disk.
    ASSERT_TRUE(env->CloseAll().ok());
  }
  runtime::CallResult Run(double model = 1, double work = 2) {
    const Value args[] = {Value::Num(model), Value::Num(work)};
    return rt.registry().Run("tz_cmdl", args);
  }
  // Besides collecting the numbers, this checks that each description is blank, so no text of an
  // old record has been carried over.
  std::vector<double> ModelNumbers() {
    std::vector<double> out;
    EXPECT_TRUE(env->Use("TZ_CMDL").ok());
    xbase::WorkArea& a = env->current();
    EXPECT_TRUE(a.GoTop().ok());
    while (!a.eof()) {
      out.push_back(a.Get("model_num").value().number());
      EXPECT_EQ(a.Get("MODEL_DES").value().text(), std::string(10, ' '));
      EXPECT_TRUE(a.Skip().ok());
    }
    // The table must not stay open, since a test may run the program again or compare the
    // directory afterwards.
    EXPECT_TRUE(env->CloseAll().ok());
    return out;
  }

  TempDir dir;
  runtime::Runtime rt;
  testsupport::RecordingReporter reporter;
  std::unique_ptr<xbase::Environment> env;
};

TEST_F(ModelFilesTest, TenRecordsBecomeTheTwoModelNumbers) {
  MakeModelTable(10);
  ASSERT_TRUE(Run(1, 2).ok());
  EXPECT_EQ(ModelNumbers(), (std::vector<double>{1, 2}));
  // Each field at its stored width, no separators, CR LF after each record.
  const std::string blanks(10 + 8, ' ');
  // The number is right-aligned in 3 columns; the 10 of the description and the 8 of the empty
  // date follow as blanks.
  EXPECT_EQ(dir.Read("CPYMDL.DAT"), "  1" + blanks + "\r\n" + "  2" + blanks + "\r\n");
  // The program has to close the table it worked on.
  EXPECT_FALSE(env->Used("TZ_CMDL"));
  // An independent reader sees the same two records.
  const std::string cmd = "/usr/bin/python3 -c \"import dbf, sys; t = dbf.Table(sys.argv[1]); "
                          "t.open(); print([r.model_num for r in t], len(t)); t.close()\" '" +
                          (dir.path() / "TZ_CMDL.DBF").string() + "' > '" +
                          (dir.path() / "py.txt").string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(dir.Read("py.txt"), "[1, 2] 2\n");
}

TEST_F(ModelFilesTest, ModelNumbersComeFromTheArguments) {
  // A table with no records still ends up with two, so the records are made by the run and not
  // merely overwritten.
  MakeModelTable(0);
  dir.Write("cpymdl.dat", "an old copy that is longer than the new one\r\n");
  ASSERT_TRUE(Run(7, 12).ok());
  EXPECT_EQ(ModelNumbers(), (std::vector<double>{7, 12}));
  // The old file is replaced, in its own letter case.
  EXPECT_EQ(dir.Read("cpymdl.dat").substr(0, 6), "  7   ");
  EXPECT_EQ(dir.Read("cpymdl.dat").size(), 2u * (3 + 18 + 2));
  // An upper-case name here would mean that a second file had been made beside the old one.
  EXPECT_EQ(Snapshot(dir.path()).count("CPYMDL.DAT"), 0u);
}

TEST_F(ModelFilesTest, MainProgramCopiesOnlyOfWhatIsThere) {
  // The model table has to exist even though this test is about the program copies, because
  // without it the run writes nothing.
  MakeModelTable(1);
  dir.Write("MENU.PRG", "* main program\r\n");
  dir.Write("rmenu.prg", "an older copy");
  ASSERT_TRUE(Run().ok());
  EXPECT_EQ(dir.Read("rmenu.prg"), "* main program\r\n");
  EXPECT_FALSE(dir.Has("rmenu.exe"));
  EXPECT_FALSE(dir.Has("RMENU.EXE"));

  // The length is given because the bytes contain a NUL, at which a plain literal would end after
  // "MZ".
  dir.Write("menu.exe", std::string("MZ\0\x01", 4));
  ASSERT_TRUE(Run().ok());
  EXPECT_EQ(dir.Read("rmenu.exe"), std::string("MZ\0\x01", 4));
}

TEST_F(ModelFilesTest, WithoutTheModelTableNothingIsWritten) {
  dir.Write("menu.prg", "p");
  dir.Write("menu.exe", "e");
  // Both program files are present, so a copy made in spite of the missing table would show up as
  // a difference. The run still reports success.
  const auto before = Snapshot(dir.path());
  ASSERT_TRUE(Run().ok());
  EXPECT_EQ(Snapshot(dir.path()), before);
}

// The new TZ_CMDL is written aside and renamed over the old one: a step
// that fails anywhere in it leaves the old records (a crash, likewise).
TEST_F(ModelFilesTest, AFailedStepLeavesTheOldModelTable) {
  MakeModelTable(3);
  const std::string old = dir.Read("TZ_CMDL.DBF");
  // The three plans stop the replacement at its write, its sync and its rename.
  for (const char* plan : {"write@TZ_CMDL.DBF* 3+ ENOSPC", "sync@TZ_CMDL.DBF* 1+ EIO",
                           "rename@TZ_CMDL.DBF* 1+ EIO"}) {
    testing_support::FaultFileSystem faults(*testing_support::ParseFaultPlan(plan));
    runtime::SetFileSystem(&faults);
    EXPECT_FALSE(Run().ok()) << plan;
    EXPECT_EQ(dir.Read("TZ_CMDL.DBF"), old) << plan;
    env.reset();  // the run ends with the disk still failing
    // The fault layer is local to this pass of the loop, so the global pointer to it must be
    // cleared before the pass ends.
    runtime::SetFileSystem(nullptr);
    EXPECT_EQ(dir.Read("TZ_CMDL.DBF"), old) << plan;
    // The program was registered with the environment that has just been destroyed, so it needs a
    // new one and a new registration before the next run.
    env = xbase::Environment::Main(rt.files());
    RegisterModelFiles(rt, *env);
  }
  EXPECT_EQ(Snapshot(dir.path()).size(), 2u);  // TZ_CMDL.DBF and CPYMDL.DAT, no aside file
  // With the disk working again, the same directory takes a normal run, so the failures left
  // nothing that blocks it.
  ASSERT_TRUE(Run().ok());
  EXPECT_EQ(ModelNumbers(), (std::vector<double>{1, 2}));
}

TEST_F(ModelFilesTest, DamagedModelTableFailsAndWritesNoModelCopy) {
  dir.Write("TZ_CMDL.DBF", "not a table");
  const runtime::CallResult r = Run();
  EXPECT_FALSE(r.ok());
  EXPECT_FALSE(dir.Has("CPYMDL.DAT"));
  EXPECT_EQ(dir.Read("TZ_CMDL.DBF"), "not a table");
  // The failure reaches the reporter exactly once.
  EXPECT_EQ(reporter.errors.size(), 1u);
}

}  // namespace
}  // namespace reorg
