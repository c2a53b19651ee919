/*
 * Sets FileLock against ForeignLock, which takes the same file by flock or by fcntl, shared or
 * exclusive. On a local Linux file system these two kinds do not notice each other, so FileLock
 * has to respect and hold both.
 */
#include "platform/runtime/file_lock.h"

#include <gtest/gtest.h>

#include "support/foreign_lock.h"
#include "support/temp_dir.h"

namespace runtime {
namespace {

using testsupport::ForeignLock;
using testsupport::ForeignLockKind;

// Another program holding the lock file by either kind of lock is a busy
// file; what this process holds, another program can take by neither.
TEST(FileLockTest, HeldByEitherKindOfLockAgainstOtherPrograms) {
  testsupport::TempDir dir;
  const std::filesystem::path path = dir.path() / "TZREORG.LCK";
  dir.Write("TZREORG.LCK", "");
  for (ForeignLockKind kind : {ForeignLockKind::kFlockExclusive, ForeignLockKind::kFlockShared,
                               ForeignLockKind::kFcntlExclusive, ForeignLockKind::kFcntlShared}) {
    // Declared inside the loop, so this lock ends before the next kind is tried.
    ForeignLock other(path, kind);
    ASSERT_TRUE(other.held()) << testsupport::ForeignLockName(kind);
    FileLock lock;
    MaybeError e = lock.Acquire(path, "busy here");
    ASSERT_TRUE(e) << testsupport::ForeignLockName(kind);
    EXPECT_EQ(e->number, err::kFileInUseByOther);
    EXPECT_EQ(e->message, "busy here");
    // A refused Acquire must leave the object holding nothing.
    EXPECT_FALSE(lock.held());
  }
  FileLock lock;
  ASSERT_FALSE(lock.Acquire(path, "busy here"));
  for (ForeignLockKind kind : {ForeignLockKind::kFlockExclusive, ForeignLockKind::kFlockShared,
                               ForeignLockKind::kFcntlExclusive, ForeignLockKind::kFcntlShared}) {
    ForeignLock other(path, kind);
    // Shared locks are refused too, so what FileLock holds must be exclusive.
    EXPECT_FALSE(other.held()) << testsupport::ForeignLockName(kind);
  }
  lock.Release();
  ForeignLock after(path, ForeignLockKind::kFlockExclusive);
  EXPECT_TRUE(after.held());
}

}  // namespace
}  // namespace runtime
