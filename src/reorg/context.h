// What the reorganization's programs reach: what the create and index
// programs do (ProgramContext), and for the conversions the run's key
// bindings, cancel flag and input-field border.
#ifndef REORG_CONTEXT_H_
#define REORG_CONTEXT_H_

#include <functional>

#include "platform/ui/key_assignments.h"
#include "reorg/builders/errors.h"
#include "reorg/builders/program_context.h"

namespace reorg {

struct Context : ProgramContext {
  using ProgramContext::ProgramContext;

  // A conversion program's cancel flag, asked after every copied record;
  // nothing in the system sets it.
  std::function<bool()> user_cancel;
  // The run's key bindings; nullptr when the run has none.
  ui::KeyAssignments* key_assignments = nullptr;
  // Conversions copy records as stored where both tables allow it; false
  // copies every record value by value.
  bool copy_as_stored = true;

  // Sets the run's input-field border (nothing without a system).
  void SetInputFieldBorder(bool border) const {
    if (system != nullptr) system->set_input_field_border(border);
  }
};

}  // namespace reorg

#endif  // REORG_CONTEXT_H_
