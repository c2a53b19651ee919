/*
 * Exercises a table of callable procedures grouped in modules, together with the dispatcher that
 * handles their errors. Procedures are registered first, become callable once their module is
 * loaded, and are then entered from outside through Run or from one another through Call. Run
 * turns a failure into a CallResult, while the end of the whole run passes through it as an
 * exception.
 */
#include "platform/runtime/registry.h"
#include "support/recording_reporter.h"

#include <gtest/gtest.h>

namespace runtime {
namespace {

class RegistryTest : public ::testing::Test {
 protected:
  // `d` is declared before `reg` because members are built in declaration order and `reg` is
  // constructed from it.
  RegistryTest() : reg(d) { d.SetReporter(&reporter); }
  Dispatcher d;
  testsupport::RecordingReporter reporter;
  Registry reg;
};

TEST_F(RegistryTest, LookupIgnoresCase) {
  reg.Register("", "tzt0001", [](Args) { return Value::Num(1); });
  EXPECT_TRUE(reg.IsCallable("TZT0001"));
  EXPECT_EQ(reg.Call("TzT0001").number(), 1);
}

TEST_F(RegistryTest, ProcedureNeedsItsModule) {
  reg.Register("xcrypto", "decpki", [](Args) { return Value::Logical(true); });
  EXPECT_FALSE(reg.IsCallable("decpki"));
  // Load returns an optional error, so a false result means that the module was loaded.
  ASSERT_FALSE(reg.Load("XCRYPTO"));
  EXPECT_TRUE(reg.IsCallable("DECPKI"));
}

TEST_F(RegistryTest, LoadOnlyAndDropAll) {
  reg.Register("c474", "ro0", [](Args) { return Value(); });
  reg.Register("tzforms", "tzstatus", [](Args) { return Value(); });
  ASSERT_FALSE(reg.Load("tzforms"));
  // LoadOnly also drops the modules loaded before, which is why tzstatus stops being callable.
  ASSERT_FALSE(reg.LoadOnly("c474"));
  EXPECT_TRUE(reg.IsCallable("ro0"));
  EXPECT_FALSE(reg.IsCallable("tzstatus"));
  reg.DropAll();
  EXPECT_FALSE(reg.IsCallable("ro0"));
  EXPECT_TRUE(reg.loaded().empty());
}

TEST_F(RegistryTest, LoadingAnUnknownModuleIsAnError) {
  auto e = reg.Load("nosuchfile");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->number, err::kFileDoesNotExist);
}

TEST_F(RegistryTest, CallingAProcedureOfADroppedModuleFailsInTheGeneralCase) {
  reg.Register("c165", "cd0", [](Args) { return Value(); });
  ASSERT_FALSE(reg.Load("c165"));
  reg.DropAll();
  std::vector<int> seen;
  d.SetHandler([&](const Error& e) {
    seen.push_back(e.number);
    // With the handler gone, the retried call fails again and goes to the reporter. That is why
    // the handler sees one error and the reporter also holds exactly one.
    d.RemoveHandler();  // the general case of the system's handler
    return HandlerAnswer::kRetry;
  });
  bool after = false;
  reg.Register("", "caller", [&](Args) {
    reg.Call("cd0");
    after = true;
    return Value();
  });
  CallResult r = reg.Run("caller");
  EXPECT_EQ(r.outcome, Outcome::kFailed);
  EXPECT_EQ(r.error.number, err::kProcedureNotFound);
  EXPECT_FALSE(after);
  EXPECT_EQ(seen, std::vector<int>{err::kProcedureNotFound});
  EXPECT_EQ(reporter.errors.size(), 1u);
}

TEST_F(RegistryTest, FailureInsideACalleeEndsEveryCallerUpToTheRoad) {
  std::vector<std::string> ran;
  // The return type is spelled out because the body has no return statement: Raise leaves by
  // unwinding, past the rest of "driver" as well, up to Run.
  reg.Register("", "step", [&](Args) -> Value {
    ran.push_back("step");
    d.Raise(MakeError(err::kFileDoesNotExist, "File 'ESCALA.dbf' does not exist."));
  });
  reg.Register("", "driver", [&](Args) {
    reg.Call("step");
    ran.push_back("after step");
    return Value();
  });
  CallResult r = reg.Run("driver");
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(ran, std::vector<std::string>{"step"});
  EXPECT_EQ(d.depth(), 0u);
}

TEST_F(RegistryTest, ArgumentsAndResultPassThrough) {
  reg.Register("", "twice", [](Args a) { return Value::Num(a[0].number() * 2); });
  const Value args[] = {Value::Num(21)};
  CallResult r = reg.Run("twice", args);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value.number(), 42);
}

TEST_F(RegistryTest, RunEndedPassesThroughTheRoadBoundary) {
  reg.Register("", "quit", [&](Args) -> Value { d.EndRun(2); });
  // RunEnded must not become a failed CallResult, or the caller would carry on after the program
  // was told to end.
  EXPECT_THROW(reg.Run("quit"), RunEnded);
}

}  // namespace
}  // namespace runtime
