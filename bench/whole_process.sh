#!/usr/bin/env bash
# Whole-process cost of `vortelan-cli solve FILE --json` on the 991-element system (a main line of 505
# and nine branches of 54, one pump, ten tanks), beside the floor: a trivial C++ program linked the same
# way. Prints the median CPU time (user + system) and page faults of RUNS runs of each (default 30).
#
#   bench/whole_process.sh [RUNS]        builds the release targets it needs, then measures
#   BUILD_DIR=... bench/whole_process.sh uses binaries already built there (no build)
#
# CPU time, not wall time: the machines are shared, so take the median of many runs and compare
# figures taken close together.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-30}
if [[ -z "${BUILD_DIR:-}" ]]; then
  cd "$here"
  [[ -f build/release/build.ninja ]] || cmake --preset release >/dev/null
  cmake --build --preset release -j2 --target vortelan-cli make_bench_project process_cpu_time whole_process_floor >/dev/null
  BUILD_DIR=$here/build/release
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$BUILD_DIR/bench/make_bench_project" "$work/system991.pzn" >/dev/null
# One run first: the exit code and the answer must be right before the time means anything.
if ! "$BUILD_DIR/vortelan-cli" solve "$work/system991.pzn" --json >"$work/out.json" 2>"$work/err.txt"; then
  echo "the 991-element system did not solve:" >&2
  cat "$work/err.txt" >&2
  exit 1
fi
echo "vortelan-cli solve --json (991 elements): $("$BUILD_DIR/bench/process_cpu_time" "$runs" "$BUILD_DIR/vortelan-cli" solve "$work/system991.pzn" --json)"
echo "floor (trivial program, same linking):    $("$BUILD_DIR/bench/process_cpu_time" "$runs" "$BUILD_DIR/bench/whole_process_floor")"
