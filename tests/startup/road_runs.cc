/*
 * Runs the program as a child process in a sample directory and turns what it leaves into values
 * that tests can compare. Spawn starts menu or menu_faults with output going to files beside the
 * directory, and Wait reaps the child and reads those files back, so each started Child needs one
 * Wait. Contents reduces a directory to a map, and CheckRerun joins the two halves: it runs the
 * program again and compares the result with the map of an uninterrupted run. The one piece of
 * shared state is the counter behind the output names, atomic because RunParallel jobs start
 * programs from several threads.
 */
#include "road_runs.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/runtime/text.h"
#include "platform/xbase/cdx_file.h"

extern char** environ;

namespace road_testing {

namespace {

const std::string kBuild = MENU_BUILD_DIR;

// Steady clock, so a change of the system time neither shortens nor extends a limit.
double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::atomic<int> spawned{0};

// Starts `argv` in `dir` with `env` added to this process's environment.
Child Spawn(const fs::path& dir, const std::vector<std::string>& argv,
            const std::vector<std::string>& env) {
  Child c;
  // The number keeps two runs in the same directory from sharing output files. The files lie
  // beside the directory, not in it, so Contents never sees them.
  const std::string stem = dir.string() + ".run" + std::to_string(++spawned);
  c.out = stem + ".out";
  c.err = stem + ".err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, c.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, c.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> vars;
  for (char** e = environ; *e != nullptr; ++e) vars.emplace_back(*e);
  // A variable given replaces the one of the same name.
  for (const std::string& v : env) {
    // The '=' stays in the name, so MENU_FAULT=count replaces MENU_FAULT but leaves
    // MENU_FAULT_COUNT alone. Each entry must therefore contain one.
    const std::string name = v.substr(0, v.find('=') + 1);
    std::erase_if(vars, [&](const std::string& old) { return old.starts_with(name); });
    vars.push_back(v);
  }
  // Both arrays point into the strings of vars and argv_copy, which must not change from here
  // until the spawn.
  std::vector<char*> envp, args;
  for (std::string& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv_copy = argv;
  for (std::string& a : argv_copy) args.push_back(a.data());
  args.push_back(nullptr);
  c.started = Now();
  // A pid of -1 is how a failed start reaches Wait, which reports it as a result instead of
  // waiting.
  if (posix_spawn(&c.pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) c.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return c;
}

}  // namespace

std::string RunResult::Describe() const {
  std::ostringstream s;
  // Tested first because a run killed at its limit normally carries SIGKILL in signal as well.
  if (timed_out) s << "timed out";
  else if (signal != 0) s << "signal " << signal;
  else s << "exit " << exit_code;
  s << "\n--- stdout\n" << out << "--- stderr\n" << err;
  return s.str();
}

Child StartProgram(const fs::path& dir, const std::vector<std::string>& args,
                   const std::vector<std::string>& env) {
  std::vector<std::string> argv = {kBuild + "/src/startup/menu"};
  argv.insert(argv.end(), args.begin(), args.end());
  return Spawn(dir, argv, env);
}

Child StartMenu(const fs::path& dir, const std::string& plan) {
  if (plan.empty()) return StartProgram(dir, {"-NOGUI"});
  return Spawn(dir, {kBuild + "/tests/startup/menu_faults", "-NOGUI"}, {"MENU_FAULT=" + plan});
}

RunResult Wait(Child& child, double seconds) {
  RunResult r;
  if (child.pid <= 0) {
    r.err = "could not start";
    return r;
  }
  int status = 0;
  // Counted from the start of the child, not from this call: of two children started together, the
  // second has already used up the time spent waiting for the first.
  const double deadline = child.started + seconds;
  for (;;) {
    // Polls without blocking, since waitpid itself takes no time limit; the end is noticed about 5
    // ms late at most on an idle machine.
    const pid_t done = ::waitpid(child.pid, &status, WNOHANG);
    if (done == child.pid) break;
    if (Now() > deadline) {
      ::kill(child.pid, SIGKILL);
      ::waitpid(child.pid, &status, 0);
      r.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  r.seconds = Now() - child.started;
  if (WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  // Read only after the child has ended, when its output is complete.
  r.out = ReadFile(child.out);
  r.err = ReadFile(child.err);
  std::error_code ec;
  fs::remove(child.out, ec);
  fs::remove(child.err, ec);
  // The pid is reaped and may be reused by the system, so a second Wait on this child must not
  // touch it.
  child.pid = -1;
  return r;
}

RunResult Menu(const fs::path& dir, const std::string& plan, double seconds) {
  Child c = StartMenu(dir, plan);
  return Wait(c, seconds);
}

// Runs in dir itself and so converts it; pass a copy. The count comes back through a file beside
// dir, and -1 means that the run failed or wrote no count.
int CountPoints(const fs::path& dir, const std::string& plan) {
  const fs::path count = dir.string() + ".points";
  Child c = Spawn(dir, {kBuild + "/tests/startup/menu_faults", "-NOGUI"},
                  {"MENU_FAULT=" + plan, "MENU_FAULT_COUNT=" + count.string()});
  RunResult r = Wait(c);
  if (!r.exited(0)) return -1;
  const std::string n = ReadFile(count);
  std::error_code ec;
  fs::remove(count, ec);
  return n.empty() ? -1 : std::atoi(n.c_str());
}

bool MakeSample(const fs::path& dir, int contrat_records) {
  return MakeSample(dir, {"--contrat", std::to_string(contrat_records)});
}

bool MakeSample(const fs::path& dir, const std::vector<std::string>& options) {
  // Single quotes protect spaces in the shell command, so neither the options nor the paths may
  // contain a single quote.
  std::string cmd = "'" + kBuild + "/tools/make_sample/make_sample'";
  for (const std::string& o : options) cmd += " '" + o + "'";
  cmd += " '" + dir.string() + "' >/dev/null";
  return std::system(cmd.c_str()) == 0;
}

// Whatever was at the target is removed first, so no old file survives in the copy. A failed copy
// throws.
void CopyDirectory(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::remove_all(to, ec);
  fs::copy(from, to, fs::copy_options::recursive);
}

std::vector<std::string> Records(const fs::path& dbf) {
  const std::string b = ReadFile(dbf);
  std::vector<std::string> out;
  if (b.size() < 32) return out;
  auto le = [&](size_t at, int n) {
    uint32_t v = 0;
    // Lowest byte first: A0 86 01 00 is built up as 0, 1, 0x186, 0x186A0, which is 100000.
    for (int i = n - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + i]);
    return v;
  };
  const uint32_t count = le(4, 4), header = le(8, 2), length = le(10, 2);
  // The sum is made in 64 bits so that a large count cannot wrap. A table cut short yields nothing
  // at all, not its leading records.
  if (length == 0 || header + static_cast<uint64_t>(count) * length > b.size()) return out;
  // This entry makes the result one longer than the record count: an empty table gives size 1, an
  // unreadable one size 0.
  out.push_back(b.substr(32, header - 32));  // the fields
  for (uint32_t i = 0; i < count; ++i) out.push_back(b.substr(header + i * length, length));
  return out;
}

namespace {

// Compares indexes by meaning: two files with the same tags, keys and record numbers give the same
// text even if their bytes differ. A file that cannot be read gives its error as text, so it shows
// up as a difference.
std::string IndexContents(const fs::path& cdx) {
  auto file = xbase::CdxFile::Open(cdx);
  if (!file.ok()) return "unreadable: " + file.status().message();
  std::string out;
  for (size_t i = 0; i < (*file)->tag_count(); ++i) {
    const xbase::CdxTagInfo& tag = (*file)->tag(i);
    out += "tag " + tag.name + " " + tag.key_expr + " " + tag.for_expr + "\n";
    auto keys = (*file)->Keys(i);
    if (!keys.ok()) return out + "unreadable: " + keys.status().message();
    const xbase::TagKeys& k = **keys;
    for (xbase::TagKeys::Pos p = k.Begin(); !k.AtEnd(p); k.Next(&p)) {
      out += std::string(k.key(p)) + " " + std::to_string(k.recno(p)) + "\n";
    }
  }
  return out;
}

}  // namespace

std::map<std::string, std::string> Contents(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = runtime::ToUpperAscii(e.path().filename().string());
    std::string bytes = ReadFile(e.path());
    // Bytes 1 to 3 hold the date of last update; zeroed, runs on either side of midnight still
    // compare equal.
    if (name.ends_with(".DBF") && bytes.size() >= 4) bytes.replace(1, 3, 3, '\0');
    if (name.ends_with(".CDX")) bytes = IndexContents(e.path());
    out[name] = std::move(bytes);
  }
  return out;
}

std::string Differences(const std::map<std::string, std::string>& a,
                        const std::map<std::string, std::string>& b) {
  std::string out;
  for (const auto& [name, bytes] : a) {
    auto it = b.find(name);
    if (it == b.end()) out += name + " only on the left; ";
    else if (it->second != bytes) out += name + " differs; ";
  }
  // Only names missing from a are left to report here; changed files were named in the first pass.
  for (const auto& [name, bytes] : b) {
    if (!a.count(name)) out += name + " only on the right; ";
  }
  return out;
}

std::map<std::string, std::string> ContentsAfterARun(const fs::path& base) {
  const fs::path done = base.parent_path() / (base.filename().string() + ".done");
  CopyDirectory(base, done);
  if (!Menu(done).exited(0)) return {};
  return Contents(done);
}

std::string CheckRerun(const fs::path& dir, const std::map<std::string, std::string>& done,
                       double* seconds) {
  const RunResult again = Menu(dir);
  // Set before the exit code is checked, so a failed rerun reports its time too.
  if (seconds != nullptr) *seconds = again.seconds;
  if (!again.exited(0)) return "the rerun failed: " + again.Describe();
  const std::string diff = Differences(Contents(dir), done);
  return diff.empty() ? "" : "after the rerun: " + diff;
}

void RunParallel(size_t count, size_t workers, const std::function<void(size_t)>& job) {
  std::atomic<size_t> next{0};
  std::mutex mutex;
  std::exception_ptr first;
  std::vector<std::thread> threads;
  for (size_t w = 0; w < workers; ++w) {
    threads.emplace_back([&] {
      // The atomic increment hands each index to exactly one worker, and a worker that finishes
      // early takes the next one.
      for (size_t i = next++; i < count; i = next++) {
        try {
          job(i);
        } catch (...) {
          std::lock_guard<std::mutex> hold(mutex);
          if (!first) first = std::current_exception();
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  if (first) std::rethrow_exception(first);
}

}  // namespace road_testing
