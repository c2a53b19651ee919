/*
 * Tests what Dispatcher::Run does when a statement returns an error. The handler is asked first,
 * and its answer leads to another try or to RunEnded; without a handler the reporter gets the
 * error and ProgramFailed is thrown. The statements are Flaky objects, whose run counts show how
 * often the dispatcher tried them. Stop requests cut in before a first try or a retry.
 */
#include "platform/runtime/dispatcher.h"
#include "support/recording_reporter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace runtime {
namespace {

// A statement that fails `failures` times with `number`, then succeeds.
struct Flaky {
  int failures;
  int number = err::kFileInUseByOther;
  int runs = 0;
  MaybeError operator()() {
    // Counted before the comparison: with failures = 2, runs 1 and 2 fail and run 3 succeeds.
    ++runs;
    if (runs <= failures) return MakeError(number, "File 'X.dbf' is in use by another user.");
    return std::nullopt;
  }
};

TEST(DispatcherTest, RetryingHandlerRunsFailingStatementUntilItSucceeds) {
  Dispatcher d;
  int calls = 0;
  d.SetHandler([&](const Error&) { ++calls; return HandlerAnswer::kRetry; });
  Flaky s{2};
  // The lambda refers to s, so the runs are counted in the test's own object and not in a copy.
  d.Run([&] { return s(); });
  EXPECT_EQ(s.runs, 3);
  EXPECT_EQ(calls, 2);
}

TEST(DispatcherTest, WithoutHandlerThePlatformReportsAndTheProgramStops) {
  Dispatcher d;
  testsupport::RecordingReporter reporter;
  d.SetReporter(&reporter);
  d.PushProgram("reorgtbl");
  Flaky s{5, err::kFileDoesNotExist};
  bool after = false;
  try {
    d.Run([&] { return s(); });
    // Reached only if Run returns, which would let the program go on after a failure that nobody
    // handled.
    after = true;
  } catch (const ProgramFailed& f) {
    EXPECT_EQ(f.error().number, err::kFileDoesNotExist);
  }
  EXPECT_FALSE(after);
  EXPECT_EQ(s.runs, 1);
  ASSERT_EQ(reporter.errors.size(), 1u);
  EXPECT_EQ(reporter.programs[0], "reorgtbl");
}

TEST(DispatcherTest, HandlerThatRemovesItselfHandsTheRepeatedFailureToThePlatform) {
  Dispatcher d;
  testsupport::RecordingReporter reporter;
  d.SetReporter(&reporter);
  int handled = 0;
  d.SetHandler([&](const Error&) {
    ++handled;
    // Removed from inside its own call, the handler still has its kRetry obeyed. The second
    // failure then finds no handler and goes to the reporter.
    d.RemoveHandler();
    return HandlerAnswer::kRetry;
  });
  Flaky s{10, err::kFileDoesNotExist};
  EXPECT_THROW(d.Run([&] { return s(); }), ProgramFailed);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(s.runs, 2);  // the original try and the one retry
  EXPECT_FALSE(d.has_handler());
  EXPECT_EQ(reporter.errors.size(), 1u);

  // The next failure goes straight to the platform.
  Flaky next{1};
  EXPECT_THROW(d.Run([&] { return next(); }), ProgramFailed);
  EXPECT_EQ(next.runs, 1);
}

TEST(DispatcherTest, QuitEndsTheRun) {
  Dispatcher d;
  d.SetHandler([](const Error&) { return HandlerAnswer::kQuit; });
  Flaky s{1};
  EXPECT_THROW(d.Run([&] { return s(); }), RunEnded);
}

TEST(DispatcherTest, AStopRequestEndsTheRunBeforeTheNextStatementOrRetry) {
  Dispatcher d;
  // Asked before a statement: it never runs.
  d.RequestStop();
  int runs = 0;
  try {
    d.Run([&]() -> MaybeError { ++runs; return std::nullopt; });
    ADD_FAILURE() << "the statement ran";
  } catch (const RunEnded& ended) {
    // The exception carries the exit code, by which a requested stop can be told from another end.
    EXPECT_EQ(ended.exit_code(), kExitEndedAtOnce);
  }
  EXPECT_EQ(runs, 0);
  // Used up: the next statement runs.
  EXPECT_FALSE(d.stop_requested());
  d.Run([&]() -> MaybeError { ++runs; return std::nullopt; });
  EXPECT_EQ(runs, 1);
  // Asked by the handler of a busy file (a signal during its wait): the
  // retry does not happen.
  d.SetHandler([&](const Error&) {
    d.RequestStop();
    return HandlerAnswer::kRetry;
  });
  Flaky s{5};
  EXPECT_THROW(d.Run([&] { return s(); }), RunEnded);
  EXPECT_EQ(s.runs, 1);
}

TEST(DispatcherTest, SwappedHandlerCanBePutBack) {
  Dispatcher d;
  std::vector<std::string> seen;
  d.SetHandler([&](const Error&) { seen.push_back("main"); return HandlerAnswer::kRetry; });
  // A copy, so setting the next handler does not change it.
  ErrorHandler saved = d.handler();
  d.SetHandler([&](const Error&) { seen.push_back("search"); return HandlerAnswer::kRetry; });
  Flaky a{1};
  d.Run([&] { return a(); });
  d.SetHandler(saved);
  Flaky b{1};
  d.Run([&] { return b(); });
  EXPECT_EQ(seen, (std::vector<std::string>{"search", "main"}));
}

TEST(DispatcherTest, RaiseNeverReturns) {
  Dispatcher d;
  testsupport::RecordingReporter reporter;
  d.SetReporter(&reporter);
  int handled = 0;
  d.SetHandler([&](const Error&) {
    ++handled;
    d.RemoveHandler();
    return HandlerAnswer::kRetry;
  });
  // Raise has no statement to run again, so kRetry brings up the same error once more. The handler
  // is gone by then: the reporter gets the error and ProgramFailed leaves Raise.
  EXPECT_THROW(d.Raise(MakeError(err::kFieldNotFound, "Field 'X' is not found.")), ProgramFailed);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(reporter.errors.size(), 1u);
}

}  // namespace
}  // namespace runtime
