// Stand-in programs that note each call in a list, with what changed in a
// table environment of their own since the last note: "safety off" (or
// "safety on") when the confirmations changed, "close all" when the table
// every stand-in leaves open was closed. The drivers and roads under test
// work on that environment.
//
//   std::vector<std::string> calls;
//   RecordingPrograms programs(calls);
//   programs.Register(rt.registry(), "tzi0001");
//   ... run the driver ...
//   programs.Settle();   // calls: "safety off", "close all", "tzi0001 false", "close all"
#ifndef TESTS_REORG_RECORDING_PROGRAMS_H_
#define TESTS_REORG_RECORDING_PROGRAMS_H_

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/registry.h"
#include "platform/xbase/environment.h"
#include "support/temp_dir.h"

namespace reorg {

class RecordingPrograms {
 public:
  // Notes go to `calls`, which must outlive this object.
  explicit RecordingPrograms(std::vector<std::string>& calls);
  ~RecordingPrograms();

  // The main table environment the stand-ins watch (in a folder of its own).
  xbase::Environment& tables() { return *env_; }

  // Registers `name` as a stand-in: the changes first, then "name" with its
  // arguments (texts as they are, logicals as true/false, numbers whole),
  // then `body`.
  void Register(runtime::Registry& registry, const std::string& name,
                std::function<void(runtime::Args)> body = {});
  // Notes what changed since the last stand-in ran.
  void Settle();

 private:
  void Note(const std::string& call);

  std::vector<std::string>& calls_;
  testsupport::TempDir dir_{"probe"};
  std::unique_ptr<runtime::FileResolver> files_;
  std::unique_ptr<xbase::Environment> env_;
  bool safety_ = true;
};

}  // namespace reorg

#endif  // TESTS_REORG_RECORDING_PROGRAMS_H_
