// What a failing write, flush or rename leaves of a table: its error, and
// the table as it was, open, so that nothing pending is lost.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/fault_file_system.h"
#include "platform/runtime/file_system.h"
#include "platform/xbase/cdx_index_commands.h"
#include "platform/xbase/environment.h"
#include "platform/xbase/key_functions.h"
#include "platform/xbase/table.h"
#include "test_dir.h"

namespace xbase {
namespace {

using runtime::Value;
using testing_support::FaultFileSystem;
using testing_support::ParseFaultPlan;

class TableWriteFailureTest : public TestDir {
 protected:
  void TearDown() override {
    runtime::SetFileSystem(nullptr);
    TestDir::TearDown();
  }
  // Puts a fault plan in force ("" puts the real files back).
  void Faults(const std::string& plan) {
    runtime::SetFileSystem(nullptr);
    faults.reset();
    if (plan.empty()) return;
    faults = std::make_unique<FaultFileSystem>(*ParseFaultPlan(plan));
    runtime::SetFileSystem(faults.get());
  }
  std::unique_ptr<Table> MakeTable(int records, bool memo = false) {
    std::vector<FieldSpec> fields = {{"CODIGO", 'N', 6, 0}};
    if (memo) fields.push_back({"NOTAS", 'M', 4, 0});
    auto t = Table::Create(files, "T", fields);
    EXPECT_TRUE(t.ok());
    for (int i = 1; i <= records; ++i) {
      std::vector<Value> v = {Value::Num(i)};
      if (memo) v.push_back(Value::Text("nota " + std::to_string(i)));
      EXPECT_TRUE((*t)->AppendValues(v).ok());
    }
    return std::move(*t);
  }
  std::vector<std::string> Listing() const { return testsupport::FileNames(dir); }
  uint32_t CountOnDisk() {
    auto t = Table::Open(files, "T", OpenOptions{});
    EXPECT_TRUE(t.ok()) << t.status().message();
    return t.ok() ? (*t)->record_count() : 0;
  }
  std::unique_ptr<FaultFileSystem> faults;
};

TEST_F(TableWriteFailureTest, ACloseThatCannotWriteKeepsItsErrorAndTheTable) {
  std::unique_ptr<Table> t = MakeTable(300);
  Faults("write@T.DBF 1+ ENOSPC");  // the disk is full
  Status s = t->Close();
  EXPECT_EQ(s.error_number(), runtime::err::kWriteError);
  EXPECT_NE(s.message().find("T.DBF"), std::string::npos) << s.message();
  EXPECT_NE(s.message().find("No space left"), std::string::npos) << s.message();
  // Still open, with every record.
  EXPECT_EQ(t->record_count(), 300u);
  ASSERT_TRUE(t->Go(150).ok());
  EXPECT_EQ(t->Get("codigo")->number(), 150);
  EXPECT_FALSE(t->Close().ok());
  Faults("");  // room again: the retry writes them all
  ASSERT_TRUE(t->Close().ok());
  t.reset();
  EXPECT_EQ(CountOnDisk(), 300u);
}

TEST_F(TableWriteFailureTest, AWorkAreaKeepsATableThatFailedToClose) {
  ASSERT_TRUE(MakeTable(0)->Close().ok());
  Environment env(files, Settings::MainDefaults());
  ASSERT_TRUE(env.Use("t").ok());
  for (int i = 1; i <= 20; ++i) ASSERT_TRUE(env.current().Insert({Value::Num(i)}).ok());
  Faults("write@T.DBF 1+ ENOSPC");
  EXPECT_EQ(env.CloseAll().error_number(), runtime::err::kWriteError);
  EXPECT_TRUE(env.Used("t"));
  EXPECT_EQ(env.Use("other").error_number(), runtime::err::kWriteError);  // its area stays
  Faults("");
  ASSERT_TRUE(env.CloseAll().ok());
  EXPECT_FALSE(env.Used("t"));
  EXPECT_EQ(CountOnDisk(), 20u);
}

TEST_F(TableWriteFailureTest, AFailedFlushIsFinal) {
  std::unique_ptr<Table> t = MakeTable(10);
  Faults("sync@T.DBF 1 EIO");
  const Status first = t->Close();
  EXPECT_EQ(first.error_number(), runtime::err::kWriteError);
  Faults("");
  // The next flush would succeed, but what the failed one lost is unknown.
  EXPECT_EQ(t->Close().message(), first.message());
  t.reset();  // lets go of the file unclosed
  auto again = Table::Open(files, "T", OpenOptions{});
  EXPECT_TRUE(again.ok()) << again.status().message();
}

TEST_F(TableWriteFailureTest, ClosingFlushesWhatWasWrittenOnly) {
  std::unique_ptr<Table> t = MakeTable(5);
  Faults("count");
  ASSERT_TRUE(t->Close().ok());
  EXPECT_GT(faults->points(), 0u);
  Faults("sync 1+ EIO");
  auto read = Table::Open(files, "T", OpenOptions{});
  ASSERT_TRUE(read.ok());
  ASSERT_TRUE((*read)->Go(3).ok());
  EXPECT_TRUE((*read)->Close().ok());  // nothing written, nothing to flush
}

TEST_F(TableWriteFailureTest, ZapReplacesTheFilesOnlyWhenTheTableCloses) {
  ASSERT_TRUE(MakeTable(10, /*memo=*/true)->Close().ok());
  const std::string dbf = Read("T.DBF"), fpt = Read("T.FPT");
  auto zapped = [&] {
    auto t = Table::Open(files, "T", OpenOptions{});
    EXPECT_TRUE(t.ok());
    EXPECT_TRUE((*t)->Zap().ok());
    EXPECT_TRUE((*t)->AppendValues({Value::Num(1), Value::Text("una")}).ok());
    EXPECT_TRUE((*t)->AppendValues({Value::Num(2), Value::Text("dos")}).ok());
    EXPECT_TRUE((*t)->Flush().ok());
    return std::move(*t);
  };
  {
    std::unique_ptr<Table> t = zapped();
    EXPECT_EQ(Read("T.DBF"), dbf);  // a crash now leaves the old records
    EXPECT_EQ(Read("T.FPT"), fpt);
    Faults("rename 1+ EIO");
    EXPECT_EQ(t->Close().error_number(), runtime::err::kWriteError);
  }  // dropped unclosed: the aside files go
  Faults("");
  EXPECT_EQ(Read("T.DBF"), dbf);
  EXPECT_EQ(Read("T.FPT"), fpt);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"T.DBF", "T.FPT"}));
  ASSERT_TRUE(zapped()->Close().ok());
  auto t = Table::Open(files, "T", OpenOptions{});
  ASSERT_TRUE(t.ok());
  EXPECT_EQ((*t)->record_count(), 2u);
  ASSERT_TRUE((*t)->Go(2).ok());
  EXPECT_EQ((*t)->Get("notas")->text(), "dos");
  ASSERT_TRUE((*t)->Close().ok());
  EXPECT_EQ(Listing(), (std::vector<std::string>{"T.DBF", "T.FPT"}));
}

// An index file with its change counter (bytes 8-11 of the directory's
// header) cleared.
std::string WithoutCounter(std::string cdx) {
  if (cdx.size() >= 12) cdx.replace(8, 4, 4, '\0');
  return cdx;
}

TEST_F(TableWriteFailureTest, ARetriedIndexBuildEndsAsOneThatNeverFailed) {
  KeyFunctions fns;
  auto build = [&] {
    auto t = Table::Open(files, "T", OpenOptions{});
    EXPECT_TRUE(t.ok());
    Status s = IndexOn(**t, fns, "STR(codigo,6)", "codigo");
    if (!s.ok()) s = IndexOn(**t, fns, "STR(codigo,6)", "codigo");  // the handler's retry
    EXPECT_TRUE(s.ok()) << s.message();
    EXPECT_TRUE((*t)->Close().ok());
  };
  ASSERT_TRUE(MakeTable(50)->Close().ok());
  build();
  const std::string dbf = Read("T.DBF"), cdx = Read("T.CDX");
  // Each point of the build in turn: the index file's write, flushes and
  // rename, and the header's flag.
  for (const char* plan : {"write@T.CDX* 1 EIO", "sync@T.CDX* 1 EIO", "rename@T.CDX* 1 EIO",
                           "write@T.DBF 1 ENOSPC"}) {
    std::filesystem::remove(dir / "T.CDX");
    ASSERT_TRUE(MakeTable(50)->Close().ok());
    Faults(plan);
    build();
    Faults("");
    // A retry after the index file was written writes it again: only its
    // change counter tells.
    EXPECT_EQ(WithoutCounter(Read("T.CDX")), WithoutCounter(cdx)) << plan;
    EXPECT_EQ(Read("T.DBF").substr(4), dbf.substr(4)) << plan;  // the date aside
  }
}

// A tag that cannot be written to a full disk is dropped with its error:
// the table closes on the still full disk, with the index file as it was,
// whether the file is rewritten aside or the tag added at its end.
TEST_F(TableWriteFailureTest, ATagAFullDiskCannotTakeLeavesNothingForTheClose) {
  KeyFunctions fns;
  OpenOptions with_index;
  with_index.index_opener = CdxIndexOpener(fns);
  ASSERT_TRUE(MakeTable(50)->Close().ok());
  {
    auto t = Table::Open(files, "T", OpenOptions{});
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(IndexOn(**t, fns, "STR(codigo,6)", "codigo").ok());
    ASSERT_TRUE((*t)->Close().ok());
  }
  const std::string cdx = Read("T.CDX");
  for (const bool same_open : {false, true}) {
    SCOPED_TRACE(same_open ? "added at the end" : "rewritten aside");
    auto t = Table::Open(files, "T", with_index);
    ASSERT_TRUE(t.ok());
    if (same_open) {
      ASSERT_TRUE(IndexOn(**t, fns, "STR(codigo,6)", "codigo").ok());
    }
    const std::string before = Read("T.CDX");
    Faults("write@T.CDX* 1+ ENOSPC");
    Status s = IndexOn(**t, fns, "STR(codigo,8)", "doble");
    EXPECT_NE(s.message().find("No space left"), std::string::npos) << s.message();
    EXPECT_TRUE((*t)->Close().ok());
    Faults("");
    EXPECT_EQ(WithoutCounter(Read("T.CDX")).substr(0, before.size()), WithoutCounter(before));
  }
  auto t = Table::Open(files, "T", with_index);
  ASSERT_TRUE(t.ok());
  EXPECT_TRUE(IndexOn(**t, fns, "STR(codigo,8)", "doble").ok());
  EXPECT_TRUE((*t)->Close().ok());
  auto f = CdxFile::Open(dir / "T.CDX");
  ASSERT_TRUE(f.ok());
  EXPECT_EQ((*f)->tag_count(), 2u);
  EXPECT_NE(Read("T.CDX"), cdx);
}

TEST_F(TableWriteFailureTest, OpenFailuresThatWaitingCannotMendAreNotBusy) {
  ASSERT_TRUE(MakeTable(1)->Close().ok());
  struct Case {
    const char* error;
    int number;
  } cases[] = {{"EACCES", runtime::err::kPermissionDenied},
               {"EPERM", runtime::err::kPermissionDenied},
               {"EROFS", runtime::err::kPermissionDenied},
               {"EIO", runtime::err::kReadError},
               {"EBUSY", runtime::err::kFileCannotBeOpened}};
  for (const Case& c : cases) {
    Faults(std::string("open@T.DBF 1+ ") + c.error);
    auto t = Table::Open(files, "T", OpenOptions{});
    ASSERT_FALSE(t.ok()) << c.error;
    EXPECT_EQ(t.status().error_number(), c.number) << c.error;
    EXPECT_NE(t.status().message().find("T.DBF"), std::string::npos) << t.status().message();
  }
}

}  // namespace
}  // namespace xbase
