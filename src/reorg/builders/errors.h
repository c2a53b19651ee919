// The reorganization's own error numbers (the error handler's general
// case).
#ifndef REORG_BUILDERS_ERRORS_H_
#define REORG_BUILDERS_ERRORS_H_

namespace reorg::err {

// An old value does not fit the field that is to take it.
constexpr int kValueDoesNotFit = 3001;
// A conversion program ended before it had copied every record.
constexpr int kConversionIncomplete = 3002;
// A key part whose type mark has no encoding.
constexpr int kUnknownKeyType = 3003;

}  // namespace reorg::err

#endif  // REORG_BUILDERS_ERRORS_H_
