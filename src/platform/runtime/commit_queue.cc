#include "platform/runtime/commit_queue.h"

namespace runtime {

namespace {

CommitQueue* active = nullptr;

}  // namespace

CommitQueue::~CommitQueue() {
  {
    std::unique_lock<std::mutex> l(mu_);
    cv_.wait(l, [&] { return items_.empty() || failed_; });
    stop_ = true;
  }
  cv_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void CommitQueue::Add(Change change, std::filesystem::path file, bool again) {
  Item item{std::move(change), std::move(file), program_of ? program_of() : std::string(), again};
  {
    std::lock_guard<std::mutex> g(mu_);
    items_.push_back(std::move(item));
    ++added_;
  }
  if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
  cv_.notify_all();
}

bool CommitQueue::Pending(const std::filesystem::path& file) const {
  std::lock_guard<std::mutex> g(mu_);
  for (const Item& i : items_)
    if (i.file == file) return true;
  return false;
}

void CommitQueue::Work() {
  std::unique_lock<std::mutex> l(mu_);
  for (;;) {
    cv_.wait(l, [&] { return stop_ || (!items_.empty() && !failed_); });
    if (stop_) return;
    Change change = items_.front().change;
    const bool again = items_.front().again;
    l.unlock();
    MaybeError e = change();
    if (e && again) e = change();
    l.lock();
    if (e) {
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
      if (!lines_.empty() && lines_.front().after <= made_) {
        Line line = std::move(lines_.front());
        lines_.pop_front();
        l.unlock();
        line.show();
        continue;
      }
      if (failed_) {
        failure = Failure{*failed_, items_.front().program};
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
    change = items_.front().change;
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

CommitQueue* ActiveCommitQueue() { return active; }

ScopedCommitQueue::ScopedCommitQueue(CommitQueue* queue) : previous_(active) { active = queue; }
ScopedCommitQueue::~ScopedCommitQueue() { active = previous_; }

void SettleCommits() {
  if (active != nullptr) active->Settle(true);
}

}  // namespace runtime
