/*
 * Gives an engine status its text and its runtime error number, which ToError() joins into one
 * runtime error.
 */
#include "platform/xbase/status.h"

namespace xbase {

const std::string& Status::message() const {
  // Static, because the caller gets a reference and an OK status has no Rep to refer into.
  static const std::string kEmpty;
  return rep_ ? rep_->message : kEmpty;
}

int Status::error_number() const {
  if (!rep_) return 0;
  // A number given by the maker wins: Busy made with kFileInUse keeps it, while plain Busy becomes
  // kFileInUseByOther below.
  if (rep_->number != 0) return rep_->number;
  namespace err = runtime::err;
  switch (rep_->code) {
    case Code::kOk: return 0;
    case Code::kNotFound: return err::kFileDoesNotExist;
    case Code::kCorruption: return err::kTableCorrupt;
    case Code::kIoError: return err::kReadError;
    case Code::kBusy: return err::kFileInUseByOther;
    case Code::kAccessDenied: return err::kPermissionDenied;
    case Code::kInvalidArgument: return err::kInvalidArgument;
    case Code::kNotSupported: return err::kInvalidArgument;
    case Code::kIndexMissing: return err::kStructuralIndexMissing;
  }
  return err::kInvalidArgument;
}

runtime::MaybeError ToError(const Status& status) {
  if (status.ok()) return std::nullopt;
  return runtime::Error{status.error_number(), status.message()};
}

}  // namespace xbase
