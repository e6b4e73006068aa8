#!/usr/bin/env bash
# Builds the fuzz preset and runs every fuzz target, one after another on one core, for a given
# number of inputs each (default 1,000,000). Each target starts from its committed seeds and keeps
# what it finds in build/fuzz/corpus/<target> (the committed seeds are never written); a crash
# leaves its input in build/fuzz/artifacts/<target>/. Prints one line per target: inputs run,
# coverage (edges and features), crashes found by this run, seconds; the log is
# build/fuzz/<target>.log. Exits non-zero when a target crashed.
#
#   scripts/fuzz.sh [INPUTS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-1000000}
shift || true

cmake --preset fuzz >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in fuzz/*_fuzz.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi
cmake --build --preset fuzz -j 1 --target "${targets[@]}"

seeds_of() {
  case "$1" in
    # Files on disk of either kind: the project and clipboard seeds together.
    file_open_fuzz) echo fuzz/corpus/project_file_fuzz fuzz/corpus/clipboard_fuzz ;;
    *) [ -d "fuzz/corpus/$1" ] && echo "fuzz/corpus/$1" ;;
  esac
}

status=0
printf '%-20s %10s %8s %8s %6s %8s\n' target inputs edges features crash seconds
for t in "${targets[@]}"; do
  work=build/fuzz/corpus/$t
  artifacts=build/fuzz/artifacts/$t/
  log=build/fuzz/$t.log
  mkdir -p "$work" "$artifacts"
  known=$(find "$artifacts" -type f | wc -l)
  start=$(date +%s)
  # -jobs=1 runs one fuzzing process; it writes its log to fuzz-0.log in the current folder.
  seeds=()
  for s in $(seeds_of "$t"); do seeds+=("../../$s"); done
  rc=0
  (cd build/fuzz && rm -f fuzz-0.log &&
    "./fuzz/$t" -jobs=1 -workers=1 -runs="$runs" -print_final_stats=1 \
      -artifact_prefix="../../$artifacts" "../../$work" "${seeds[@]}" >/dev/null 2>&1) || rc=$?
  mv build/fuzz/fuzz-0.log "$log" 2>/dev/null || true
  secs=$(($(date +%s) - start))
  inputs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -Eo 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -1 || true)
  edges=$(echo "$cov" | awk '{print $2}')
  features=$(echo "$cov" | awk '{print $4}')
  crashes=$(($(find "$artifacts" -type f | wc -l) - known))
  printf '%-20s %10s %8s %8s %6s %8s\n' "$t" "${inputs:-?}" "${edges:-?}" "${features:-?}" "$crashes" "$secs"
  if [ "$rc" -ne 0 ] || [ "$crashes" -ne 0 ]; then status=1; fi
done
exit $status
