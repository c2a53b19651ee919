// File changes made in their order on a thread of their own while the
// program goes on: an index file written aside, flushed, renamed over the
// old one and its folder flushed; an old index file erased.
//
// The changes are the program's own, in the order it makes them; only
// their waiting moves off its path. What the program shows goes through
// Show(), so a line appears only once every change before it is made. A
// change that fails stops the queue; the next Settle() hands it to
// on_failure at its place among the lines, which makes it again (Redo) or
// ends the run by unwinding. Before anything it could not undo, the program
// calls SettleCommits(), which returns once every change is made.
//
// All calls but the changes themselves are made on the program's thread.
#ifndef PLATFORM_RUNTIME_COMMIT_QUEUE_H_
#define PLATFORM_RUNTIME_COMMIT_QUEUE_H_

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <memory>
#include <thread>
#include <vector>

#include "platform/runtime/error.h"

namespace runtime {

class CommitQueue {
 public:
  using Change = std::function<MaybeError()>;
  struct Failure {
    Error error;
    std::string program;  // the program that made the change
  };

  // With `preparers`, that many threads make the first parts of later
  // changes (an index file written aside and flushed) while the earlier
  // ones are put in place; the rest of each change is made in order.
  explicit CommitQueue(unsigned preparers = 0) : preparers_(preparers) {}
  // Makes the changes still to be made (unless one failed) and ends the
  // thread.
  ~CommitQueue();
  CommitQueue(const CommitQueue&) = delete;
  CommitQueue& operator=(const CommitQueue&) = delete;

  // The program running, asked when a change is added.
  std::function<std::string()> program_of;
  // Gets a failed change; returns once Redo() made it, or throws.
  std::function<void(const Failure&)> on_failure;

  // Adds a change of `file`, made after every earlier one; with `again`,
  // made once more before it counts as failed (a file written anew).
  void Add(Change change, std::filesystem::path file, bool again = false);
  // The same in two parts: `prepare`, which may be made while earlier
  // changes are not, then `finish` in order; `whole` makes both anew (for
  // a change made again).
  void Add(Change prepare, Change finish, Change whole, std::filesystem::path file, bool again);
  // Whether a change of `file` is still to be made.
  bool Pending(const std::filesystem::path& file) const;
  // Shows a line now when no change is still to be made before it, else
  // once they are (at a later Show or Settle).
  void Show(std::function<void()> line);
  // Shows the lines whose changes are made and hands a failed change to
  // on_failure; with `wait`, until every change is made and every line
  // shown.
  void Settle(bool wait);
  // The failed change made again, here: its error, or nothing, and then
  // the queue goes on.
  MaybeError Redo();

 private:
  struct Item {
    Change prepare;  // empty when the change is in one part
    Change finish;
    Change whole;
    std::filesystem::path file;
    std::string program;
    bool again = false;
    enum State { kWaiting, kPreparing, kPrepared } state = kWaiting;
    MaybeError prepared;  // the failure of `prepare`
  };
  struct Line {
    std::function<void()> show;
    uint64_t after;  // the changes added before it
  };
  void Work();
  void Prepare();
  void Start();

  mutable std::mutex mu_;
  std::condition_variable cv_;
  const unsigned preparers_;
  std::deque<std::shared_ptr<Item>> items_;  // the front is being made, or failed
  uint64_t added_ = 0;
  uint64_t made_ = 0;
  std::optional<Error> failed_;  // of the front item
  bool stop_ = false;
  std::thread worker_;
  std::vector<std::thread> preparing_;
  std::deque<Line> lines_;  // the program's thread only
};

// How many preparers the program's queues get (see CommitQueue); none
// unless set otherwise.
unsigned CommitPreparers();
void SetCommitPreparers(unsigned n);

// The queue in force (nullptr: changes are made where they are asked for).
CommitQueue* ActiveCommitQueue();
// Puts `queue` in force for its life.
class ScopedCommitQueue {
 public:
  explicit ScopedCommitQueue(CommitQueue* queue);
  ~ScopedCommitQueue();
  ScopedCommitQueue(const ScopedCommitQueue&) = delete;
  ScopedCommitQueue& operator=(const ScopedCommitQueue&) = delete;

 private:
  CommitQueue* previous_;
};
// Settle(true) on the queue in force, if any: before a change that cannot
// be undone.
void SettleCommits();

}  // namespace runtime

#endif  // PLATFORM_RUNTIME_COMMIT_QUEUE_H_
