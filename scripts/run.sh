#!/usr/bin/env bash
# Installs what is needed, builds, and runs VORTELAN: the desktop program on the sample project when
# a display is available, otherwise a headless demonstration with the command-line tool.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target vortelan vortelan-cli vortelan-cli-draw
bin=build/release
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin/vortelan" "$@"
fi
echo "No display found: running the headless demonstration."
echo
status=0
for f in data/Projects/*.pzn; do
  [ -e "$f" ] || { echo "No sample projects found under data/Projects."; break; }
  echo "== $(basename "$f")"
  "$bin/vortelan-cli" check "$f" || status=1
  "$bin/vortelan-cli" solve "$f" || status=1
  echo
done
# What leaves the program: a complete report as PDF, the pump plot as a picture, results as CSV.
out=build/demo
mkdir -p "$out"
s1="data/Projects/Sample 1 - Open system.pzn"
if [ -e "$s1" ]; then
  echo "== Output of $(basename "$s1")"
  "$bin/vortelan-cli" report "$s1" --kind complete --solve --pdf "$out/sample1-report.pdf" && echo "  complete report: $out/sample1-report.pdf" || status=1
  "$bin/vortelan-cli" plot "$s1" PU1 --solve --png "$out/sample1-PU1.png" && echo "  pump plot: $out/sample1-PU1.png" || status=1
  "$bin/vortelan-cli" report "$s1" --solve --csv > "$out/sample1-results.csv" && echo "  results: $out/sample1-results.csv" || status=1
  echo
fi
if [ $status -eq 0 ]; then
  echo "Demonstration finished: every sample project was read and solved, and its output written."
else
  echo "Demonstration finished with problems (see above)."
fi
exit $status
