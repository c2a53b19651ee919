// What a table tells its open indexes about record changes.
//
// The table layer calls these around every change that can move a key; the
// compound-index layer implements them and keeps every open tag up to date.
// A deletion mark does not move a key (deleted records keep their keys).
// Each call returns the first failure; the table then reports it and leaves
// the record as it was where it can.
#ifndef PLATFORM_XBASE_INDEX_HOOKS_H_
#define PLATFORM_XBASE_INDEX_HOOKS_H_

#include <cstdint>

#include "platform/xbase/status.h"

namespace xbase {

class IndexHooks {
 public:
  virtual ~IndexHooks() = default;
  // Before the fields of record `recno` change: the old keys are taken here.
  virtual Status BeforeUpdate(uint32_t recno) = 0;
  // After the change: old keys out, new keys in.
  virtual Status AfterUpdate(uint32_t recno) = 0;
  // A record was added at the end (append blank, insert).
  virtual Status AfterAppend(uint32_t recno) = 0;
  // Records were removed and renumbered (pack): every tag is rebuilt.
  virtual Status AfterPack() = 0;
  // Every record was removed (zap): every tag is emptied.
  virtual Status AfterZap() = 0;
};

}  // namespace xbase

#endif  // PLATFORM_XBASE_INDEX_HOOKS_H_
