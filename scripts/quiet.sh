# Shared by scripts/sample and scripts/test (sourced, not run): each stage's
# full output goes to a log file under build/log/, and the terminal gets one
# line per stage, or the part of the log that shows a failure.

LOGS=build/log
JOBS=${JOBS:-$(nproc)}
mkdir -p "$LOGS"

# Prints the part of `log` that shows what failed: from ninja's first
# "FAILED:" line, else from ctest's list of failed tests, else the tail.
show_failure() {
  local log=$1 line
  line=$(grep -n -m1 -E '^FAILED:|^The following tests FAILED:' "$log" | cut -d: -f1 || true)
  if [ -n "$line" ]; then
    tail -n "+$line" "$log" | head -n 40
  else
    tail -n 40 "$log"
  fi
  echo "full output: $log"
}

# stage TITLE LOG COMMAND...: runs COMMAND with its output in LOG.
stage() {
  local title=$1 log=$2
  shift 2
  echo "== $title (log: $log)"
  if ! "$@" >"$log" 2>&1; then
    show_failure "$log"
    return 1
  fi
}

# build_in DIR CMAKE-OPTIONS... [-- BUILD-OPTIONS...]: configures DIR (the
# compilers come from CC and CXX) and builds it.
build_in() {
  local dir=$1 options=()
  shift
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "${options[@]}" &&
    cmake --build "$dir" -j "$JOBS" "$@"
}

# The normal build with GCC in build/: the same folder and flags for both
# scripts, so that neither rebuilds what the other built.
normal_build() {
  CC=gcc CXX=g++ build_in build -DCMAKE_BUILD_TYPE=RelWithDebInfo -- "$@"
}
