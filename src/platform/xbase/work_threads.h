// A few threads that take their share of a loop: index builds run the keys
// of several tags, or slices of one table, side by side on them.
//
// ForEachOn(threads, n, fn) runs fn(0) .. fn(n - 1), each index once, on the
// calling thread and up to threads - 1 helpers, and returns when all have
// run. The helpers are made on first use and kept for the rest of the
// process (a child made by fork makes its own). While one loop runs, a loop
// started from another thread runs on its caller alone; fn must not start
// another. With threads <= 1 or n <= 1 everything runs on the caller.
#ifndef PLATFORM_XBASE_WORK_THREADS_H_
#define PLATFORM_XBASE_WORK_THREADS_H_

#include <cstddef>
#include <cstdint>
#include <functional>

namespace xbase {

// At most this many threads share a loop (the caller included).
constexpr unsigned kMaxWorkThreads = 4;
// A thread for every this many keys an index build handles, up to the most.
constexpr uint64_t kKeysPerWorkThread = 20'000;

// The machine's processors (at least 1).
unsigned HardwareThreads();

void ForEachOn(unsigned threads, size_t n, const std::function<void(size_t)>& fn);

}  // namespace xbase

#endif  // PLATFORM_XBASE_WORK_THREADS_H_
