// What stopped a copy of records from one table into another, and how far
// it got (WorkArea::CopyRecords).
#ifndef PLATFORM_XBASE_COPY_PROGRESS_H_
#define PLATFORM_XBASE_COPY_PROGRESS_H_

#include <cstdint>

namespace xbase {

enum class CopyStop {
  kEnd,          // the source is at its end
  kStopped,      // the caller asked to stop
  kByValue,      // the current record must be copied value by value
  kUnsupported,  // these tables cannot be copied so: copy by value
};

// Kept by the caller across retries of a copy that failed.
struct CopyProgress {
  uint64_t copied = 0;
  // The current record has been copied; the move past it is still due.
  bool move_due = false;
};

}  // namespace xbase

#endif  // PLATFORM_XBASE_COPY_PROGRESS_H_
