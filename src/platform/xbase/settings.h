// The settings of a table environment. Nothing restores them: a program
// that changes one changes it for the rest of the run.
#ifndef PLATFORM_XBASE_SETTINGS_H_
#define PLATFORM_XBASE_SETTINGS_H_

#include "platform/runtime/calendar.h"

namespace xbase {

struct Settings {
  // Tables open for exclusive use unless the open asks otherwise.
  bool exclusive = false;
  // Records marked as deleted are skipped by navigation, scans and copies.
  bool deleted_hidden = false;
  // Ask before a file or tag is overwritten.
  bool confirm_overwrite = true;
  // Text entry is left only by a confirming key.
  bool confirm_entry = false;
  bool bell = true;
  // How many more times a failed record or file lock is tried before it is
  // reported (0: report at once).
  int lock_retries = 0;
  runtime::DateSettings date;
  char decimal_point = '.';
  char thousands_separator = ',';

  // The engine's defaults (a private environment's start).
  static Settings EngineDefaults() { return Settings(); }
  // The main program's: as the engine's, but tables open exclusively.
  static Settings MainDefaults() {
    Settings s;
    s.exclusive = true;
    return s;
  }
};

}  // namespace xbase

#endif  // PLATFORM_XBASE_SETTINGS_H_
