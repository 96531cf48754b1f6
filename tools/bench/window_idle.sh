#!/usr/bin/env bash
# What the program costs while it waits in its window: it opens REPORT in a window under a
# fresh Xvfb of 2000 x 1500 (scale 3), in a temporary folder of its own, and while the group
# browser waits for a key it measures ten seconds: wake-ups a second (context switches of all
# its threads; target: at most 2), CPU of all its threads in % of a core (target: at most
# 0.05), its threads and its peak resident memory (target: under 48 MB). Then it sends SIGTERM
# and measures how long the program takes to be gone (target: at most 100 ms); the program
# must end with exit code 0 and leave no file behind.
#
#   tools/bench/window_idle.sh build-rel/veltamir REPORT [OPTIONS...]
set -euo pipefail
exe=$(realpath "$1")
report=$(realpath "$2")
shift 2
work=$(mktemp -d)
mkdir "$work/run"
xvfb_pid="" app_pid=""
cleanup() {
  # The program first, and waited for: without its display it would end without tidying up.
  if [ -n "$app_pid" ]; then
    kill "$app_pid" 2> /dev/null || true
    wait "$app_pid" 2> /dev/null || true
  fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2> /dev/null || true; fi
  wait 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 2000x1500x24 -nolisten tcp > /dev/null 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
DISPLAY=":$(head -1 "$work/display")"
export DISPLAY
cd "$work/run"
"$exe" "$@" "$report" > /dev/null 2> "$work/err" &
app_pid=$!
for _ in $(seq 600); do
  xdotool search --onlyvisible --pid "$app_pid" > /dev/null 2>&1 && break
  kill -0 "$app_pid" 2> /dev/null || { echo "the program ended: $(cat "$work/err")" >&2; exit 1; }
  sleep 0.1
done
sleep 2  # the window settles
cpu_ns() { cat /proc/"$app_pid"/task/*/schedstat | awk '{s += $1} END {print s}'; }
switches() { cat /proc/"$app_pid"/task/*/status | awk '/ctxt_switches/ {s += $2} END {print s}'; }
cpu0=$(cpu_ns) sw0=$(switches) t0=$(date +%s%N)
sleep 10
cpu1=$(cpu_ns) sw1=$(switches) t1=$(date +%s%N)
threads=$(find /proc/"$app_pid"/task -mindepth 1 -maxdepth 1 | wc -l)
peak=$(awk '/VmHWM/ {print $2}' /proc/"$app_pid"/status)

# The stop: from the signal until the process is gone (a stuck one is killed after 5 s).
(sleep 5 && kill -KILL "$app_pid" 2> /dev/null) &
watchdog=$!
rc=0
s0=$(date +%s%N)
kill -TERM "$app_pid"
wait "$app_pid" || rc=$?
s1=$(date +%s%N)
app_pid=""
kill "$watchdog" 2> /dev/null || true
left=$(ls -A)

awk -v c=$((cpu1 - cpu0)) -v s=$((sw1 - sw0)) -v t=$((t1 - t0)) -v n="$threads" -v p="$peak" \
  -v stop=$((s1 - s0)) 'BEGIN {
  printf "waiting: %.1f wake-ups/s (target <= 2), %.3f %% of a core (target <= 0.05), %d threads, peak %.1f MB (target < 48)\n",
    s * 1e9 / t, 100 * c / t, n, p / 1024
  printf "SIGTERM: gone after %.1f ms (target <= 100)\n", stop / 1e6 }'
[ "$rc" = 0 ] || echo "the program ended with $rc after SIGTERM: $(cat "$work/err")" >&2
[ -z "$left" ] || echo "the program left files in its folder: $left" >&2
[ "$rc" = 0 ] && [ -z "$left" ]
