#include "platform/runtime/commit_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace runtime {
namespace {

// Lines wait for the changes before them; changes are made in order, one
// held back here until the test lets it go.
TEST(CommitQueueTest, ALineWaitsForTheChangesBeforeIt) {
  for (unsigned preparers : {0u, 3u}) {
    SCOPED_TRACE(std::to_string(preparers) + " preparers");
    std::promise<void> go;
    std::shared_future<void> gate = go.get_future().share();
    std::atomic<bool> opened{false};
    auto open = [&] {
      if (!opened.exchange(true)) go.set_value();
    };
    // Opened in any case after ten seconds: a queue that waits where it
    // must not fails the test instead of hanging it.
    auto watchdog = std::async(std::launch::async, [&] {
      if (gate.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) open();
    });
    std::vector<std::string> seen;  // lines here, changes on the queue's threads
    std::vector<int> made;
    std::mutex mu;
    {
      CommitQueue q(preparers);
      q.Show([&] { seen.push_back("first"); });
      q.Add([&]() -> MaybeError {
        gate.wait();
        std::lock_guard<std::mutex> g(mu);
        made.push_back(1);
        return std::nullopt;
      }, "A");
      q.Show([&] { seen.push_back("after A"); });
      q.Add([&]() -> MaybeError {
        std::lock_guard<std::mutex> g(mu);
        made.push_back(2);
        return std::nullopt;
      }, "B");
      q.Show([&] { seen.push_back("after B"); });
      EXPECT_TRUE(q.Pending("A"));
      q.Settle(false);
      EXPECT_EQ(seen, std::vector<std::string>{"first"});
      open();
      q.Settle(true);
      EXPECT_EQ(seen, (std::vector<std::string>{"first", "after A", "after B"}));
      EXPECT_FALSE(q.Pending("A"));
    }
    EXPECT_EQ(made, (std::vector<int>{1, 2}));
  }
}

// A change that fails stops the queue; it is handed over after the lines
// before it, under the program that made it, and the rest follows once it
// is made again.
TEST(CommitQueueTest, AFailedChangeComesAtItsPlaceAndIsMadeAgain) {
  CommitQueue q;
  std::string program = "tzi0001";
  q.program_of = [&] { return program; };
  std::vector<std::string> seen;
  std::atomic<int> tries{0};
  bool later_made = false;
  q.on_failure = [&](const CommitQueue::Failure& f) {
    seen.push_back("failure of " + f.program + ": " + f.error.message);
    EXPECT_FALSE(later_made);
    EXPECT_TRUE(q.Redo());  // fails again
    EXPECT_FALSE(q.Redo());
  };
  q.Add([&]() -> MaybeError {
    if (tries++ < 2) return MakeError(err::kWriteError, "disk full");
    return std::nullopt;
  }, "A");
  q.Show([&] { seen.push_back("after A"); });
  program = "tzi0014";
  q.Add([&]() -> MaybeError {
    later_made = true;
    return std::nullopt;
  }, "B");
  q.Settle(true);
  EXPECT_EQ(seen, (std::vector<std::string>{"failure of tzi0001: disk full", "after A"}));
  EXPECT_TRUE(later_made);
  EXPECT_EQ(tries.load(), 3);
}

}  // namespace
}  // namespace runtime
