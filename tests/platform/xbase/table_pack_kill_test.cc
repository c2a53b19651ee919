// A table with memos killed at each point of its pack: the next open, or
// the next run's removal of leftovers, finds the records with their own
// memos, old or packed, and a pack then ends as one that was never stopped.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/aside_file.h"
#include "platform/runtime/file_system.h"
#include "platform/xbase/table.h"
#include "support/fault_file_system.h"
#include "test_dir.h"

namespace xbase {
namespace {

using runtime::Value;
using Rows = std::vector<std::pair<int, std::string>>;

class TablePackKillTest : public TestDir {
 protected:
  // DOCUME: 40 records with memos of several blocks, every third deleted.
  void MakeTable(const std::filesystem::path& where) {
    runtime::FileResolver at(where);
    auto t = Table::Create(at, "DOCUME", {{"CODIGO", 'N', 4, 0}, {"TEXTO", 'M', 4, 0}});
    ASSERT_TRUE(t.ok());
    for (int i = 1; i <= 40; ++i) {
      ASSERT_TRUE((*t)->AppendValues({Value::Num(i), Value::Text(Memo(i))}).ok());
      if (i % 3 == 0) {
        ASSERT_TRUE((*t)->SetDeleted(true).ok());
      }
    }
    ASSERT_TRUE((*t)->Close().ok());
  }
  static std::string Memo(int i) { return std::string(70 * i, static_cast<char>('a' + i % 26)); }

  // Every record with its memo; "<error>" when the table does not open.
  static Rows RowsOf(const std::filesystem::path& where, bool pack) {
    runtime::FileResolver at(where);
    OpenOptions options;
    options.mode = OpenMode::kExclusive;
    auto t = Table::Open(at, "DOCUME", options);
    if (!t.ok()) return {{-1, t.status().message()}};
    if (pack && !(*t)->Pack().ok()) return {{-2, "pack failed"}};
    Rows rows;
    for (uint32_t r = 1; r <= (*t)->record_count(); ++r) {
      if (!(*t)->Go(r).ok()) return {{-3, "go failed"}};
      Result<Value> code = (*t)->Get("codigo");
      Result<Value> text = (*t)->Get("texto");
      if (!code.ok() || !text.ok()) return {{-4, !code.ok() ? code.status().message() : text.status().message()}};
      rows.push_back({static_cast<int>(code->number()), text->text()});
    }
    if (!(*t)->Close().ok()) return {{-5, "close failed"}};
    return rows;
  }

  // The pack in a child process stopped at fault point `at`; true when it
  // was killed there.
  static bool PackKilledAt(const std::filesystem::path& where, uint64_t at) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      testing_support::FaultPlan plan;
      plan.at = at;
      plan.no_flush = true;
      testing_support::FaultFileSystem faults(plan);
      runtime::SetFileSystem(&faults);
      runtime::FileResolver in(where);
      OpenOptions options;
      options.mode = OpenMode::kExclusive;
      auto t = Table::Open(in, "DOCUME", options);
      const bool ok = t.ok() && (*t)->Pack().ok() && (*t)->Close().ok();
      ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }
};

TEST_F(TablePackKillTest, AKillAtAnyPointLeavesEachRecordItsMemos) {
  const std::filesystem::path base = dir / "base";
  std::filesystem::create_directory(base);
  MakeTable(base);
  const Rows old_rows = RowsOf(base, false);
  ASSERT_EQ(old_rows.size(), 40u);
  // The points of an uninterrupted pack.
  const std::filesystem::path count = dir / "count";
  std::filesystem::copy(base, count);
  uint64_t points = 0;
  Rows packed;
  {
    testing_support::FaultPlan plan;
    plan.no_flush = true;
    testing_support::FaultFileSystem counting(plan);
    runtime::SetFileSystem(&counting);
    packed = RowsOf(count, true);
    points = counting.points();
    runtime::SetFileSystem(nullptr);
  }
  ASSERT_EQ(packed.size(), 27u);
  ASSERT_GT(points, 6u);
  for (uint64_t at = 1; at <= points; ++at) {
    SCOPED_TRACE("killed at point " + std::to_string(at));
    const std::filesystem::path d = dir / ("kill" + std::to_string(at));
    std::filesystem::copy(base, d);
    ASSERT_TRUE(PackKilledAt(d, at));
    // The next run's removal of leftovers, before the table is opened or
    // after: the journal's aside files are put in place, not removed.
    if (at % 2 == 1) {
      EXPECT_FALSE(runtime::RemoveLeftoverAsideFiles(runtime::FileResolver(d)));
    }
    const Rows now = RowsOf(d, false);
    EXPECT_TRUE(now == old_rows || now == packed) << now.size() << " rows: " << now.front().second;
    EXPECT_EQ(RowsOf(d, true), packed);
    EXPECT_FALSE(runtime::RemoveLeftoverAsideFiles(runtime::FileResolver(d)));
    EXPECT_EQ(testsupport::FileNames(d), (std::vector<std::string>{"DOCUME.DBF", "DOCUME.FPT"}));
  }
}

}  // namespace
}  // namespace xbase
