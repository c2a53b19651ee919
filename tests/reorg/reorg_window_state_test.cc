/*
 * Exercises the state machine behind the reorganization window without opening a window. A type
 * string chooses the road, and a ReorgWindowState then goes from kReady through Start to kRunning
 * and ends by Finish or Fail in kDone or kFailed. The status text, button flags and caption follow
 * from the state, so the tests make these calls and compare what can be read afterwards.
 */
#include "reorg/reorg_window_state.h"

#include <gtest/gtest.h>

namespace reorg {
namespace {

TEST(ReorgWindowState, TypeChoosesTheRoadByItsBeginning) {
  EXPECT_EQ(RoadOfType("REO"), Road::kReorganize);
  EXPECT_EQ(RoadOfType("REORG"), Road::kReorganize);
  EXPECT_EQ(RoadOfType("CRE"), Road::kCreate);
  EXPECT_EQ(RoadOfType("NOGUI_REO"), Road::kReorganize);
  EXPECT_EQ(RoadOfType("NOGUI_CRE"), Road::kCreate);
  EXPECT_EQ(RoadOfType("RE"), Road::kNone);
  EXPECT_EQ(RoadOfType("reo"), Road::kNone);
  EXPECT_EQ(RoadOfType(""), Road::kNone);
  EXPECT_EQ(RoadOfType("NOGUI"), Road::kNone);
  EXPECT_TRUE(IsUnattendedType("NOGUI_REO"));
  EXPECT_TRUE(IsUnattendedType("NOGUI_CRE"));
  EXPECT_FALSE(IsUnattendedType("REO"));
}

// What the operator sees in one state; check compares an object with one such row.
struct Row {
  WindowState state;
  const char* status;
  bool execute;
  bool cancel;
  const char* caption;
};

TEST(ReorgWindowState, EachStateShowsItsRowOfTheTable) {
  ReorgWindowState ok("spa", "REO");
  ReorgWindowState failed("spa", "CRE");
  const Row ready{WindowState::kReady, "", true, true, "Cancel"};
  auto check = [](const ReorgWindowState& s, const Row& r) {
    EXPECT_EQ(s.state(), r.state);
    EXPECT_EQ(s.status_text(), r.status);
    EXPECT_EQ(s.execute_enabled(), r.execute);
    EXPECT_EQ(s.cancel_enabled(), r.cancel);
    EXPECT_EQ(s.cancel_caption(), r.caption);
    // Release is refused in kRunning alone, so the expected value is worked out from the state and
    // needs no column.
    EXPECT_EQ(s.CanRelease(), r.state != WindowState::kRunning);
  };
  check(ok, ready);
  ASSERT_TRUE(ok.Start());
  check(ok, {WindowState::kRunning, "Reorganizacion en proceso ...", false, false, "Cancel"});
  ok.Finish();
  check(ok, {WindowState::kDone, "Reorganizacion completa", false, true, "Exit"});

  ASSERT_TRUE(failed.Start());
  check(failed,
        {WindowState::kRunning, "Creacion de la base de datos en proceso ...", false, false,
         "Cancel"});
  failed.Fail();
  check(failed, {WindowState::kFailed, "Creacion no completada", false, true, "Cancel"});
}

TEST(ReorgWindowState, FailedAndDoneAreFinal) {
  ReorgWindowState s("eng", "REO");
  // Fail is accepted straight from kReady, without a Start. After it Start returns false and
  // Finish changes nothing.
  s.Fail();
  EXPECT_EQ(s.state(), WindowState::kFailed);
  EXPECT_FALSE(s.Start());
  s.Finish();
  EXPECT_EQ(s.state(), WindowState::kFailed);
  EXPECT_EQ(s.status_text(), "Reorganization not completed");

  ReorgWindowState d("eng", "CRE");
  ASSERT_TRUE(d.Start());
  d.Finish();
  d.Fail();
  EXPECT_EQ(d.state(), WindowState::kDone);
  EXPECT_FALSE(d.Start());
  EXPECT_EQ(d.status_text(), "Create complete");
}

TEST(ReorgWindowState, SuccessOnlyFromRunning) {
  ReorgWindowState s("ita", "REO");
  // Finish without a Start is ignored, so a window that never ran cannot report success.
  s.Finish();
  EXPECT_EQ(s.state(), WindowState::kReady);
  EXPECT_FALSE(s.succeeded());
}

}  // namespace
}  // namespace reorg
