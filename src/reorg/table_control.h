// What the window and its drivers ask of the main program's table
// environment beyond the programs they run by name.
#ifndef REORG_TABLE_CONTROL_H_
#define REORG_TABLE_CONTROL_H_

namespace reorg {

class TableControl {
 public:
  virtual ~TableControl() = default;
  // Closes every table of the environment.
  virtual void CloseAll() = 0;
  // Confirmation before a file or tag is overwritten; stays as set.
  virtual void SetSafety(bool on) = 0;
};

}  // namespace reorg

#endif  // REORG_TABLE_CONTROL_H_
