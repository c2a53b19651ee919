/*
 * Drives a reorganization or a creation from the window: it takes the directory lock, checks the
 * needed files, moves the state to running and runs the named steps in order. A step that returns
 * false or a statement that throws ProgramFailed ends in Fail, which also updates the view. The
 * replace journal decides whether a reorganization starts from the beginning or resumes at the
 * renames.
 */
#include "reorg/reorg_road.h"

#include "platform/runtime/aside_file.h"
#include "platform/runtime/program_names.h"
#include "reorg/model_files.h"
#include "reorg/reorg_steps.h"
#include "reorg/reorg_text.h"
#include "reorg/replace_journal.h"
#include "reorg/road_programs.h"

namespace reorg {

using runtime::Value;

void ReorgRoad::Line(std::string_view text) { view_.AddLine(std::string(text)); }

void ReorgRoad::Fail() {
  state_.Fail();
  view_.Show(state_);
}

// Turns a program's failure into false, so callers must test the result and stop themselves; the
// road's own statements throw instead.
bool ReorgRoad::Step(std::string_view name, runtime::Args args) {
  return rt_.registry().Run(name, args).ok();
}

bool ReorgRoad::CheckNeededFiles() {
  if (rt_.files().Exists(kRequiredFile)) return true;
  Line(kNoAttFile.In(WindowLanguage(state_.language())));
  return false;
}

bool ReorgRoad::SetCopyModel() {
  const runtime::ProgramValues& v = rt_.values();
  const Value args[] = {v.Get("tz_mdlnum"), v.Get("tz_mdlwrk")};
  return Step(kCopyModelProgram, args);
}

void ReorgRoad::Execute() {
  if (state_.state() != WindowState::kReady) return;
  switch (state_.road()) {
    case Road::kReorganize:
      ExecReorg();
      break;
    case Road::kCreate:
      ExecCreate();
      break;
    case Road::kNone:
      break;
  }
}

// The lock comes first because removing aside files while another run is working could delete
// files it still needs.
void ReorgRoad::HoldDirectory(runtime::FileLock& lock) {
  runtime::Dispatcher& d = rt_.dispatcher();
  const runtime::FileResolver& files = rt_.files();
  d.Run([&] { return lock.Acquire(files.PathFor(kReorgLock), kReorgLockBusy); });
  d.Run([&] { return runtime::RemoveLeftoverAsideFiles(files); });
}

void ReorgRoad::ExecReorg() {
  if (state_.state() != WindowState::kReady) return;
  // Declared outside the try block, so the lock is still in scope while the catch block shows the
  // failure.
  runtime::FileLock lock;
  try {
    HoldDirectory(lock);
    // Read before the specification check, because an interrupted run may already have erased
    // REORGPGM.GEN; with a journal present that file is not required.
    const bool unfinished = rt_.files().Exists(kReplaceJournal);
    if (!unfinished && !rt_.files().Exists(kReorgProgramsFile)) {
      Line(kNoReorgSpecs.In(WindowLanguage(state_.language())));
      return Fail();
    }
    if (!CheckNeededFiles()) return Fail();
    state_.Start();
    view_.Show(state_);
    if (unfinished) {
      Resume();
    } else {
      Reorganize();
    }
  } catch (const runtime::ProgramFailed&) {
    // The platform has reported it; the road ends here.
    Fail();
  }
}

// Copies the specifications before any step runs, since FinishReorg erases the originals. The
// conversion must precede the renames, which put the converted tables in place of the old ones,
// and the indexes are rebuilt last on the final files.
void ReorgRoad::Reorganize() {
  runtime::Dispatcher& d = rt_.dispatcher();
  const runtime::FileResolver& files = rt_.files();
  if (files.Exists(kReorgTablesFile)) {
    d.Run([&] { return files.Copy(kReorgTablesFile, kReorgTablesCopy); });
  }
  d.Run([&] { return files.Copy(kReorgProgramsFile, kReorgProgramsCopy); });
  if (!Step(kReorgTablesStep)) return Fail();
  if (!StatusAllowsConversion()) return Fail();
  for (std::string_view step : {kConvertStep, kRenameStep, kReindexStep}) {
    if (!Step(step)) return Fail();
  }
  FinishReorg();
}

// Leaves out the table creation and the conversion: a journal means the renames had been decided,
// so some temporary tables may already have replaced the old ones. The lock is taken again because
// this is a new run.
void ReorgRoad::Resume() {
  const Value line = Value::Text(std::string(kLockMessage));
  if (!Step(runtime::kMessageProgram, runtime::Args(&line, 1)) || !Step(kLockProgram)) return Fail();
  if (!StatusAllowsConversion()) return Fail();
  for (std::string_view step : {kRenameStep, kReindexStep}) {
    if (!Step(step)) return Fail();
  }
  FinishReorg();
}

// The journal goes last. If an earlier statement here fails, it remains and the next run resumes
// instead of converting again.
void ReorgRoad::FinishReorg() {
  runtime::Dispatcher& d = rt_.dispatcher();
  const runtime::FileResolver& files = rt_.files();
  Line(kErasingSpecs.In(WindowLanguage(state_.language())));
  d.Run([&] { return files.Erase(kReorgTablesFile); });
  d.Run([&] { return files.Erase(kReorgProgramsFile); });
  if (!SetCopyModel()) return Fail();
  d.Run([&] { return files.Erase(kReplaceJournal); });
  state_.Finish();
  view_.Show(state_);
}

// Anything but the number 0 stops the road, including a value that is not numeric.
bool ReorgRoad::StatusAllowsConversion() const {
  const Value& status = rt_.values().Get("tz_reorg_status");
  return status.is_number() && status.number() == 0;
}

void ReorgRoad::ExecCreate() {
  if (state_.state() != WindowState::kReady) return;
  runtime::FileLock lock;
  try {
    HoldDirectory(lock);
    if (!rt_.files().Exists(kCreateFile)) {
      Line(kNoCreateSpecs.In(WindowLanguage(state_.language())));
      return Fail();
    }
    if (!CheckNeededFiles()) return Fail();
    state_.Start();
    view_.Show(state_);
    CreateDatabase();
  } catch (const runtime::ProgramFailed&) {
    Fail();
  }
}

// Tables are closed between creation and indexing so that the index programs start with none open.
// Both specification files are erased only when REORGTBL.GEN exists; without it, REORGPGM.GEN is
// left alone too.
void ReorgRoad::CreateDatabase() {
  runtime::Dispatcher& d = rt_.dispatcher();
  if (!Step(kCreateDbProgram) || !Step(kCreateProgram)) return Fail();
  d.Run([&] { return tables_.CloseAll(); });
  if (!Step(kIndicesProgram)) return Fail();
  const runtime::FileResolver& files = rt_.files();
  if (files.Exists(kCreateTablesFile)) {
    d.Run([&] { return files.Erase(kCreateTablesFile); });
    d.Run([&] { return files.Erase(kReorgProgramsFile); });
  }
  if (!SetCopyModel()) return Fail();
  state_.Finish();
  view_.Show(state_);
}

}  // namespace reorg
