#!/usr/bin/env bash
# What the program costs while it waits in its window: it opens REPORT in a window under a
# fresh Xvfb of 2000 x 1500 (scale 3), and while the group browser waits for a key it
# measures ten seconds: CPU of all its threads in % of a core (target: at most 0.3), wake-ups
# a second (context switches of all its threads; target: at most 70), its threads, and its
# peak resident memory (target: under 48 MB).
#
#   tools/bench/window_idle.sh build-rel/veltamir REPORT [OPTIONS...]
set -euo pipefail
exe=$1
report=$2
shift 2
work=$(mktemp -d)
xvfb_pid="" app_pid=""
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2> /dev/null || true; fi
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
awk -v c=$((cpu1 - cpu0)) -v s=$((sw1 - sw0)) -v t=$((t1 - t0)) -v n="$threads" -v p="$peak" 'BEGIN {
  printf "waiting: %.2f %% of a core (target <= 0.3), %.0f wake-ups/s (target <= 70), %d threads, peak %.1f MB (target < 48)\n",
    100 * c / t, s * 1e9 / t, n, p / 1024 }'
