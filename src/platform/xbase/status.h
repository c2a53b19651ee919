// xbase::Status: the result of every engine call that can fail.
//
// OK is cheap (no allocation). An error carries a code, a message that names
// the file (and the offset, for corruption) and, for the codes the error
// handler knows by meaning, the runtime error number it maps to. The engine
// never retries or shows anything: the runtime's dispatcher does, through
// ToError() below (found by argument lookup from Dispatcher::Run).
#ifndef PLATFORM_XBASE_STATUS_H_
#define PLATFORM_XBASE_STATUS_H_

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/runtime/error.h"

namespace xbase {

class [[nodiscard]] Status {
 public:
  enum class Code {
    kOk,
    kNotFound,        // a file, field, tag or alias that is not there
    kCorruption,      // a damaged file
    kIoError,
    kBusy,            // held by another process (or, with error 3, by us)
    kAccessDenied,    // no permission, a read-only file system or table
    kInvalidArgument, // a caller's mistake: wrong type, bad width, ...
    kNotSupported,
    kIndexMissing,    // the structural index the header names is missing
  };

  Status() = default;  // OK
  static Status OK() { return Status(); }
  // `number` is the runtime error number; 0 picks the code's default.
  static Status NotFound(std::string msg, int number = 0) { return {Code::kNotFound, std::move(msg), number}; }
  static Status Corruption(std::string msg) { return {Code::kCorruption, std::move(msg), 0}; }
  static Status IoError(std::string msg, int number = 0) { return {Code::kIoError, std::move(msg), number}; }
  static Status Busy(std::string msg, int number = 0) { return {Code::kBusy, std::move(msg), number}; }
  static Status AccessDenied(std::string msg) { return {Code::kAccessDenied, std::move(msg), 0}; }
  static Status InvalidArgument(std::string msg, int number = 0) { return {Code::kInvalidArgument, std::move(msg), number}; }
  static Status NotSupported(std::string msg) { return {Code::kNotSupported, std::move(msg), 0}; }
  static Status IndexMissing(std::string msg) { return {Code::kIndexMissing, std::move(msg), 0}; }

  bool ok() const { return rep_ == nullptr; }
  Code code() const { return rep_ ? rep_->code : Code::kOk; }
  bool IsNotFound() const { return code() == Code::kNotFound; }
  bool IsCorruption() const { return code() == Code::kCorruption; }
  bool IsBusy() const { return code() == Code::kBusy; }
  bool IsIndexMissing() const { return code() == Code::kIndexMissing; }
  const std::string& message() const;
  // The runtime error number this status maps to (0 when OK).
  int error_number() const;

 private:
  struct Rep {
    Code code;
    std::string message;
    int number;
  };
  Status(Code code, std::string msg, int number)
      : rep_(std::make_shared<const Rep>(Rep{code, std::move(msg), number})) {}
  std::shared_ptr<const Rep> rep_;
};

// A value or the status that kept it from being made.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: implicit on purpose
  Result(Status status) : status_(std::move(status)) {}  // NOLINT
  bool ok() const { return status_.ok(); }
  const Status& status() const { return status_; }
  // REQUIRES: ok().
  T& value() { return *value_; }
  const T& value() const { return *value_; }
  T* operator->() { return &*value_; }
  T& operator*() { return *value_; }

 private:
  Status status_;
  std::optional<T> value_;
};

// The one boundary from engine status to runtime error.
runtime::MaybeError ToError(const Status& status);

}  // namespace xbase

#endif  // PLATFORM_XBASE_STATUS_H_
