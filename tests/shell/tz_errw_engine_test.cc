// tz_errw over the real table engine and windows: a table held exclusively
// elsewhere in the run.
#include <gtest/gtest.h>

#include "shell/shell_fixture.h"
#include "shell/tz_errw.h"
#include "shell/window_names.h"

namespace shell {
namespace {

// Every wait returns at once with no key, after passing on_wait the number of waits so far,
// counted from 1. A test can thus change something at a chosen wait.
class CountingKeys : public runtime::KeySource {
 public:
  explicit CountingKeys(std::function<void(int)> on_wait) : on_wait_(std::move(on_wait)) {}
  int WaitKey(double) override {
    on_wait_(++waits_);
    return runtime::key::kNone;
  }
  void ClearTypeAhead() override {}

 private:
  std::function<void(int)> on_wait_;
  int waits_ = 0;
};

class TzErrwEngineTest : public ShellFixture {};

TEST_F(TzErrwEngineTest, TableInUseIsReportedAtEveryRetryUntilItIsFree) {
  ASSERT_TRUE(tables->Create("CONTRAT", {{"CODIGO", 'C', 5, 0}}).ok());
  ui::Form& reorg = MakeReorgWindow();
  InstallTzErrw(rt, sys.error_screen());
  // The third wait closes the table that `tables` has held since Create, so Use fails three times,
  // leaving three rows, and the fourth attempt succeeds.
  CountingKeys keys_([&](int waits) {
    if (waits == 3) {
      ASSERT_TRUE(tables->CloseAll().ok());
    }
  });
  rt.set_keys(&keys_);
  // A second environment over the same files, so its Use meets the table still open in the first
  // one.
  std::unique_ptr<xbase::Environment> other = xbase::Environment::Main(rt.files());
  rt.dispatcher().Run([&] { return other->Use("contrat"); });
  EXPECT_TRUE(other->Used("CONTRAT"));
  const std::vector<std::string> rows = reorg.Rows(kReorgWindowList);
  ASSERT_EQ(rows.size(), 3u);
  for (const std::string& row : rows) EXPECT_NE(row.find("CONTRAT"), std::string::npos) << row;
  EXPECT_EQ(rows[0], rows[2]);
}

}  // namespace
}  // namespace shell
