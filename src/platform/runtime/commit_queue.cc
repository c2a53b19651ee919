/*
 * Carries file changes from the program's thread to a worker that completes them in the order they
 * were added. Add appends an item; preparer threads, if there are any, may run its first part
 * early, and Work finishes the front item and removes it. A failure leaves its item at the front
 * with failed_ set, which halts Work until Redo, on the program's thread, succeeds. Show ties each
 * line to the number of changes added before it, and Settle releases it once made_ reaches that
 * number. One mutex guards the items, counters and flags, and is released while a change runs.
 */
#include "platform/runtime/commit_queue.h"

namespace runtime {

namespace {

// The changes the program may be ahead of the disk.
constexpr size_t kMostWaiting = 8;

CommitQueue* active = nullptr;
unsigned preparers = 0;

}  // namespace

CommitQueue::~CommitQueue() {
  {
    std::unique_lock<std::mutex> l(mu_);
    // The wait comes before stop_ is set because Work returns on stop_ even with items queued.
    // After a failure nothing would empty the queue, so the wait ends and the remaining changes
    // are dropped.
    cv_.wait(l, [&] { return items_.empty() || failed_; });
    stop_ = true;
  }
  cv_.notify_all();
  if (worker_.joinable()) worker_.join();
  for (std::thread& t : preparing_) t.join();
}

void CommitQueue::Add(Change change, std::filesystem::path file, bool again) {
  // Copied before the move below: the change itself serves as `finish`, the copy as `whole` for a
  // second try or Redo.
  Change whole = change;
  Add(nullptr, std::move(change), std::move(whole), std::move(file), again);
}

void CommitQueue::Add(Change prepare, Change finish, Change whole, std::filesystem::path file,
                      bool again) {
  auto item = std::make_shared<Item>();
  item->prepare = std::move(prepare);
  item->finish = std::move(finish);
  item->whole = std::move(whole);
  item->file = std::move(file);
  item->program = program_of ? program_of() : std::string();
  item->again = again;
  // Preparers look only for kWaiting items, so they pass this one by and Work goes straight to
  // `finish`.
  if (!item->prepare) item->state = Item::kPrepared;
  Start();
  std::unique_lock<std::mutex> l(mu_);
  items_.push_back(std::move(item));
  ++added_;
  cv_.notify_all();
  // A program far ahead of the disk waits, so that what it holds for the
  // queue stays small.
  cv_.wait(l, [&] { return items_.size() <= kMostWaiting || failed_; });
}

void CommitQueue::Start() {
  if (worker_.joinable()) return;
  worker_ = std::thread([this] { Work(); });
  for (unsigned i = 0; i < preparers_; ++i) preparing_.emplace_back([this] { Prepare(); });
}

bool CommitQueue::Pending(const std::filesystem::path& file) const {
  std::lock_guard<std::mutex> g(mu_);
  for (const auto& i : items_)
    if (i->file == file) return true;
  return false;
}

// The first parts of the changes after the front, side by side.
void CommitQueue::Prepare() {
  std::unique_lock<std::mutex> l(mu_);
  for (;;) {
    std::shared_ptr<Item> next;
    cv_.wait(l, [&] {
      if (stop_) return true;
      for (const auto& i : items_) {
        if (i->state == Item::kWaiting) {
          next = i;
          return true;
        }
      }
      return false;
    });
    if (stop_) return;
    // Set under the lock, so no other thread takes the same item.
    next->state = Item::kPreparing;
    l.unlock();
    MaybeError e = next->prepare();
    l.lock();
    // Kept with the item; it counts only when the item reaches the front.
    next->prepared = std::move(e);
    next->state = Item::kPrepared;
    cv_.notify_all();
  }
}

void CommitQueue::Work() {
  std::unique_lock<std::mutex> l(mu_);
  for (;;) {
    cv_.wait(l, [&] {
      // A front item still in kPreparing belongs to a preparer, so the worker waits for it; one in
      // kWaiting it prepares itself.
      return stop_ || (!items_.empty() && !failed_ &&
                       (items_.front()->state != Item::kPreparing || preparers_ == 0));
    });
    if (stop_) return;
    std::shared_ptr<Item> item = items_.front();
    const bool mine = item->state == Item::kWaiting;  // no thread prepares it
    if (mine) item->state = Item::kPreparing;
    l.unlock();
    MaybeError e;
    if (mine) e = item->prepare();
    else e = std::move(item->prepared);
    if (!e) e = item->finish();
    if (e && item->again) e = item->whole();
    l.lock();
    if (e) {
      // The item stays at the front, where Settle reads its program and Redo its `whole`.
      failed_ = std::move(e);
    } else {
      items_.pop_front();
      ++made_;
    }
    cv_.notify_all();
  }
}

void CommitQueue::Show(std::function<void()> line) {
  uint64_t added;
  {
    std::lock_guard<std::mutex> g(mu_);
    added = added_;
  }
  lines_.push_back({std::move(line), added});
  Settle(false);
}

void CommitQueue::Settle(bool wait) {
  for (;;) {
    std::optional<Failure> failure;
    {
      std::unique_lock<std::mutex> l(mu_);
      if (wait) cv_.wait(l, [&] { return items_.empty() || failed_ || (!lines_.empty() && lines_.front().after <= made_); });
      // Lines come before the failure check, so those that precede the failed change are shown
      // first.
      if (!lines_.empty() && lines_.front().after <= made_) {
        Line line = std::move(lines_.front());
        lines_.pop_front();
        // Unlocked so that the line neither holds up the worker nor deadlocks if it calls the
        // queue.
        l.unlock();
        line.show();
        continue;
      }
      if (failed_) {
        failure = Failure{*failed_, items_.front()->program};
      } else if (!wait || items_.empty()) {
        return;
      }
    }
    if (failure) {
      if (on_failure) {
        on_failure(*failure);
      } else {
        (void)Redo();
      }
    }
  }
}

MaybeError CommitQueue::Redo() {
  Change change;
  {
    std::lock_guard<std::mutex> g(mu_);
    if (!failed_) return std::nullopt;
    // The change can run unlocked because Work leaves the front item alone while failed_ is set.
    // If it fails again, the queue stays stopped.
    change = items_.front()->whole;
  }
  if (MaybeError e = change()) return e;
  {
    std::lock_guard<std::mutex> g(mu_);
    failed_.reset();
    items_.pop_front();
    ++made_;
  }
  cv_.notify_all();
  return std::nullopt;
}

unsigned CommitPreparers() { return preparers; }
void SetCommitPreparers(unsigned n) { preparers = n; }

CommitQueue* ActiveCommitQueue() { return active; }

ScopedCommitQueue::ScopedCommitQueue(CommitQueue* queue) : previous_(active) { active = queue; }
ScopedCommitQueue::~ScopedCommitQueue() { active = previous_; }

void SettleCommits() {
  if (active != nullptr) active->Settle(true);
}

}  // namespace runtime
