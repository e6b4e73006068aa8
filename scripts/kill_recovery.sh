#!/usr/bin/env bash
# Kills the desktop program at random moments while it edits, and checks what the next start
# recovers. Each run starts the program on the offscreen platform with its scripted-edits hook
# (VORTELAN_SCRIPTED_EDITS, see src/app/ui/scripted_edits.h): it edits its project every 40 ms and
# writes down each state it reaches and when. The run is killed (SIGKILL) after a random time, and
# then:
#   - the recovery copy left behind, if any, must be whole and hold exactly one of the states
#     reached, and no state older than the autosave bound (2 s before the kill) may be missing
#     from it: a run with an edit that old and no copy, or an older copy, counts as lost;
#   - the program is started again, recovers the copy (Recover), writes down the project it then
#     holds, and exits cleanly: that project must be the copy's state, modified, under the user's
#     file name, and the recovery folder must then be empty.
#
#   scripts/kill_recovery.sh [TIMES] [PROGRAM]      (defaults: 100, build/release/vortelan)
set -euo pipefail
cd "$(dirname "$0")/.."
times=${1:-100}
program=$(realpath "${2:-build/release/vortelan}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen VORTELAN_HOME="$work/home"
recovery="$work/home/appdata/KLD/VORTELAN/3.0/Recovery"
bound_ns=2000000000

# Judges one run: the copy in the recovery folder against the states written down.
check_copy() {
  python3 - "$1" "$recovery" "$2" "$bound_ns" <<'PY'
import glob, os, struct, sys
run, folder, kill_ns, bound = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])

def fnv(data):
    h = 14695981039346656037
    for b in data:
        h = ((h ^ b) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return h

edits = []
if os.path.exists(f"{run}/edits.log"):
    for line in open(f"{run}/edits.log"):
        k, t = line.split()
        edits.append((int(k), int(t)))
old_enough = [k for k, t in edits if t <= kill_ns - bound]
need = max(old_enough) if old_enough else 0
copies = glob.glob(f"{folder}/*.vtrec")
# How long before the kill the first edit missing from the copy was made: the work lost.
def loss_ms(j):
    later = [t for k, t in edits if k > j]
    return max(0, (kill_ns - min(later)) // 1000000) if later else 0
if len(copies) > 1:
    print("many", need, len(edits), 0); sys.exit()
if not copies:
    print("lost" if need else "none", need, len(edits), loss_ms(0)); sys.exit()
data = open(copies[0], "rb").read()
ok = len(data) >= 36 and data[:8] == b"VTRECOV1"
if ok:
    plen = struct.unpack_from("<I", data, 16)[0]
    at = 20 + plen
    ok = len(data) >= at + 16
if ok:
    n = struct.unpack_from("<Q", data, at)[0]
    end = at + 8 + n
    ok = len(data) == end + 8 and struct.unpack_from("<Q", data, end)[0] == fnv(data[:end])
if not ok:
    print("torn", need, len(edits), 0); sys.exit()
project = data[at + 8:end]
open(f"{run}/copy.pzn", "wb").write(project)
held = [k for k, _ in edits if os.path.exists(f"{run}/state-{k}.pzn") and open(f"{run}/state-{k}.pzn", "rb").read() == project]
if not held:
    print("unknown", need, len(edits), 0); sys.exit()
j = max(held)
print("lost" if j < need else f"held:{j}", need, len(edits), loss_ms(j))
PY
}

declare -A outcomes
failures=0
recovered_ok=0
leftovers=0
copies=0
max_loss=0
total_loss=0
for ((i = 1; i <= times; i++)); do
  run="$work/run$i"
  mkdir -p "$run"
  VORTELAN_SCRIPTED_EDITS="$run" VORTELAN_SCRIPTED_MODE=edit "$program" >/dev/null 2>&1 &
  pid=$!
  # Start-up takes about a second; the edits run from then on.
  sleep "$(printf '%d.%03d' $((1 + RANDOM % 5)) $((RANDOM % 1000)))"
  kill_ns=$(date +%s%N)
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true

  read -r verdict need edits loss < <(check_copy "$run" "$kill_ns")
  ((loss > max_loss)) && max_loss=$loss
  total_loss=$((total_loss + loss))
  case "$verdict" in
    held:*) outcomes[held]=$((${outcomes[held]:-0} + 1)); copies=$((copies + 1)) ;;
    none) outcomes[none]=$((${outcomes[none]:-0} + 1)) ;;
    *) outcomes[$verdict]=$((${outcomes[$verdict]:-0} + 1)); failures=$((failures + 1))
       echo "run $i: $verdict (edits $edits, needed at least edit $need)" ;;
  esac

  # The next start recovers and exits cleanly.
  mkdir -p "$run/recover"
  VORTELAN_SCRIPTED_EDITS="$run/recover" VORTELAN_SCRIPTED_MODE=recover timeout 60 "$program" >/dev/null 2>&1 || {
    echo "run $i: the recovering start failed"; failures=$((failures + 1)); }
  if [[ "$verdict" == held:* ]]; then
    if cmp -s "$run/copy.pzn" "$run/recover/recovered.pzn" && grep -qx "modified=1" "$run/recover/recovered.txt" &&
       grep -q "^file=$work/home/Documents/VORTELAN/Projects/" "$run/recover/recovered.txt" &&
       grep -qx "copies after close=0" "$run/recover/recovered.txt"; then
      recovered_ok=$((recovered_ok + 1))
    else
      echo "run $i: the recovered project is not the copy's state"; failures=$((failures + 1))
    fi
  fi
  if grep -qv -e "^VORTELAN did not close properly. Recover the unsaved changes to " -e "Exit VORTELAN?$" \
       "$run/recover/messages.log" 2>/dev/null; then
    echo "run $i: unexpected messages:"; cat "$run/recover/messages.log"; failures=$((failures + 1))
  fi
  left=$( (find "$recovery" -mindepth 1 2>/dev/null || true) | wc -l)
  if [ "$left" -ne 0 ]; then
    echo "run $i: $left files left in the recovery folder after a clean exit"; leftovers=$((leftovers + left))
    failures=$((failures + 1))
    rm -f "$recovery"/* "$recovery"/.[!.]* 2>/dev/null || true
  fi
  rm -rf "$run"
done

echo "kills: $times"
echo "copy held a state no older than the bound: ${outcomes[held]:-0}; no edit older than the bound and no copy: ${outcomes[none]:-0}"
echo "lost (an edit older than 2 s missing): ${outcomes[lost]:-0}; torn copies: ${outcomes[torn]:-0};" \
     "copies matching no state: ${outcomes[unknown]:-0}; several copies: ${outcomes[many]:-0}"
echo "work lost per kill (from the first edit missing in the copy to the kill): at most ${max_loss} ms," \
     "on average $((total_loss / times)) ms"
echo "recovered after restart and identical to the copy: $recovered_ok of $copies"
echo "files left in the recovery folder after a clean exit: $leftovers"
[ "$failures" -eq 0 ]
