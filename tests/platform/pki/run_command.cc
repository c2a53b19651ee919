/*
 * Starts a program with its output and error streams tied to pipes, then collects both until each
 * pipe reaches end of file or one deadline passes. The same deadline covers the reading and the
 * wait for the exit, so a program that closes its outputs but runs on is still killed. Failures
 * come back in the result, whose status keeps its default of -1.
 */
#include "platform/pki/run_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace pki::testing {
namespace {

// The monotonic clock is not moved when the system time is set, so a deadline built from it holds.
long long NowMillis() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000LL + t.tv_nsec / 1'000'000;
}

}  // namespace

CommandResult RunCommand(const std::vector<std::string>& argv, int timeout_seconds) {
  CommandResult result;
  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return result;
  if (::pipe2(err, O_CLOEXEC) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The copies made by dup2 do not carry O_CLOEXEC, so the program keeps only descriptors 1 and 2.
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  // The parent must close its write ends, or the reads below would never see end of file.
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  if (spawned != 0) {
    ::close(out[0]);
    ::close(err[0]);
    result.err = "cannot run " + argv[0];
    return result;
  }
  const long long deadline = NowMillis() + timeout_seconds * 1000LL;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  bool killed = false;
  while (open > 0) {
    const long long left = deadline - NowMillis();
    if (left <= 0) {
      ::kill(pid, SIGKILL);
      killed = true;
      break;
    }
    // Polling both pipes together keeps the program from blocking on one full pipe while the other
    // is being read.
    if (::poll(fds, 2, static_cast<int>(left)) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buf[4096];
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        // poll skips a negative descriptor, so a finished pipe no longer wakes the loop.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (pollfd& f : fds) {
    if (f.fd >= 0) ::close(f.fd);
  }
  int status = 0;
  while (!killed && ::waitpid(pid, &status, WNOHANG) == 0) {
    if (NowMillis() >= deadline) {
      ::kill(pid, SIGKILL);
      killed = true;
    } else {
      ::usleep(2000);
    }
  }
  if (killed) {
    // SIGKILL has been sent, so this wait can block; it reaps the child and leaves no zombie.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (!killed && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  if (killed) result.err += "\n(killed after " + std::to_string(timeout_seconds) + " s)";
  return result;
}

}  // namespace pki::testing
