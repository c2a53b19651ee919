/*
 * Checks which steps the road calls, in what order, and what it leaves in the directory, with
 * recording programs in place of the real steps. Each test writes the files that a reorganization
 * or creation looks for, makes a window state from a language and a type, and executes the road.
 * The steps add their names to `calls`, their text goes through tz_msgw to the view, and the state
 * and the directory show how the run ended. The fixture's flags and later registrations make a
 * chosen step fail, so that a test can see what is kept for the next run.
 */
#include "reorg/reorg_road.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "missing_cases.h"
#include "platform/runtime/file_lock.h"
#include "platform/runtime/runtime.h"
#include "recording_programs.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"

namespace reorg {
namespace {

using runtime::Value;
using ::testing::ElementsAre;
using testsupport::TempDir;
using testsupport::Snapshot;

// Keeps lines and statuses apart, so a test can check each sequence whole without knowing how the
// two interleave.
class RecordingView : public ReorgView {
 public:
  void AddLine(const std::string& text) override { lines.push_back(text); }
  // Keeps the text as it is at the time of the call; the state goes on changing afterwards.
  void Show(const ReorgWindowState& s) override { statuses.push_back(s.status_text()); }
  std::vector<std::string> lines;
  std::vector<std::string> statuses;
};

// The declaration order of the members matters: rt needs dir's path, programs writes to calls, and
// tables refers to an object that programs hands out.
class ReorgRoadTest : public ::testing::Test {
 protected:
  ReorgRoadTest() : rt(dir.path()), programs(calls), tables(programs.tables()) {
    rt.dispatcher().SetReporter(&reporter);
    // reorgtbl changes this value to report a lock that was not got; 0 lets the road go on.
    rt.values().Set("tz_reorg_status", Value::Num(0));
    // These two come back as the arguments of the last step, recorded as "tz_cmdl 1 2".
    rt.values().Set("tz_mdlnum", Value::Num(1));
    rt.values().Set("tz_mdlwrk", Value::Num(2));
    runtime::Registry& r = rt.registry();
    r.Register("", "tz_msgw", [this](runtime::Args a) {
      view.AddLine(a[0].text());
      return Value();
    });
    for (const char* step : {"tz_rpgm2", "reorgrnm", "createdb", "create", "indices"}) {
      Record(step);
    }
    // The body reads lock_status when the step runs, not here, so a test can still set it after
    // the fixture is made.
    programs.Register(r, "reorgtbl", [this](runtime::Args) {
      Message("1. Bloqueando el uso de tablas a reorganizar.");
      if (lock_status != 0) rt.values().Set("tz_reorg_status", Value::Num(lock_status));
      Message("Creando la tabla TZA0474 (Local).");
    });
    // With fail_reindex set, the error is raised before either line is sent, so the view gets
    // nothing from this step.
    programs.Register(r, "reindex", [this](runtime::Args) {
      if (fail_reindex) {
        rt.dispatcher().Raise(runtime::MakeError(runtime::err::kFileDoesNotExist,
                                                 "File 'CONTRAT.dbf' does not exist."));
      }
      Message("Creando el \xC3\xAD" "ndice CONTSC ...");
      Message("");
    });
    Record("tz_cmdl");
  }

  void Record(const std::string& name) { programs.Register(rt.registry(), name); }
  // Goes through the registry as a program's own call would, so the text reaches the view by way
  // of tz_msgw.
  void Message(const std::string& text) {
    const Value v = Value::Text(text);
    rt.registry().Call("tz_msgw", runtime::Args(&v, 1));
  }
  // The least a reorganization with both copies needs. The names are in mixed case because the
  // road finds them in any case.
  void ReorgFiles() {
    dir.Write("REORGPGM.GEN", "programs\r\n");
    dir.Write("reorgtbl.prg", "tables\r\n");
    dir.Write("tz_att.dbf", "att");
  }

  TempDir dir;
  runtime::Runtime rt;
  testsupport::RecordingReporter reporter;
  std::vector<std::string> calls;
  RecordingPrograms programs;
  xbase::Environment& tables;
  RecordingView view;
  int lock_status = 0;
  bool fail_reindex = false;
};

// The whole way through: five steps, the two copies, then the removal of the files copied. The
// deleting line comes from the road itself, as no step here sends it.
TEST_F(ReorgRoadTest, ReorganizationRunsItsStepsInOrder) {
  ReorgFiles();
  ReorgWindowState state("spa", "REO");
  ReorgRoad road(rt, tables, state, view);
  road.Execute();
  EXPECT_THAT(calls, ElementsAre("reorgtbl", "tz_rpgm2", "reorgrnm", "reindex", "tz_cmdl 1 2"));
  EXPECT_THAT(view.lines,
              ElementsAre("1. Bloqueando el uso de tablas a reorganizar.",
                          "Creando la tabla TZA0474 (Local).", "Creando el \xC3\xAD" "ndice CONTSC ...",
                          "", "Eliminando las especificaciones de reorganizacion"));
  EXPECT_THAT(view.statuses, ElementsAre("Reorganizacion en proceso ...", "Reorganizacion completa"));
  EXPECT_EQ(state.state(), WindowState::kDone);
  // The caption turns to Exit when the road is done; after a failure it stays Cancel.
  EXPECT_EQ(state.cancel_caption(), "Exit");
  // Copies stay; the reorganization files are gone.
  EXPECT_EQ(dir.Read("REORGTBL.exp"), "tables\r\n");
  EXPECT_EQ(dir.Read("REORGPGM.exp"), "programs\r\n");
  EXPECT_FALSE(dir.Has("REORGPGM.GEN"));
  EXPECT_FALSE(dir.Has("reorgtbl.prg"));
  EXPECT_TRUE(dir.Has("tz_att.dbf"));
}

// Only the programs file and tz_att are there, which is enough for the road to finish. The missing
// tables file costs its copy and nothing else.
TEST_F(ReorgRoadTest, WithoutTheTablesFileNoCopyIsMade) {
  dir.Write("reorgpgm.gen", "p");
  dir.Write("TZ_ATT.DBF", "a");
  dir.Write("REORGPGM.EXP", "old copy");
  ReorgWindowState state("eng", "REO");
  ReorgRoad(rt, tables, state, view).Execute();
  EXPECT_EQ(state.state(), WindowState::kDone);
  EXPECT_FALSE(dir.Has("REORGTBL.exp"));
  // An existing copy is replaced, in its own letter case.
  EXPECT_EQ(dir.Read("REORGPGM.EXP"), "p");
  EXPECT_FALSE(dir.Has("REORGPGM.exp"));
  EXPECT_EQ(view.lines.back(), "Deleting reorganization specifications");
}

// One test for each entry of MissingCases(), which gives the files present, the language, the
// type, and the line and status expected.
class MissingFiles : public ReorgRoadTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingFiles, ListTheLineShowTheFailTextAndTouchNothing) {
  const MissingCase& c = GetParam();
  // The content is x and the file's own name, so the snapshots would also show two files
  // exchanged.
  for (const std::string& f : c.files) dir.Write(f, "x" + f);
  const auto before = Snapshot(dir.path());
  ReorgWindowState state(c.language, c.type);
  ReorgRoad(rt, tables, state, view).Execute();
  EXPECT_THAT(view.lines, ElementsAre(c.line));
  EXPECT_THAT(view.statuses, ElementsAre(c.status));
  // The check for missing files comes before the first step, so not one program has been called.
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(state.state(), WindowState::kFailed);
  EXPECT_FALSE(state.execute_enabled());
  EXPECT_TRUE(state.cancel_enabled());
  EXPECT_EQ(state.cancel_caption(), "Cancel");
  // The one file made: the lock by which the road holds the directory.
  auto after = Snapshot(dir.path());
  // erase returns how many entries went: 1 proves that the lock file was made, and without it the
  // two snapshots must be equal.
  EXPECT_EQ(after.erase(std::string(kReorgLock)), 1u);
  EXPECT_EQ(after, before);
}

// The index gives names such as Case0: unique, and made of the letters and digits that a test name
// may have.
INSTANTIATE_TEST_SUITE_P(Cases, MissingFiles, ::testing::ValuesIn(MissingCases()),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// reorgtbl itself succeeds here; it is the value 3 left in tz_reorg_status that ends the road
// before tz_rpgm2.
TEST_F(ReorgRoadTest, LockStatusNotZeroStopsAfterTheFirstStep) {
  ReorgFiles();
  lock_status = 3;
  ReorgWindowState state("spa", "REO");
  ReorgRoad(rt, tables, state, view).Execute();
  EXPECT_THAT(calls, ElementsAre("reorgtbl"));
  EXPECT_THAT(view.statuses,
              ElementsAre("Reorganizacion en proceso ...", "Reorganizacion no completada"));
  EXPECT_EQ(state.state(), WindowState::kFailed);
  EXPECT_EQ(state.cancel_caption(), "Cancel");
  // Copies made, the reorganization files kept.
  EXPECT_TRUE(dir.Has("REORGPGM.exp"));
  EXPECT_TRUE(dir.Has("REORGPGM.GEN"));
  EXPECT_TRUE(dir.Has("reorgtbl.prg"));
}

// The failure comes after reorgrnm, so the renames have been asked for already. The specifications
// must still be there, since they are erased only after reindex succeeds.
TEST_F(ReorgRoadTest, FailedStepStopsTheRoadWithoutTheSuccessText) {
  ReorgFiles();
  fail_reindex = true;
  ReorgWindowState state("spa", "REO");
  ReorgRoad(rt, tables, state, view).Execute();
  EXPECT_THAT(calls, ElementsAre("reorgtbl", "tz_rpgm2", "reorgrnm", "reindex"));
  EXPECT_THAT(view.statuses,
              ElementsAre("Reorganizacion en proceso ...", "Reorganizacion no completada"));
  EXPECT_THAT(reporter.Messages(), ElementsAre("File 'CONTRAT.dbf' does not exist."));
  EXPECT_TRUE(dir.Has("REORGPGM.GEN"));
  // The line about deleting is sent after reindex, so it must not be the last one here.
  EXPECT_NE(view.lines.back(), "Eliminando las especificaciones de reorganizacion");
}

TEST_F(ReorgRoadTest, StepThatIsNotThereFailsTheRoad) {
  ReorgFiles();
  // The name now belongs to module mod, which this test never loads. The road fails at the step,
  // and the recorded tz_rpgm2 is not called in its place.
  rt.registry().Register("mod", "tz_rpgm2", [](runtime::Args) { return Value(); });
  ReorgWindowState state("spa", "REO");
  ReorgRoad(rt, tables, state, view).Execute();
  EXPECT_THAT(calls, ElementsAre("reorgtbl"));
  EXPECT_EQ(state.state(), WindowState::kFailed);
}

// The last step counts as much as the others: its error fails the whole road, although the tables
// are already renamed and indexed.
TEST_F(ReorgRoadTest, FailedModelFilesStepIsAFailure) {
  ReorgFiles();
  rt.registry().Register("", "tz_cmdl", [this](runtime::Args) -> Value {
    rt.dispatcher().Raise(runtime::MakeError(runtime::err::kTableCorrupt, "bad TZ_CMDL"));
  });
  ReorgWindowState state("spa", "REO");
  ReorgRoad(rt, tables, state, view).Execute();
  EXPECT_EQ(state.state(), WindowState::kFailed);
  EXPECT_EQ(view.statuses.back(), "Reorganizacion no completada");
}

TEST_F(ReorgRoadTest, CreationRunsItsStepsAndErasesTheSpecifications) {
  dir.Write("CREATE.PRG", "c");
  dir.Write("TZ_ATT.DBF", "a");
  dir.Write("reorgtbl.gen", "t");
  dir.Write("REORGPGM.GEN", "p");
  ReorgWindowState state("ita", "CRE");
  ReorgRoad(rt, tables, state, view).Execute();
  // "close all" is the table environment's entry, not a program's: the tables are closed between
  // create and indices.
  EXPECT_THAT(calls, ElementsAre("createdb", "create", "close all", "indices", "tz_cmdl 1 2"));
  EXPECT_THAT(view.statuses,
              ElementsAre("Creazione della Base Dati in esecuzione ...", "Creazione ultimata"));
  EXPECT_FALSE(dir.Has("reorgtbl.gen"));
  EXPECT_FALSE(dir.Has("REORGPGM.GEN"));
  EXPECT_TRUE(dir.Has("CREATE.PRG"));
  EXPECT_EQ(state.cancel_caption(), "Exit");
}

// The status is 5 before the start. A reorganization would stop on it after its first step; a
// creation goes on to the end.
TEST_F(ReorgRoadTest, CreationDoesNotLookAtTheLockStatus) {
  dir.Write("CREATE.PRG", "c");
  dir.Write("TZ_ATT.DBF", "a");
  dir.Write("REORGPGM.GEN", "p");
  rt.values().Set("tz_reorg_status", Value::Num(5));
  ReorgWindowState state("spa", "NOGUI_CRE");
  ReorgRoad(rt, tables, state, view).Execute();
  EXPECT_EQ(state.state(), WindowState::kDone);
  // Without REORGTBL.GEN the programs file stays.
  EXPECT_TRUE(dir.Has("REORGPGM.GEN"));
}

TEST_F(ReorgRoadTest, AWindowRunsItsRoadOnce) {
  ReorgFiles();
  ReorgWindowState state("spa", "REO");
  ReorgRoad road(rt, tables, state, view);
  road.Execute();
  // Puts back the files that the first run erased, so a second run could not stop merely for want
  // of them.
  ReorgFiles();
  road.Execute();
  road.ExecReorg();
  // Five is the count of one full run, from reorgtbl to tz_cmdl; neither the second Execute nor
  // ExecReorg added to it.
  EXPECT_EQ(calls.size(), 5u);
}

// An unknown type is not a failure: the state stays ready and no status is shown, even with all
// the files in place.
TEST_F(ReorgRoadTest, TypeWithoutRoadDoesNothing) {
  ReorgFiles();
  ReorgWindowState state("spa", "OTHER");
  ReorgRoad(rt, tables, state, view).Execute();
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(view.statuses.empty());
  EXPECT_EQ(state.state(), WindowState::kReady);
}

// With a journal the road skips reorgtbl and tz_rpgm2, which would make the temporary tables
// afresh. It takes the lock through tzlock and goes on at reorgrnm.
TEST_F(ReorgRoadTest, AnUnfinishedRoadCarriesOnFromItsRenames) {
  // A run that ended after its conversions: the journal is there, and the
  // reorganization files may be gone already.
  Record("tzlock");
  // Each line is one rename: the temporary file, a blank, then the name it is to get.
  dir.Write("TZREORG.JNL", "TZA0474.dbf CONTRAT.dbf\nTZA0165.dbf DBBANC.dbf\n");
  dir.Write("tz_att.dbf", "att");
  dir.Write("REORGPGM.exp", "the copy");
  ReorgWindowState state("spa", "NOGUI_REO");
  ReorgRoad(rt, tables, state, view).Execute();
  EXPECT_THAT(calls, ElementsAre("tzlock", "reorgrnm", "reindex", "tz_cmdl 1 2"));
  // The first line is the road's own this time, since reorgtbl, which sends it in a full run, is
  // not called.
  EXPECT_THAT(view.lines,
              ElementsAre("1. Bloqueando el uso de tablas a reorganizar.",
                          "Creando el \xC3\xAD" "ndice CONTSC ...", "",
                          "Eliminando las especificaciones de reorganizacion"));
  EXPECT_EQ(state.state(), WindowState::kDone);
  EXPECT_FALSE(dir.Has("TZREORG.JNL"));
  EXPECT_EQ(dir.Read("REORGPGM.exp"), "the copy");
}

TEST_F(ReorgRoadTest, TheJournalStaysUntilTheLastStepIsDone) {
  ReorgFiles();
  // Registered without recording, so tzlock does not appear in the calls compared below.
  rt.registry().Register("", "tzlock", [](runtime::Args) { return Value(); });
  dir.Write("TZREORG.JNL", "TZA0474.dbf CONTRAT.dbf\n");
  rt.registry().Register("", "tz_cmdl", [this](runtime::Args) -> Value {
    rt.dispatcher().Raise(runtime::MakeError(runtime::err::kTableCorrupt, "bad TZ_CMDL"));
  });
  ReorgWindowState failed("spa", "NOGUI_REO");
  ReorgRoad(rt, tables, failed, view).Execute();
  EXPECT_EQ(failed.state(), WindowState::kFailed);
  // At this point the specifications are gone and the journal alone tells the next run that work
  // is left. Were it removed before tz_cmdl, that run would find neither.
  EXPECT_FALSE(dir.Has("REORGPGM.GEN"));
  EXPECT_TRUE(dir.Has("TZREORG.JNL"));
  // Mended, the next run finishes it.
  Record("tz_cmdl");
  // Drops the first run's steps, so the list below is the second run's alone.
  calls.clear();
  ReorgWindowState next("spa", "NOGUI_REO");
  ReorgRoad(rt, tables, next, view).Execute();
  EXPECT_THAT(calls, ElementsAre("reorgrnm", "reindex", "tz_cmdl 1 2"));
  EXPECT_EQ(next.state(), WindowState::kDone);
  EXPECT_FALSE(dir.Has("TZREORG.JNL"));
}

// The held lock is reported to the error handler like a file in use, and each retry tries to take
// it again.
TEST_F(ReorgRoadTest, AnotherRunHoldingTheDirectoryIsWaitedForAsABusyFile) {
  ReorgFiles();
  // Held by pointer so that the handler can release it in the middle of the road.
  auto other = std::make_unique<runtime::FileLock>();
  ASSERT_FALSE(other->Acquire(dir.path() / "TZREORG.LCK", "held"));
  std::vector<runtime::Error> seen;
  rt.dispatcher().SetHandler([&](const runtime::Error& e) {
    seen.push_back(e);
    if (seen.size() == 2) other.reset();  // the other run ends
    // The first two errors are answered with a retry and the third attempt finds the lock free,
    // which gives the 2 errors expected. The limit of 5 ends the test if the lock is never got.
    return seen.size() < 5 ? runtime::HandlerAnswer::kRetry : runtime::HandlerAnswer::kQuit;
  });
  ReorgWindowState state("spa", "REO");
  ReorgRoad(rt, tables, state, view).Execute();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].number, runtime::err::kFileInUseByOther);
  EXPECT_NE(seen[0].message.find("TZREORG.LCK"), std::string::npos) << seen[0].message;
  EXPECT_EQ(state.state(), WindowState::kDone);
}

// The cleaning goes by more than the ending: notes.tmp stays while CONTRAT.CDX.tmp goes. It
// happens even in a run that then fails for want of its files.
TEST_F(ReorgRoadTest, LeftoversOfRunsThatAreOverGoFirst) {
  dir.Write("CONTRAT.CDX.tmp", "x");
  dir.Write("REORGPGM.exp.tmp~", "x");
  dir.Write("notes.tmp", "kept");
  ReorgWindowState state("spa", "REO");
  ReorgRoad(rt, tables, state, view).Execute();  // fails: no reorganization files
  EXPECT_FALSE(dir.Has("CONTRAT.CDX.tmp"));
  EXPECT_FALSE(dir.Has("REORGPGM.exp.tmp~"));
  EXPECT_TRUE(dir.Has("notes.tmp"));
}

// RunEnded is no failed step: the road must let the exception out to its caller and not turn it
// into a status.
TEST_F(ReorgRoadTest, RunEndedPassesThrough) {
  ReorgFiles();
  rt.registry().Register("", "tz_rpgm2", [this](runtime::Args) -> Value { rt.dispatcher().EndRun(2); });
  ReorgWindowState state("spa", "REO");
  ReorgRoad road(rt, tables, state, view);
  EXPECT_THROW(road.Execute(), runtime::RunEnded);
  EXPECT_NE(view.statuses.back(), "Reorganizacion completa");
}

}  // namespace
}  // namespace reorg
