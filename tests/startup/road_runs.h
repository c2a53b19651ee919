// Helpers for the tests that run `menu -NOGUI` as a process on a sample
// directory and look at what it leaves: running it with a fault plan and a
// time limit, copying directories, and the contents of a directory as the
// road's result (table records, index keys, other files' bytes).
#ifndef TESTS_STARTUP_ROAD_RUNS_H_
#define TESTS_STARTUP_ROAD_RUNS_H_

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace road_testing {

namespace fs = std::filesystem;

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

struct RunResult {
  int exit_code = -1;  // when it exited
  int signal = 0;      // when a signal ended it
  bool timed_out = false;
  std::string out;
  std::string err;
  double seconds = 0;
  bool exited(int code) const { return !timed_out && signal == 0 && exit_code == code; }
  std::string Describe() const;
};

// A process started and not yet waited for.
struct Child {
  pid_t pid = -1;
  fs::path out, err;
  double started = 0;
};

// Starts the program `menu` in `dir` with `args`, and `env` ("NAME=value")
// added to this process's environment (replacing a variable of that name). Output goes to files beside `dir`.
Child StartProgram(const fs::path& dir, const std::vector<std::string>& args,
                   const std::vector<std::string>& env = {});
// Starts `menu -NOGUI` in `dir`: the program itself when `plan` is empty,
// else menu_faults with MENU_FAULT=plan.
Child StartMenu(const fs::path& dir, const std::string& plan = "");
// Waits for it at most `seconds`, then kills it (timed_out).
RunResult Wait(Child& child, double seconds = 60);
RunResult Menu(const fs::path& dir, const std::string& plan = "", double seconds = 60);
// The fault points of an uninterrupted run of menu_faults with `plan`
// ("count" or "count noflush").
int CountPoints(const fs::path& dir, const std::string& plan = "count noflush");

// make_sample [--contrat N] dir.
bool MakeSample(const fs::path& dir, int contrat_records = 6000);
// make_sample OPTIONS... dir.
bool MakeSample(const fs::path& dir, const std::vector<std::string>& options);
void CopyDirectory(const fs::path& from, const fs::path& to);

// File name (upper case) -> what of it counts: a table's bytes without its
// date of last update, an index file's tags with every key and record
// number in tag order, any other file's bytes.
std::map<std::string, std::string> Contents(const fs::path& dir);
// The records of a table file, deleted flag included; empty when the file
// is missing or cannot be read as a table.
std::vector<std::string> Records(const fs::path& dbf);
// The names in `a` and `b` whose contents differ.
std::string Differences(const std::map<std::string, std::string>& a,
                        const std::map<std::string, std::string>& b);

// What an uninterrupted run of `menu -NOGUI` leaves of the sample in `base`,
// run on a copy beside it; empty when that run did not end with exit 0.
std::map<std::string, std::string> ContentsAfterARun(const fs::path& base);

// What is wrong with a rerun of `menu -NOGUI` in `dir`: "" when it ends
// with exit 0 and leaves the contents `done`. With `seconds`, how long the
// rerun took.
std::string CheckRerun(const fs::path& dir, const std::map<std::string, std::string>& done,
                       double* seconds = nullptr);

// Runs job(0) .. job(count - 1) on `workers` threads at once; the first
// exception a job throws is thrown again once all are done.
void RunParallel(size_t count, size_t workers, const std::function<void(size_t)>& job);

}  // namespace road_testing

#endif  // TESTS_STARTUP_ROAD_RUNS_H_
