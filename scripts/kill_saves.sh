#!/usr/bin/env bash
# Kills saves at random moments and counts what they leave: `vortelan-cli resave` writes one of two
# projects over the same file, alternately, and is killed (SIGKILL) after a random delay within the
# time a whole save takes. Afterwards the file must hold one of the two projects whole, and the
# folder must hold nothing else once the file has been saved again normally.
#
#   scripts/kill_saves.sh [TIMES] [CLI]      (defaults: 300, build/release/vortelan-cli)
set -euo pipefail
cd "$(dirname "$0")/.."
times=${1:-300}
cli=$(realpath "${2:-build/release/vortelan-cli}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Two different projects in the current layout, as resave writes them. Each carries a clipboard
# of 40000 pipe entries (about 14 MB), so that writing and flushing take most of a save's time
# and most kills fall there rather than in starting the program.
with_clipboard() {
  python3 - "$1" "$2" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()[:-84]          # the project part: drop the empty section
blank = lambda units, text="": (text.ljust(units)).encode("utf-16-le")
entry = blank(15, "CP") + blank(40, "Pipe") + blank(20) + bytes(192)
section = blank(40, "kill test") + struct.pack("<i", 40000) + entry * 40000
open(sys.argv[2], "wb").write(data + section + blank(40, "kill test") + struct.pack("<i", 0))
PY
}
with_clipboard "data/Projects/Sample 1 - Open system.pzn" "$work/a0.pzn"
with_clipboard "data/Projects/Sample 4 - Control valves.pzn" "$work/b0.pzn"
"$cli" resave "$work/a0.pzn" "$work/a.pzn"
"$cli" resave "$work/b0.pzn" "$work/b.pzn"
mkdir "$work/out"
target=$work/out/project.pzn
cp "$work/a.pzn" "$target"

# How long one save takes, in microseconds: the kills fall within it.
start=$(date +%s%N)
for _ in 1 2 3 4 5; do "$cli" resave "$work/b.pzn" "$target"; done
span=$((($(date +%s%N) - start) / 5000))

torn=0
completed=0
for ((i = 0; i < times; i++)); do
  src=$work/a.pzn
  ((i % 2)) && src=$work/b.pzn
  "$cli" resave "$src" "$target" &
  pid=$!
  delay=$((RANDOM * 32768 + RANDOM))
  delay=$((delay % (span + 1)))
  sleep "$(printf '0.%06d' "$delay")"
  kill -KILL "$pid" 2>/dev/null || completed=$((completed + 1))
  wait "$pid" 2>/dev/null || true
  if ! cmp -s "$target" "$work/a.pzn" && ! cmp -s "$target" "$work/b.pzn"; then torn=$((torn + 1)); fi
done
leftovers=$(($(find "$work/out" -mindepth 1 | wc -l) - 1))
"$cli" resave "$work/a.pzn" "$target"
after=$(($(find "$work/out" -mindepth 1 | wc -l) - 1))
echo "saves: $times (one save takes about ${span} us; $completed finished before the kill)"
echo "torn or missing project files seen: $torn"
echo "leftover files after the killed saves: $leftovers; after one more save: $after"
[ "$torn" -eq 0 ] && [ "$after" -eq 0 ]
