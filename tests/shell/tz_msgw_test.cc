/*
 * Checks where a message ends up, which depends on what is open: a row in the reorganization list
 * first, then the line inside the wait window or a one-line window already on top, and otherwise
 * the status bar. Each test therefore opens its windows before it sends a message, then reads the
 * text back from the place expected and often checks that the other places stayed untouched. The
 * last tests run the error handler over the same windows, with retries that leave their texts
 * there, and the message box that takes its title from the window on top.
 */
#include "shell/tz_msgw.h"

#include <gtest/gtest.h>

#include "platform/runtime/calendar.h"
#include "platform/runtime/text.h"
#include "platform/ui/font_metrics.h"
#include "shell/runtime_library.h"
#include "shell/shell_fixture.h"
#include "shell/tz_errw.h"
#include "shell/tzauxwin.h"
#include "shell/window_names.h"

namespace shell {
namespace {

using runtime::Value;

class TzMsgwTest : public ShellFixture {
 protected:
  // The form is used without a null check, so MakeReorgWindow must have run first.
  std::vector<std::string> ListRows() {
    return forms.Find(kReorgWindowForm)->Rows(kReorgWindowList);
  }
  // Gives an empty list both for a missing window and for one without lines; tests that must tell
  // these apart ask Exists or Find.
  std::vector<std::string> LineOfWmsg() {
    const ui::CharWindow* w = desktop.windows().Find(kMessageWindow);
    if (w == nullptr) return {};
    return std::vector<std::string>(w->lines().begin(), w->lines().end());
  }
};

// One message value and the list row it must become; `what` names the case in test output.
struct ListRow {
  const char* what;
  Value value;
  const char* row;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ListRow. Without it, a failure would print the parameter as raw bytes.
void PrintTo(const ListRow& r, std::ostream* os) { *os << r.what; }

class TzMsgwListTest : public TzMsgwTest, public ::testing::WithParamInterface<ListRow> {};

TEST_P(TzMsgwListTest, ReorganizationWindowGetsANewRow) {
  // Fixes the order of the date case: 21 December 2026 becomes "21/12/26".
  tables->settings().date.format = runtime::DateFormat::kBritish;
  MakeReorgWindow();
  // An earlier row shows that the second message is appended and does not replace it.
  TzMsgw(sys, Value::Text("first"));
  TzMsgw(sys, GetParam().value);
  EXPECT_EQ(ListRows(), (std::vector<std::string>{"first", GetParam().row}));
  EXPECT_FALSE(desktop.status_bar().exists());
  EXPECT_FALSE(desktop.windows().Exists(kMessageWindow));
}

// Leading blanks are kept and trailing ones cut, so a single blank gives an empty row, which is
// still added. Numbers take ten columns with two decimals: 3.14159 becomes six blanks and "3.14".
INSTANTIATE_TEST_SUITE_P(
    Values, TzMsgwListTest,
    ::testing::Values(
        ListRow{"text", Value::Text("Creando el \u00edndice CONTSC ..."),
                "Creando el \u00edndice CONTSC ..."},
        ListRow{"trailing blanks", Value::Text("  lead and trail   "), "  lead and trail"},
        ListRow{"empty", Value::Text(""), ""}, ListRow{"one blank", Value::Text(" "), ""},
        ListRow{"number", Value::Num(3.14159, 5), "      3.14"},
        ListRow{"date", Value::OfDate(runtime::Date{runtime::JulianDayFromYmd({2026, 12, 21})}),
                "21/12/26"}));

TEST_F(TzMsgwTest, ReorganizationWindowWinsOverTheWaitWindow) {
  // Both destinations are open at once, so the empty line window shows that the list was chosen
  // and that the message was not written twice.
  MakeReorgWindow();
  Tzauxwin(sys, "SET");
  TzMsgw(sys, Value::Text("x"));
  EXPECT_EQ(ListRows(), std::vector<std::string>{"x"});
  EXPECT_TRUE(LineOfWmsg().empty());
}

TEST_F(TzMsgwTest, WaitWindowLineKeepsItsColumnsAndCutsALongMessage) {
  Tzauxwin(sys, "SET");
  EXPECT_TRUE(runtime::EqualsNoCase(desktop.WindowOnTop(), kWaitWindow));
  const std::string long_text(60, 'x');
  TzMsgw(sys, Value::Text(long_text));
  const ui::CharWindow* line = desktop.windows().Find(kMessageWindow);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->spec().cols, kWaitLineCols);
  EXPECT_TRUE(runtime::EqualsNoCase(line->spec().in, kWaitWindow));
  ASSERT_EQ(line->lines().size(), 1u);
  // The line begins with one blank, so 61 characters are offered and cut to what the window holds.
  EXPECT_EQ(line->lines()[0], runtime::CutUtf8(" " + long_text, line->column_capacity()));
  // Proves that a cut took place: with room for all 61 characters, the comparison above would pass
  // without one.
  EXPECT_LT(line->lines()[0].size(), long_text.size());
  // Later messages land in the same line, which shows the latest alone.
  EXPECT_TRUE(runtime::EqualsNoCase(desktop.WindowOnTop(), kMessageWindow));
  TzMsgw(sys, Value::Text("next"));
  EXPECT_EQ(LineOfWmsg(), std::vector<std::string>{" next"});
  EXPECT_FALSE(desktop.status_bar().exists());
}

TEST_F(TzMsgwTest, WaitWindowResetReleasesBoth) {
  Tzauxwin(sys, "SET");
  Tzauxwin(sys, "RESET");
  EXPECT_FALSE(desktop.windows().Exists(kMessageWindow));
  EXPECT_FALSE(desktop.windows().Exists(kWaitWindow));
}

TEST_F(TzMsgwTest, WaitWindowPlaceSizeAndFrame) {
  Tzauxwin(sys, "SET");
  const ui::Screen& screen = desktop.screen();
  const ui::CharWindow* wait = desktop.windows().Find(kWaitWindow);
  ASSERT_NE(wait, nullptr);
  // The window is centred across by half its 50 columns: a screen of 40 rows and 100 columns puts
  // it at row 14, column 25.
  EXPECT_DOUBLE_EQ(wait->spec().row, screen.rows() / 2.0 - 6);
  EXPECT_DOUBLE_EQ(wait->spec().col, screen.cols() / 2.0 - 25);
  EXPECT_EQ(wait->spec().rows, 5);
  EXPECT_EQ(wait->spec().cols, 50);
  EXPECT_EQ(wait->spec().colours.back, ui::colour::kLightGrey);
  EXPECT_TRUE(wait->spec().font.bold);
  ASSERT_EQ(wait->figures().size(), 2u);  // the etched frame
  EXPECT_EQ(wait->figures()[0].colour, ui::colour::kDarkGrey);
  EXPECT_EQ(wait->figures()[1].colour, ui::colour::kWhite);
  const ui::CharWindow* line = desktop.windows().Find(kMessageWindow);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->spec().row, 2);
  EXPECT_EQ(line->spec().col, 3);
  // "SET" prepares the line window but leaves it hidden; it comes to the top with the first
  // message.
  EXPECT_FALSE(line->shown());
}

TEST_F(TzMsgwTest, OneLineWindowIsMadeCentredAndSizedToTheText) {
  const std::string text = "Abriendo tablas";
  TzRmsgw(sys, text);
  const ui::CharWindow* w = desktop.windows().Find(kMessageWindow);
  ASSERT_NE(w, nullptr);
  const ui::Screen& screen = desktop.screen();
  EXPECT_DOUBLE_EQ(w->spec().row, screen.rows() / 2.0 - 1);
  // Centring counts the characters of the text, not the wider window: 15 characters on 100 columns
  // start at 42.5. The width below is measured in the window's font, with four columns added.
  EXPECT_DOUBLE_EQ(w->spec().col, (screen.cols() - static_cast<double>(text.size())) / 2);
  EXPECT_DOUBLE_EQ(w->spec().cols, ui::TextColumns(text, w->spec().font) + 4);
  EXPECT_TRUE(w->shown());
  EXPECT_EQ(LineOfWmsg(), std::vector<std::string>{" " + text});
  EXPECT_TRUE(runtime::EqualsNoCase(desktop.WindowOnTop(), kMessageWindow));
}

TEST_F(TzMsgwTest, OneLineWindowWidensForALongerTextAndKeepsItsSizeForAShorter) {
  TzRmsgw(sys, "short");
  const double row = desktop.windows().Find(kMessageWindow)->spec().row;
  const std::string longer(70, 'y');
  TzRmsgw(sys, longer);
  // Looked up again after the call, so the test does not rely on the earlier window object
  // surviving the change of size.
  const ui::CharWindow* w = desktop.windows().Find(kMessageWindow);
  EXPECT_EQ(w->spec().cols, 74);
  EXPECT_EQ(w->spec().row, row);
  // Held at zero when the text is wider than the screen: on 60 columns, (60 - 70) / 2 would be -5.
  EXPECT_DOUBLE_EQ(w->spec().col, std::max(0.0, (desktop.screen().cols() - 70.0) / 2));
  TzRmsgw(sys, "s");
  EXPECT_EQ(desktop.windows().Find(kMessageWindow)->spec().cols, 74);
  EXPECT_EQ(LineOfWmsg(), std::vector<std::string>{" s"});
}

TEST_F(TzMsgwTest, OneLineWindowOnTopTakesTheNextMessage) {
  TzRmsgw(sys, "one");
  TzMsgw(sys, Value::Text("two"));
  EXPECT_EQ(LineOfWmsg(), std::vector<std::string>{" two"});
  EXPECT_FALSE(desktop.status_bar().exists());
}

TEST_F(TzMsgwTest, StatusBarIsMadeOnFirstUseAndAnEmptyTextNeverShowsItAgain) {
  // With the registry emptied, finding the forms procedures loaded further down shows that sending
  // the message loaded them.
  rt.registry().DropAll();
  TzMsgw(sys, Value::Text("hola"));
  ui::StatusBar& bar = desktop.status_bar();
  ASSERT_TRUE(bar.exists());
  EXPECT_TRUE(bar.visible());
  EXPECT_EQ(bar.text(), "hola");
  EXPECT_TRUE(rt.registry().IsLoaded(kFormsProcedures));
  bar.Hide();
  // A blank message clears the text but leaves a hidden bar hidden; the next message with text
  // shows it again.
  TzMsgw(sys, Value::Text(" "));
  EXPECT_FALSE(bar.visible());
  EXPECT_EQ(bar.text(), "");
  TzMsgw(sys, Value::Text("otra"));
  EXPECT_TRUE(bar.visible());
  EXPECT_EQ(bar.text(), "otra");
}

TEST_F(TzMsgwTest, CallableByName) {
  const Value args[] = {Value::Text("por nombre")};
  rt.registry().Call("TZ_MSGW", args);
  EXPECT_EQ(desktop.status_bar().text(), "por nombre");
}

TEST_F(TzMsgwTest, LogicalHasNoMessageTextAndIsAnError) {
  // Text, numbers and dates can be turned into a message; a logical value ends in a program
  // failure.
  EXPECT_THROW(TzMsgw(sys, Value::Logical(true)), runtime::ProgramFailed);
}

// The error handler over the real windows.
TEST_F(TzMsgwTest, BusyTableWhileTheReorganizationWindowIsOpenAddsARowPerRetry) {
  MakeReorgWindow();
  rt.values().Set("tz_dvc", Value::Text("SCR"));
  InstallTzErrw(rt, sys.error_screen());
  // The operation fails three times and succeeds on the fourth run, so the list gets three rows.
  // The 6000 milliseconds on the clock come to 2000 for each retry.
  int runs = 0;
  rt.dispatcher().Run([&]() -> runtime::MaybeError {
    if (++runs <= 3) {
      return runtime::MakeError(runtime::err::kFileInUseByOther,
                                "File 'CONTRAT.dbf' is in use by another user.");
    }
    return std::nullopt;
  });
  EXPECT_EQ(ListRows(),
            std::vector<std::string>(3, "File 'CONTRAT.dbf' is in use by another user."));
  EXPECT_EQ(clock.MonotonicMillis(), 6000);
  EXPECT_FALSE(desktop.windows().Exists(kMessageWindow));  // the placeholder is gone
}

// Looks at the screen while the handler waits for a key.
class LookingKeys : public runtime::KeySource {
 public:
  explicit LookingKeys(std::function<void()> look) : look_(std::move(look)) {}
  // Returning no key acts like a wait that ran out, so the handler goes on to retry. `look_` runs
  // first, while the window is still up.
  int WaitKey(double) override {
    look_();
    return runtime::key::kNone;
  }
  void ClearTypeAhead() override {}

 private:
  std::function<void()> look_;
};

TEST_F(TzMsgwTest, BusyWithNoWindowShowsTheTextInAWidenedPlaceholderThenReleasesIt) {
  const std::string message = "File 'X.dbf' cannot be locked.";
  bool looked = false;
  // The placeholder exists only between the failure and the retry, so it has to be examined from
  // inside the key wait.
  LookingKeys looking([&] {
    looked = true;
    const ui::CharWindow* w = desktop.windows().Find(kMessageWindow);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->shown());
    // The message has 30 characters, which makes 34 columns; on a 100-column screen it starts at
    // column 35.
    EXPECT_EQ(w->spec().cols, message.size() + 4);
    EXPECT_DOUBLE_EQ(w->spec().col, (desktop.screen().cols() - double(message.size())) / 2);
    EXPECT_EQ(LineOfWmsg(), std::vector<std::string>{" " + message});
  });
  rt.set_keys(&looking);
  InstallTzErrw(rt, sys.error_screen());
  bool first = true;
  // Fails once and then succeeds, which gives the handler one wait and lets it release the window
  // afterwards.
  rt.dispatcher().Run([&]() -> runtime::MaybeError {
    if (!first) return std::nullopt;
    first = false;
    return runtime::MakeError(runtime::err::kFileCannotBeLocked, message);
  });
  // Without this check, the test would pass even if the wait, and with it the expectations in the
  // callback, had not been reached.
  EXPECT_TRUE(looked);
  EXPECT_FALSE(desktop.windows().Exists(kMessageWindow));
  EXPECT_FALSE(desktop.status_bar().exists());
}

TEST_F(TzMsgwTest, MessageBoxIsTitledWithTheWindowOnTop) {
  ui::CharWindowSpec spec;
  spec.title = "Exportar";
  desktop.windows().Define("expw", spec);
  // Activating the window puts it on top, which is where the box takes its title from.
  desktop.windows().Activate("expw");
  const Value args[] = {Value::Num(12)};
  rt.registry().Call("tz_errmw", args);
  ASSERT_EQ(prompter.shown().size(), 1u);
  EXPECT_EQ(prompter.shown()[0].title, "Exportar");
  // The number is formatted as in the list: ten columns, two decimals.
  EXPECT_EQ(prompter.shown()[0].text, "     12.00");
  EXPECT_EQ(prompter.shown()[0].icon, runtime::BoxIcon::kExclamation);
}

}  // namespace
}  // namespace shell
