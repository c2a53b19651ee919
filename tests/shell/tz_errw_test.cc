/*
 * Runs statements that fail a set number of times through the run's dispatcher, with the tz_errw
 * handler installed, and checks what it does for each kind of error number. Busy files are
 * reported and waited for, a printer that is not ready asks for a key, a missing structural index
 * is retried silently, and other numbers remove the handler before one more attempt.
 * RecordingScreen keeps the order of the screen calls and a manual clock measures the waits, so
 * both can be compared exactly without real delays.
 */
#include "shell/tz_errw.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/runtime/clock.h"
#include "platform/runtime/key_source.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text.h"
#include "support/recording_reporter.h"

namespace shell {
namespace {

using runtime::Error;
using runtime::MaybeError;
using runtime::Value;
namespace err = runtime::err;

// Records what the handler does to the screen, as short event strings.
class RecordingScreen : public ErrorScreen {
 public:
  std::string TopWindow() const override { return top; }
  // Window names are kept in upper case, so a lookup ignores case. A test that inserts into
  // `windows` directly must give the name in upper case.
  bool WindowExists(std::string_view name) const override {
    return windows.count(runtime::ToUpperAscii(name)) != 0;
  }
  void DefineMessagePlaceholder() override {
    windows.insert("_WMSG");
    events.push_back("define placeholder");
  }
  void ActivateWindow(std::string_view name, bool show) override {
    // Only activation changes `top`; releasing a window leaves its name here.
    top = std::string(name);
    events.push_back(std::string(show ? "activate " : "activate hidden ") + top);
  }
  void ReleaseWindow(std::string_view name) override {
    windows.erase(runtime::ToUpperAscii(name));
    events.push_back("release " + std::string(name));
  }
  void ShowMessage(const Value& v) override {
    messages.push_back(v.text());
    events.push_back("message");
  }
  void SetOutputDevice(OutputDevice d) override {
    events.push_back(d == OutputDevice::kScreen ? "device screen" : "device printer");
  }
  void ReleaseEverything() override { events.push_back("release everything"); }

  std::string top;
  std::set<std::string> windows;
  std::vector<std::string> events;
  std::vector<std::string> messages;
};

// A statement that fails `failures` times, then succeeds.
struct Flaky {
  int failures;
  int number;
  std::string message = "File 'CONTRAT.dbf' is in use by another user.";
  int runs = 0;
  MaybeError operator()() {
    ++runs;
    // With failures = 3, runs 1 to 3 return the error and run 4 succeeds, so `runs` ends at
    // failures + 1 when each error is retried.
    if (runs <= failures) return runtime::MakeError(number, message);
    return std::nullopt;
  }
};

class TzErrwTest : public ::testing::Test {
 protected:
  // The handler reads tz_dvc and tz_msgl when an error comes, not when it is installed, so a test
  // may change or remove them before Run. SCR means output is already on the screen, and no device
  // event is expected.
  TzErrwTest() : rt("/tmp"), keys(&clock) {
    rt.set_clock(&clock);
    rt.set_keys(&keys);
    rt.dispatcher().SetReporter(&reporter);
    rt.values().Set("tz_dvc", Value::Text("SCR"));
    rt.values().Set("tz_msgl", Value::Text("spa"));
    InstallTzErrw(rt, screen);
  }
  void Run(Flaky& s) {
    // The statement is called through a reference, so the caller's Flaky keeps the count of runs
    // across retries, even when Run ends by an exception.
    rt.dispatcher().Run([&] { return s(); });
  }

  runtime::Runtime rt;
  runtime::ManualClock clock;
  runtime::ScriptedKeys keys;
  RecordingScreen screen;
  testsupport::RecordingReporter reporter;
};

class TzErrwBusyTest : public TzErrwTest, public ::testing::WithParamInterface<int> {};

TEST_P(TzErrwBusyTest, ShowsThePlatformTextAtEveryRetryUntilTheFileIsFree) {
  screen.top = "tzReorgWindow";
  screen.windows.insert("TZREORGWINDOW");
  // Three failures give 4 runs, 3 messages and 3 waits; with no key pushed, each wait lasts its
  // full 2000 ms, 6000 ms in total.
  Flaky s{3, GetParam()};
  Run(s);
  EXPECT_EQ(s.runs, 4);
  EXPECT_EQ(screen.messages, std::vector<std::string>(3, s.message));
  EXPECT_EQ(keys.waits(), 3);
  EXPECT_EQ(clock.MonotonicMillis(), 3 * 2000);  // two seconds a wait, on the clock
  // What one retry does to the screen. The placeholder is defined because no _WMSG window exists
  // yet, released again after the message, and the window that was on top is activated last, so
  // each retry starts from the same state.
  const std::vector<std::string> one = {"define placeholder", "activate hidden _wmsg", "message",
                                        "release _wmsg", "activate tzReorgWindow"};
  ASSERT_EQ(screen.events.size(), 3 * one.size());
  EXPECT_EQ(std::vector<std::string>(screen.events.begin(), screen.events.begin() + 5), one);
  // A busy error leaves the handler installed, unlike the numbers it does not know.
  EXPECT_TRUE(rt.dispatcher().has_handler());
}

INSTANTIATE_TEST_SUITE_P(Numbers, TzErrwBusyTest,
                         ::testing::Values(err::kFileInUse, err::kFileInUseByOther,
                                           err::kRecordInUse, err::kFileCannotBeOpened,
                                           err::kFileCannotBeLocked, err::kFileAccessDenied));

// With _WMSG already there, the handler neither defines nor releases it: it removes only a window
// it has made itself.
TEST_F(TzErrwTest, BusyKeepsAnExistingMessageWindow) {
  screen.windows.insert("_WMSG");
  Flaky s{1, err::kFileInUseByOther};
  Run(s);
  EXPECT_EQ(screen.events, (std::vector<std::string>{"activate hidden _wmsg", "message"}));
}

TEST_F(TzErrwTest, EscapeInTheBusyWaitEndsTheRunAtOnce) {
  // The key is pushed before the run, so the first busy wait finds it and the statement gets no
  // second run.
  keys.Push(runtime::key::kEscape);
  Flaky s{5, err::kFileInUseByOther};
  try {
    Run(s);
    FAIL() << "the run went on";
  } catch (const runtime::RunEnded& ended) {
    EXPECT_EQ(ended.exit_code(), runtime::kExitEndedAtOnce);
  }
  EXPECT_EQ(s.runs, 1);
  EXPECT_EQ(screen.messages.size(), 1u);
}

TEST_F(TzErrwTest, OtherKeyInTheBusyWaitRetriesAtOnce) {
  keys.Push('x');
  Flaky s{1, err::kFileInUse};
  Run(s);
  EXPECT_EQ(s.runs, 2);
  // The key ends the wait before any of the two seconds pass, so the manual clock has not moved.
  EXPECT_EQ(clock.MonotonicMillis(), 0);
}

struct PrinterRow {
  const char* tz_msgl;  // nullptr: no value
  const char* text;
};

// GoogleTest finds this function by the argument's type when it prints a parameter. The null case
// needs its own text because streaming a null char pointer is undefined.
void PrintTo(const PrinterRow& r, std::ostream* os) { *os << (r.tz_msgl ? r.tz_msgl : "(none)"); }

class TzErrwPrinterTest : public TzErrwTest, public ::testing::WithParamInterface<PrinterRow> {};

TEST_P(TzErrwPrinterTest, AsksInTheLanguageOfTzMsgl) {
  if (GetParam().tz_msgl)
    rt.values().Set("tz_msgl", Value::Text(GetParam().tz_msgl));
  else
    rt.values().Remove("tz_msgl");
  // No key is pushed, so the wait ends without one, which counts as a retry: one failure, one
  // message, two runs.
  Flaky s{1, err::kPrinterNotReady};
  Run(s);
  EXPECT_EQ(s.runs, 2);
  EXPECT_EQ(screen.messages, std::vector<std::string>{GetParam().text});
}

// Both a language without a text of its own, here deu, and a missing tz_msgl fall back to English.
INSTANTIATE_TEST_SUITE_P(
    Languages, TzErrwPrinterTest,
    ::testing::Values(PrinterRow{"spa", "Impresora no esta lista. Reintentar/Abortar?"},
                      PrinterRow{"por", "Impressora nao pronta. Retentar/Abortar?"},
                      PrinterRow{"ita", "La stampante non \u00e8 pronta. Riprova/Annulla?"},
                      PrinterRow{"eng", "Printer not ready. Retry/Abort?"},
                      PrinterRow{"deu", "Printer not ready. Retry/Abort?"},
                      PrinterRow{nullptr, "Printer not ready. Retry/Abort?"}));

class TzErrwAbortTest : public TzErrwTest, public ::testing::WithParamInterface<int> {};

// Both cases of the letter end the run after the first failure. The value store ends empty
// although the fixture put two values into it.
TEST_P(TzErrwAbortTest, AEndsTheRunAndReleasesEverything) {
  keys.Push(GetParam());
  Flaky s{3, err::kPrinterNotReady};
  EXPECT_THROW(Run(s), runtime::RunEnded);
  EXPECT_EQ(s.runs, 1);
  EXPECT_EQ(screen.events.back(), "release everything");
  EXPECT_EQ(rt.values().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Keys, TzErrwAbortTest, ::testing::Values('a', 'A'));

TEST_F(TzErrwTest, PrinterOtherKeyOrNoneRetries) {
  // One key for two failures: the first wait gets r and the second gets nothing, so both ways of
  // retrying are covered.
  keys.Push('r');
  Flaky s{2, err::kPrinterNotReady};
  Run(s);
  EXPECT_EQ(s.runs, 3);
  EXPECT_EQ(screen.messages.size(), 2u);
}

TEST_F(TzErrwTest, MissingStructuralIndexIsRetriedSilently) {
  Flaky s{1, err::kStructuralIndexMissing};
  Run(s);
  EXPECT_EQ(s.runs, 2);
  EXPECT_TRUE(screen.events.empty());
  EXPECT_EQ(keys.waits(), 0);
  EXPECT_TRUE(rt.dispatcher().has_handler());
}

// Run 1 fails and the handler removes itself; run 2 fails with no handler left, so the error is
// reported once and ProgramFailed is thrown. The remaining failures of the five are never reached.
TEST_F(TzErrwTest, OtherNumberRemovesTheHandlerAndRetriesOnce) {
  Flaky s{5, err::kFileDoesNotExist, "File 'NADA.dbf' does not exist."};
  EXPECT_THROW(Run(s), runtime::ProgramFailed);
  EXPECT_EQ(s.runs, 2);
  EXPECT_TRUE(screen.events.empty());
  EXPECT_FALSE(rt.dispatcher().has_handler());
  EXPECT_EQ(reporter.Numbers(), std::vector<int>{err::kFileDoesNotExist});
  // Every later error goes to the platform as well.
  Flaky busy{1, err::kFileInUseByOther};
  EXPECT_THROW(Run(busy), runtime::ProgramFailed);
  // The same busy number that would be waited for with the handler in place now fails on its first
  // run.
  EXPECT_EQ(busy.runs, 1);
}

TEST_F(TzErrwTest, RefusedAccessIsNotWaitedForAsABusyFile) {
  // No permission or a read-only file system: waiting does not help.
  Flaky s{5, err::kPermissionDenied, "Access to file 'CONTRAT.DBF' is denied"};
  // This number differs from kFileAccessDenied, which is among the busy numbers. It takes the path
  // of unknown numbers: one retry without a wait, then the report.
  EXPECT_THROW(Run(s), runtime::ProgramFailed);
  EXPECT_EQ(s.runs, 2);
  EXPECT_EQ(keys.waits(), 0);
  EXPECT_EQ(reporter.Numbers(), std::vector<int>{err::kPermissionDenied});
}

TEST_F(TzErrwTest, OtherNumberThatSucceedsOnTheRetryGoesOn) {
  Flaky s{1, err::kFieldNotFound};
  Run(s);
  EXPECT_EQ(s.runs, 2);
  // The handler stays removed even though the retry succeeded.
  EXPECT_FALSE(rt.dispatcher().has_handler());
}

TEST_F(TzErrwTest, PrinterDeviceGoesToTheScreenAndBackBeforeTheRetry) {
  rt.values().Set("tz_dvc", Value::Text("PRN"));
  Flaky s{1, err::kFileInUseByOther};
  Run(s);
  // The screen must be selected before anything is shown and the printer restored after the last
  // window call, so that the retried statement prints where it did before.
  EXPECT_EQ(screen.events.front(), "device screen");
  EXPECT_EQ(screen.events.back(), "device printer");
}

TEST_F(TzErrwTest, TzDllSetKeepsOutputOnTheScreen) {
  rt.values().Set("tz_dvc", Value::Text("PRN"));
  rt.values().Set("tz_dll_set", Value::Logical(true));
  // This error shows nothing by itself, so an empty event list proves that no device change was
  // made.
  Flaky s{1, err::kStructuralIndexMissing};
  Run(s);
  EXPECT_TRUE(screen.events.empty());
}

TEST_F(TzErrwTest, NoOutputDeviceValueSkipsTheDeviceTests) {
  rt.values().Remove("tz_dvc");
  Flaky s{1, err::kFileInUse};
  Run(s);
  // Both device events contain this word, so its absence rules out a switch in either direction.
  for (const std::string& e : screen.events) EXPECT_EQ(e.find("device"), std::string::npos);
}

}  // namespace
}  // namespace shell
