/*
 * Checks which opens, record locks and file locks on a table succeed while something else holds
 * it, and which error the refused ones give. Holder forks a real second process that opens the
 * table through the same Table code, while ForeignLock plays a program that locks the files
 * directly. The fixture creates LOCKED with two blank records and a memo file, and the tests open
 * it again through OpenAs or Table::Open. A holder has to be gone before an open that should
 * succeed, so the tests end its scope or call Stop first.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/xbase/table.h"
#include "support/foreign_lock.h"
#include "test_dir.h"

namespace xbase {
namespace {

using testsupport::ForeignLock;
using testsupport::ForeignLockKind;

// Another process that opens a table and holds it until told to stop.
class Holder {
 public:
  // `record` > 0: also locks that record (shared opens); kFile: the file.
  static constexpr uint32_t kFile = ~0u;
  // Two pipes tie the processes together: the child reports one byte on "up" and then waits on
  // "down". The parent blocks until that byte arrives, so when the constructor returns the child's
  // locks are already in place, or opened() is false. That covers the open and the requested lock
  // together.
  Holder(const runtime::FileResolver& files, const std::string& name, OpenMode mode,
         uint32_t record = 0) {
    int up[2], down[2];
    if (::pipe(up) != 0 || ::pipe(down) != 0) std::abort();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(up[0]);
      ::close(down[1]);
      OpenOptions o;
      o.mode = mode;
      auto t = Table::Open(files, name, o);
      char ok = t.ok() ? 'y' : 'n';
      // Record 0 asks for no lock, so the result of the open stands. Otherwise the byte tells
      // whether the lock was obtained.
      if (t.ok() && record)
        ok = (record == kFile ? (*t)->LockFile() : (*t)->LockRecord(record)).ok() ? 'y' : 'n';
      if (::write(up[1], &ok, 1) != 1) ::_exit(2);
      char c;
      // No byte is ever sent: read returns 0 once the parent closes its end, and that is the
      // signal to finish. The child closed its own copy of that write end above, or the end of
      // file would not come. A negative result, such as an interrupted call, is tried again.
      while (::read(down[0], &c, 1) < 0) {
      }
      ::_exit(0);
    }
    ::close(up[1]);
    ::close(down[0]);
    to_child_ = down[1];
    char ok = 'n';
    // If the child dies before reporting, read returns 0, because the parent has closed its copy
    // of the write end, and the holder counts as not opened.
    if (::read(up[0], &ok, 1) != 1) ok = 'n';
    ::close(up[0]);
    opened_ = ok == 'y';
  }
  ~Holder() { Stop(); }
  bool opened() const { return opened_; }
  void Stop() {
    // Tests call Stop themselves and the destructor calls it again; pid_ is 0 after the first
    // time, which makes the second call do nothing.
    if (pid_ <= 0) return;
    ::close(to_child_);
    int status;
    ::waitpid(pid_, &status, 0);
    // waitpid has returned by now, so the child has ended and the system has dropped its locks. An
    // open right after Stop cannot run into them.
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
  int to_child_ = -1;
  bool opened_ = false;
};

class TableLockTest : public TestDir {
 protected:
  void SetUp() override {
    TestDir::SetUp();
    // The memo field gives the table a second file, LOCKED.FPT, which some tests lock on its own.
    // The handle is local, so the table is closed again when SetUp returns.
    auto t = Table::Create(files, "LOCKED", {{"A", 'C', 4, 0}, {"M", 'M', 10, 0}});
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE((*t)->AppendBlank().ok());
    ASSERT_TRUE((*t)->AppendBlank().ok());
  }
  // The name is given in lower case although the file is LOCKED.DBF, so the tests also rely on
  // names being resolved without regard to case.
  Result<std::unique_ptr<Table>> OpenAs(OpenMode mode) {
    OpenOptions o;
    o.mode = mode;
    return Table::Open(files, "locked", o);
  }
};

TEST_F(TableLockTest, AnotherProcessHoldingTheTableGives108) {
  // Shared with shared is the one pair that may coexist.
  struct Case {
    OpenMode held, wanted;
    bool opens;
  } cases[] = {{OpenMode::kExclusive, OpenMode::kExclusive, false},
               {OpenMode::kExclusive, OpenMode::kShared, false},
               {OpenMode::kShared, OpenMode::kExclusive, false},
               {OpenMode::kShared, OpenMode::kShared, true}};
  for (const Case& c : cases) {
    // The holder lives for one round of the loop; its destructor waits for the child, so the next
    // round starts with a free table.
    Holder other(files, "LOCKED", c.held);
    ASSERT_TRUE(other.opened());
    auto t = OpenAs(c.wanted);
    EXPECT_EQ(t.ok(), c.opens);
    if (!t.ok()) {
      EXPECT_EQ(t.status().error_number(), runtime::err::kFileInUseByOther);
      EXPECT_NE(t.status().message().find("LOCKED.DBF"), std::string::npos);
    }
  }
  // Once the other process is gone, the same open succeeds.
  EXPECT_TRUE(OpenAs(OpenMode::kExclusive).ok());
}

// Other programs hold a table through flock(2) or a POSIX fcntl(2) lock on
// the whole file; on Linux the two kinds do not see each other.
TEST_F(TableLockTest, AnotherProgramsLockOfEitherKindGives108) {
  // Read-only does not soften an exclusive open: it is still refused. The last two rows lock just
  // the memo file, which is enough to refuse the table, and the message must then name the FPT and
  // not the DBF.
  struct Case {
    const char* file;
    ForeignLockKind held;
    OpenMode wanted;
    bool read_only;
    bool opens;
  } cases[] = {
      {"LOCKED.DBF", ForeignLockKind::kFlockExclusive, OpenMode::kExclusive, false, false},
      {"LOCKED.DBF", ForeignLockKind::kFlockExclusive, OpenMode::kShared, false, false},
      {"LOCKED.DBF", ForeignLockKind::kFlockExclusive, OpenMode::kExclusive, true, false},
      {"LOCKED.DBF", ForeignLockKind::kFlockShared, OpenMode::kExclusive, false, false},
      {"LOCKED.DBF", ForeignLockKind::kFlockShared, OpenMode::kShared, false, true},
      {"LOCKED.DBF", ForeignLockKind::kFcntlExclusive, OpenMode::kExclusive, false, false},
      {"LOCKED.DBF", ForeignLockKind::kFcntlExclusive, OpenMode::kShared, false, false},
      {"LOCKED.DBF", ForeignLockKind::kFcntlShared, OpenMode::kExclusive, false, false},
      {"LOCKED.DBF", ForeignLockKind::kFcntlShared, OpenMode::kShared, false, true},
      {"LOCKED.FPT", ForeignLockKind::kFlockExclusive, OpenMode::kExclusive, false, false},
      {"LOCKED.FPT", ForeignLockKind::kFlockShared, OpenMode::kExclusive, false, false},
  };
  for (const Case& c : cases) {
    const std::string label = std::string(c.file) + " " + testsupport::ForeignLockName(c.held) +
                              (c.wanted == OpenMode::kShared ? " shared" : " exclusive") +
                              (c.read_only ? " read-only" : "");
    ForeignLock other(dir / c.file, c.held);
    ASSERT_TRUE(other.held()) << label;
    OpenOptions o;
    o.mode = c.wanted;
    o.read_only = c.read_only;
    auto t = Table::Open(files, "locked", o);
    EXPECT_EQ(t.ok(), c.opens) << label;
    if (!t.ok()) {
      EXPECT_EQ(t.status().error_number(), runtime::err::kFileInUseByOther) << label;
      EXPECT_NE(t.status().message().find(c.file), std::string::npos) << label << ": " << t.status().message();
    }
  }
  EXPECT_TRUE(OpenAs(OpenMode::kExclusive).ok());
}

// What this process holds exclusively other programs cannot flock(2),
// after a pack (new files under the old names) too.
TEST_F(TableLockTest, AnExclusiveOpenIsSeenByFlockTakers) {
  auto t = OpenAs(OpenMode::kExclusive);
  ASSERT_TRUE(t.ok());
  ASSERT_TRUE((*t)->Go(2).ok());
  // The memo text goes into record 2, which survives the pack, so the rewritten memo file has
  // something to carry over.
  ASSERT_TRUE((*t)->Replace(1, runtime::Value::Text("memo")).ok());
  ASSERT_TRUE((*t)->Go(1).ok());
  ASSERT_TRUE((*t)->SetDeleted(true).ok());
  // Even a shared flock must be refused, which shows that the table holds an exclusive one on both
  // files.
  const auto expect_held = [&](const std::string& when) {
    for (const char* file : {"LOCKED.DBF", "LOCKED.FPT"}) {
      for (ForeignLockKind kind : {ForeignLockKind::kFlockExclusive, ForeignLockKind::kFlockShared}) {
        ForeignLock other(dir / file, kind);
        EXPECT_FALSE(other.held()) << file << " " << testsupport::ForeignLockName(kind) << " " << when;
      }
    }
  };
  expect_held("before the pack");
  // A flock belongs to the open file and not to its name. The pack puts new files under the old
  // names, so they need locks of their own; the check that follows would otherwise succeed in
  // taking one.
  ASSERT_TRUE((*t)->Pack().ok());
  ASSERT_EQ((*t)->record_count(), 1u);
  expect_held("after the pack");
  ASSERT_TRUE((*t)->Close().ok());
  // With the table closed the same lock is granted, so the refusals above did come from the open
  // table.
  ForeignLock after(dir / "LOCKED.DBF", ForeignLockKind::kFlockExclusive);
  EXPECT_TRUE(after.held());
}

// Within one process the error is a different one, and even two shared opens are refused, unlike
// those of two processes.
TEST_F(TableLockTest, ThisProcessHoldingTheTableGives3) {
  for (OpenMode first : {OpenMode::kExclusive, OpenMode::kShared}) {
    auto held = OpenAs(first);
    ASSERT_TRUE(held.ok());
    for (OpenMode second : {OpenMode::kExclusive, OpenMode::kShared}) {
      auto again = OpenAs(second);
      ASSERT_FALSE(again.ok());
      EXPECT_EQ(again.status().error_number(), runtime::err::kFileInUse);
    }
  }
  EXPECT_TRUE(OpenAs(OpenMode::kExclusive).ok());
}

TEST_F(TableLockTest, ARecordLockedElsewhereCannotBeChanged) {
  Holder other(files, "LOCKED", OpenMode::kShared, 1);
  ASSERT_TRUE(other.opened());
  auto t = OpenAs(OpenMode::kShared);
  ASSERT_TRUE(t.ok());
  ASSERT_TRUE((*t)->Go(1).ok());
  // The open itself is allowed, as both sides are shared; the refusal comes with the change, and
  // just for the locked record. Record 2 can be written.
  Status s = (*t)->Replace(0, runtime::Value::Text("x"));
  EXPECT_EQ(s.error_number(), runtime::err::kRecordInUse);
  ASSERT_TRUE((*t)->Go(2).ok());
  EXPECT_TRUE((*t)->Replace(0, runtime::Value::Text("y")).ok());
  // Shared appends write at once: the other side would see them.
  EXPECT_TRUE((*t)->AppendBlank().ok());
  EXPECT_EQ((*t)->record_count(), 3u);
  other.Stop();
  ASSERT_TRUE((*t)->Close().ok());
  auto check = OpenAs(OpenMode::kExclusive);
  ASSERT_TRUE(check.ok());
  EXPECT_EQ((*check)->record_count(), 3u);
  ASSERT_TRUE((*check)->Go(1).ok());
  // The refused Replace must leave nothing behind: record 1 still holds its four blanks, while "y"
  // in record 2 is padded to the field's width.
  EXPECT_EQ((*check)->Get("a")->text(), "    ");
  ASSERT_TRUE((*check)->Go(2).ok());
  EXPECT_EQ((*check)->Get("a")->text(), "y   ");
}

TEST_F(TableLockTest, AFileLockElsewhereStopsRecordAndFileLocks) {
  Holder other(files, "LOCKED", OpenMode::kShared, Holder::kFile);
  ASSERT_TRUE(other.opened());
  auto t = OpenAs(OpenMode::kShared);
  ASSERT_TRUE(t.ok());
  // One file lock gives two errors, depending on what was asked for: a record lock reports the
  // record in use, a file lock the file.
  EXPECT_EQ((*t)->LockRecord(2).error_number(), runtime::err::kRecordInUse);
  EXPECT_EQ((*t)->LockFile().error_number(), runtime::err::kFileInUseByOther);
  Settings retry;
  // The other process keeps its lock until Stop is called further down, so an append that waited
  // for it without a limit would hang the test.
  retry.lock_retries = 1;
  (*t)->set_settings(&retry);
  EXPECT_EQ((*t)->AppendBlank().error_number(), runtime::err::kRecordInUse);
  // The failed append must not have added a record.
  EXPECT_EQ((*t)->record_count(), 2u);
  other.Stop();
  // Our own file lock survives our changes: another process still cannot
  // lock a record after we replaced one and appended.
  EXPECT_TRUE((*t)->LockFile().ok());
  EXPECT_TRUE((*t)->LockRecord(2).ok());
  ASSERT_TRUE((*t)->Go(1).ok());
  ASSERT_TRUE((*t)->Replace(0, runtime::Value::Text("mine")).ok());
  ASSERT_TRUE((*t)->AppendBlank().ok());
  {
    Holder probe(files, "LOCKED", OpenMode::kShared, 1);
    // The probe's shared open is permitted, so what fails is its lock on record 1. The same
    // request succeeds after UnlockAll, which confirms that the file lock was the obstacle.
    EXPECT_FALSE(probe.opened());
  }
  EXPECT_TRUE((*t)->UnlockAll().ok());
  Holder after(files, "LOCKED", OpenMode::kShared, 1);
  EXPECT_TRUE(after.opened());
}

TEST_F(TableLockTest, SharedOpenCannotPackOrZap) {
  auto t = OpenAs(OpenMode::kShared);
  ASSERT_TRUE(t.ok());
  EXPECT_EQ((*t)->Pack().error_number(), runtime::err::kExclusiveRequired);
  EXPECT_EQ((*t)->Zap().error_number(), runtime::err::kExclusiveRequired);
  // Both calls are refused before they touch the data, so the two records are still there.
  EXPECT_EQ((*t)->record_count(), 2u);
}

}  // namespace
}  // namespace xbase
