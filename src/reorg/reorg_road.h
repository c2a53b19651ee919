// The two roads the reorganization window runs when Execute is pressed,
// as plain logic over the run and a view of the window.
//
// Both roads first hold the working directory: the lock on TZREORG.LCK
// (another run holding it is a busy file to the error handler, which waits
// and tries again), then the aside files that runs which are over left
// behind are removed. The lock is held until the road ends.
//
// ExecReorg:  REORGPGM.GEN and TZ_ATT.DBF present, else the missing file's
//             line and "reorgFail"; running; REORGTBL.PRG -> REORGTBL.exp
//             (when present), REORGPGM.GEN -> REORGPGM.exp; reorgtbl; stop
//             with "reorgFail" unless tz_reorg_status is 0; tz_rpgm2,
//             reorgrnm, reindex; the erasing line; REORGTBL.PRG and
//             REORGPGM.GEN erased; tz_cmdl(tz_mdlnum, tz_mdlwrk); the
//             replace journal removed; done.
//             With a replace journal in the directory (a road that did not
//             end) REORGPGM.GEN need not exist: running; the lock line and
//             tzlock; stop unless tz_reorg_status is 0; reorgrnm (the
//             renames still to be made), reindex, and on as above. The old
//             tables are never converted twice.
// ExecCreate: CREATE.PRG and TZ_ATT.DBF present, else the line and
//             "createFail"; running; createdb, create, all tables closed,
//             indices; REORGTBL.GEN and REORGPGM.GEN erased when
//             REORGTBL.GEN exists; tz_cmdl; done.
//
// Execute is the boundary of its road: a step run by name that ends in
// failure (the platform has reported it), or a statement of the road's own
// that fails with no handler left to retry it, stops the road there with
// the fail text; nothing after it runs. runtime::RunEnded passes through.
// A missing file is found before anything in the directory is touched
// (the lock file aside).
#ifndef REORG_REORG_ROAD_H_
#define REORG_REORG_ROAD_H_

#include <string>
#include <string_view>

#include "platform/runtime/file_lock.h"
#include "platform/runtime/runtime.h"
#include "platform/xbase/environment.h"
#include "reorg/reorg_window_state.h"

namespace reorg {

// Files of the working directory the roads test, copy and erase.
constexpr std::string_view kReorgProgramsFile = "REORGPGM.GEN";
constexpr std::string_view kReorgTablesFile = "REORGTBL.PRG";
constexpr std::string_view kReorgTablesCopy = "REORGTBL.exp";
constexpr std::string_view kReorgProgramsCopy = "REORGPGM.exp";
constexpr std::string_view kCreateFile = "CREATE.PRG";
constexpr std::string_view kCreateTablesFile = "REORGTBL.GEN";
constexpr std::string_view kRequiredFile = "TZ_ATT.DBF";
// The lock file by which a run holds the directory against another.
constexpr std::string_view kReorgLock = "TZREORG.LCK";
constexpr char kReorgLockBusy[] =
    "Another reorganization of this directory is running (file 'TZREORG.LCK' is in use)";

// What the roads show: the window's list and its status line and buttons.
class ReorgView {
 public:
  virtual ~ReorgView() = default;
  // A new last row of the list `output` (UTF-8).
  virtual void AddLine(const std::string& text) = 0;
  // Shows the status line and the buttons of `state`.
  virtual void Show(const ReorgWindowState& state) = 0;
};

class ReorgRoad {
 public:
  // None is owned; all outlive the road.
  ReorgRoad(runtime::Runtime& rt, xbase::Environment& tables, ReorgWindowState& state,
            ReorgView& view)
      : rt_(rt), tables_(tables), state_(state), view_(view) {}

  // The road of the window's type; a type with no road, or a window that is
  // not ready, does nothing.
  void Execute();
  void ExecReorg();
  void ExecCreate();
  // True when TZ_ATT.DBF exists; otherwise lists its line.
  bool CheckNeededFiles();
  // tz_cmdl(tz_mdlnum, tz_mdlwrk); false when it failed.
  bool SetCopyModel();

 private:
  // Takes the directory's lock and removes the leftovers of runs that are over.
  void HoldDirectory(runtime::FileLock& lock);
  void Reorganize();
  // The road of a run that did not end, from its renames on.
  void Resume();
  // From the erasing line to done.
  void FinishReorg();
  void CreateDatabase();
  // Runs a program by name; false when it ended in failure.
  bool Step(std::string_view name, runtime::Args args = {});
  bool StatusAllowsConversion() const;
  void Fail();
  void Line(const std::string_view text);

  runtime::Runtime& rt_;
  xbase::Environment& tables_;
  ReorgWindowState& state_;
  ReorgView& view_;
};

}  // namespace reorg

#endif  // REORG_REORG_ROAD_H_
