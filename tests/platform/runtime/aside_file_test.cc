/*
 * Covers replacing a file through a second one written beside it and renamed over the target on
 * commit, and what is left when a step fails. Faults come from a FaultFileSystem set in place of
 * the usual file system, which is put back before results are read. Forked children that have
 * exited supply free process numbers, because leftovers and rename journals are judged by the
 * number in their names. Lock files and the mapping of errno values to error numbers are tested at
 * the end.
 */
#include "platform/runtime/aside_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/fault_file_system.h"
#include "support/temp_dir.h"
#include "platform/runtime/file_lock.h"
#include "platform/runtime/file_system.h"
#include "platform/runtime/rename_journal.h"

namespace fs = std::filesystem;

namespace runtime {
namespace {

using testing_support::FaultFileSystem;
using testing_support::ParseFaultPlan;

class AsideFileTest : public ::testing::Test {
 protected:
  AsideFileTest() { files.set_dir(dir); }
  // The fault file systems are locals of the tests. Restoring the default here keeps a later test
  // from calling a destroyed one when an ASSERT left a test early.
  ~AsideFileTest() override { SetFileSystem(nullptr); }
  void Write(const std::string& name, const std::string& body) { temp.Write(name, body); }
  std::string Read(const std::string& name) { return temp.Read(name); }
  std::vector<std::string> Listing() { return testsupport::FileNames(dir); }
  testsupport::TempDir temp{"aside"};
  // Initialised from temp, so it must stay declared after it.
  const fs::path dir = temp.path();
  FileResolver files;
};

TEST_F(AsideFileTest, TheTargetIsTheOldFileUntilCommitAndTheWholeNewOneAfter) {
  Write("CPYMDL.DAT", "old");
  {
    // The inner scope ends the object before the listing is checked, so its destructor is tested
    // as well.
    AsideFile f(dir / "CPYMDL.DAT");
    ASSERT_EQ(f.Create(), 0);
    ASSERT_EQ(f.Append("new ", 4), 0);
    ASSERT_EQ(f.Append("text", 4), 0);
    EXPECT_EQ(f.path().filename(), "CPYMDL.DAT.~" + std::to_string(::getpid()));
    EXPECT_EQ(Read("CPYMDL.DAT"), "old");
    ASSERT_EQ(f.Commit(), 0);
  }
  EXPECT_EQ(Read("CPYMDL.DAT"), "new text");
  EXPECT_EQ(Listing(), std::vector<std::string>{"CPYMDL.DAT"});
}

TEST_F(AsideFileTest, DroppedWithoutCommitItLeavesNothingBehind) {
  Write("CPYMDL.DAT", "old");
  {
    AsideFile f(dir / "CPYMDL.DAT");
    ASSERT_EQ(f.Create(), 0);
    ASSERT_EQ(f.Append("new", 3), 0);
  }
  {
    // Here the caller fills the aside file itself; Adopt() hands it to the object, whose
    // destructor then removes it as it does one made by Create().
    AsideFile adopted(dir / "CPYMDL.DAT");
    std::ofstream(adopted.path()) << "written by the caller";
    adopted.Adopt();
  }
  EXPECT_EQ(Listing(), std::vector<std::string>{"CPYMDL.DAT"});
  EXPECT_EQ(Read("CPYMDL.DAT"), "old");
}

// Every call that changes a file fails in turn: the target stays the old
// file, no aside file is left, and the error comes back.
TEST_F(AsideFileTest, AFailureAtAnyPointLeavesTheOldFile) {
  Write("REORGPGM.exp", "old");
  int points = 0;
  {
    // This pass makes nothing fail. It counts the calls that change a file, which gives the loop
    // below its range.
    FaultFileSystem counting(*ParseFaultPlan("count"));
    SetFileSystem(&counting);
    ASSERT_EQ(ReplaceFile(dir / "REORGPGM.exp", "new", 3), 0);
    SetFileSystem(nullptr);
    points = static_cast<int>(counting.points());
  }
  EXPECT_EQ(points, 4);  // the write, the file's flush, the rename, the directory's flush
  // With four points the loop fails points 1 to 3, up to and including the rename; point 4 has
  // another outcome and is tested after the loop.
  for (int i = 1; i < points; ++i) {
    Write("REORGPGM.exp", "old");
    FaultFileSystem faults(*ParseFaultPlan("any " + std::to_string(i) + " EIO"));
    SetFileSystem(&faults);
    EXPECT_EQ(ReplaceFile(dir / "REORGPGM.exp", "new", 3), -EIO) << i;
    SetFileSystem(nullptr);
    EXPECT_EQ(Read("REORGPGM.exp"), "old") << i;
    EXPECT_EQ(Listing(), std::vector<std::string>{"REORGPGM.exp"}) << i;
  }
  // The directory's flush comes after the rename: the new file stands, and
  // the failure is reported all the same.
  FaultFileSystem faults(*ParseFaultPlan("any " + std::to_string(points) + " EIO"));
  SetFileSystem(&faults);
  EXPECT_EQ(ReplaceFile(dir / "REORGPGM.exp", "new", 3), -EIO);
  SetFileSystem(nullptr);
  EXPECT_EQ(Read("REORGPGM.exp"), "new");
}

TEST_F(AsideFileTest, AFailedCommitIsNotTriedAgain) {
  Write("T.DAT", "old");
  AsideFile f(dir / "T.DAT");
  ASSERT_EQ(f.Create(), 0);
  ASSERT_EQ(f.Append("new", 3), 0);
  // Just the first flush fails. After a failed fsync the kernel may treat the unwritten pages as
  // clean, so a later success proves nothing about the data.
  FaultFileSystem faults(*ParseFaultPlan("sync 1 EIO"));
  SetFileSystem(&faults);
  EXPECT_EQ(f.Commit(), -EIO);
  // The second flush would succeed: the content is not trusted all the same.
  EXPECT_NE(f.Commit(), 0);
  SetFileSystem(nullptr);
  EXPECT_EQ(Read("T.DAT"), "old");
}

TEST_F(AsideFileTest, LeftoversAreTheAsideFilesOfRunsThatAreOver) {
  // A child that has exited: its process number is free.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  // Until it is waited for, an exited child remains as a zombie and its number still counts as a
  // process in use.
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const std::string gone = std::to_string(child);
  const std::string mine = std::to_string(::getpid());
  // If the child had number 4711, "CONTRAT.DBF.~4711" is a leftover, but "~4711" is not, having no
  // target name before it. After ".~" a whole number is needed, so "12x" and an empty end do not
  // count. ".tmp" counts after another extension, as in CONTRAT.CDX.tmp, but not as the file's
  // own, as in notes.tmp.
  struct Case {
    std::string name;
    bool leftover;
  } cases[] = {
      {"CONTRAT.DBF.~" + gone, true},   {"TZ_CMDL.DBF.~" + gone, true},
      {"contrat.cdx.~" + gone, true},   {"CONTRAT.CDX.tmp", true},
      {"REORGPGM.exp.tmp~", true},      {"CONTRAT.DBF.~" + mine, false},
      {"CONTRAT.DBF.~1", false},        // a process that runs (init)
      {"CONTRAT.DBF.~12x", false},      {"CONTRAT.DBF.~", false},
      {"notes.tmp", false},             {"CONTRAT.DBF", false},
      {"~" + gone, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsLeftoverAsideName(c.name), c.leftover) << c.name;
    Write(c.name, "x");
  }
  // The result is an optional error, so false means that the removal succeeded.
  EXPECT_FALSE(RemoveLeftoverAsideFiles(files));
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir / c.name), !c.leftover) << c.name;
}

// Journals of renames left half-done: completed when their writer is over
// (or this process), left to a writer at work (init, here), and a damaged
// one reported with nothing renamed.
TEST_F(AsideFileTest, ARenameJournalIsCompletedOnlyWhenItsWriterIsOver) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  struct Case {
    std::string pid;
    bool completed;
  } cases[] = {{std::to_string(child), true}, {std::to_string(::getpid()), true}, {"1", false}};
  // This process's own number counts as over for a journal, while an aside file with that number
  // is not a leftover in the test above.
  for (const Case& c : cases) {
    SCOPED_TRACE("writer " + c.pid);
    Write("DOCUME.fpt", "old memos");
    Write("DOCUME.dbf", "old table");
    Write("DOCUME.dbf.~" + c.pid, "new table");  // the memo file is in place already
    // Each line is an aside name, a space and the target. The source of the first rename no longer
    // exists, which must be taken as done, not as a failure, or the table would stay old beside
    // new memos.
    Write("DOCUME.dbf.~jnl", "DOCUME.fpt.~" + c.pid + " DOCUME.fpt\nDOCUME.dbf.~" + c.pid + " DOCUME.dbf\n");
    EXPECT_FALSE(RemoveLeftoverAsideFiles(files));
    EXPECT_EQ(Read("DOCUME.dbf"), c.completed ? "new table" : "old table");
    EXPECT_EQ(fs::exists(dir / "DOCUME.dbf.~jnl"), !c.completed);
    // For a writer at work the journal and the aside table stay, so they are cleared before the
    // damaged journal is set up.
    for (const std::string& f : Listing()) {
      if (f != "DOCUME.dbf" && f != "DOCUME.fpt") fs::remove(dir / f);
    }
  }
  // One name on the line where a rename needs two.
  Write("DOCUME.dbf.~jnl", "DOCUME.dbf\n");
  Write("DOCUME.dbf.~" + std::to_string(child), "new table");
  std::optional<Error> e = CompleteJournal(files, "DOCUME.dbf.~jnl");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->number, err::kTableCorrupt);
  EXPECT_EQ(e->message, "The rename journal DOCUME.dbf.~jnl is damaged: a line is not a rename.");
  EXPECT_EQ(Read("DOCUME.dbf"), "old table");
}

TEST_F(AsideFileTest, ALockFileIsHeldAgainstEveryOtherOpenUntilReleased) {
  const fs::path path = dir / "TZREORG.LCK";
  FileLock first;
  ASSERT_FALSE(first.Acquire(path, "busy"));
  // An fcntl record lock belongs to the process and would let this second open through, so the
  // refusal needs a lock tied to the open file.
  FileLock second;  // another open, even in this process
  MaybeError e = second.Acquire(path, "another run holds it");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->number, err::kFileInUseByOther);
  EXPECT_EQ(e->message, "another run holds it");
  // Another process sees it too.
  const pid_t child = ::fork();
  // The child leaves by _exit, so it neither returns into the test runner nor runs destructors
  // copied from the parent, such as the one of the temporary folder. Status 1 means that the lock
  // was refused.
  if (child == 0) {
    FileLock other;
    ::_exit(other.Acquire(path, "busy") ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  first.Release();
  EXPECT_FALSE(second.Acquire(path, "busy"));
  // If release removed the file, one process could hold a lock on the unlinked file while another
  // locked a new one of the same name.
  EXPECT_TRUE(fs::exists(path));  // the file stays
}

TEST_F(AsideFileTest, ALockEndsWithTheProcessThatHeldIt) {
  const fs::path path = dir / "TZREORG.LCK";
  const pid_t child = ::fork();
  if (child == 0) {
    FileLock held;
    if (held.Acquire(path, "busy")) ::_exit(1);
    ::raise(SIGKILL);  // dies holding it
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Ending by signal also proves that the child got the lock, since a refusal would have made it
  // exit with 1.
  ASSERT_TRUE(WIFSIGNALED(status));
  FileLock after;
  EXPECT_FALSE(after.Acquire(path, "busy"));
}

TEST(FileErrorTest, PermissionsAndReadOnlyFileSystemsAreNotBusyFiles) {
  struct Case {
    int errnum;
    int number;
  } cases[] = {{EACCES, err::kPermissionDenied}, {EPERM, err::kPermissionDenied},
               {EROFS, err::kPermissionDenied},  {ENOENT, err::kFileDoesNotExist},
               {ENOSPC, err::kWriteError},       {EIO, err::kWriteError}};
  for (const Case& c : cases) {
    // The number passed in comes back for ENOSPC and EIO; access errors and a missing file get
    // their own number instead.
    const Error e = FileError(c.errnum, err::kWriteError, "Cannot write", "CONTRAT.DBF");
    EXPECT_EQ(e.number, c.number) << c.errnum;
    EXPECT_NE(e.message.find("CONTRAT.DBF"), std::string::npos) << e.message;
  }
}

}  // namespace
}  // namespace runtime
