#!/usr/bin/env bash
# The program in a real X window (Xvfb), driven by real key and mouse events through XTEST.
# At every step the window must show exactly the picture that script mode draws for the
# same input, enlarged by the window's whole-number scale and nothing else.
#
#   window_test.sh VELTAMIR GENREPORT
set -euo pipefail

exe=$1
gen=$2
for tool in Xvfb xdotool xwd convert compare; do
  command -v "$tool" >/dev/null || {
    echo "window test: $tool is missing (scripts/setup installs it)" >&2
    exit 1
  }
done

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  if [ "${keep:-}" = 1 ]; then echo "window test: files kept in $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT
fail() {
  echo "window test: $*" >&2
  keep=1
  exit 1
}
cd "$work"

"$gen" --out game.rep

# The same input as a script. Snap lines mark the states the window is checked in; the
# last state (Shift held) is the screenshot written when the script ends.
cat > steps.scr <<'SCRIPT'
snap start.png
click 300 200
snap map.png
text C
snap next.png
key R
text 7
key Backspace
key Backspace
key Backspace
key Backspace
key Backspace
text 12
key Enter
snap ships.png
shift down
SCRIPT
rc=0
"$exe" --script steps.scr --screenshot final.png game.rep > script.out 2> script.err || rc=$?
[ "$rc" = 3 ] || fail "script run ended with $rc, not 3: $(cat script.err)"
for f in start map next ships final; do [ -s "$f.png" ] || fail "script run wrote no $f.png"; done
cmp -s start.png map.png && fail "the click on the map changed nothing"
cmp -s map.png next.png && fail "key C changed nothing"
cmp -s next.png ships.png && fail "typing the ships changed nothing"
cmp -s ships.png final.png && fail "Shift changed nothing"

# Without a display the program says so in one line and exits with 4.
rc=0
env -u DISPLAY -u WAYLAND_DISPLAY "$exe" game.rep > nodisplay.out 2> nodisplay.err || rc=$?
[ "$rc" = 4 ] || fail "without a display the exit code is $rc, not 4"
[ "$(wc -l < nodisplay.err)" = 1 ] || fail "without a display stderr is not one line: $(cat nodisplay.err)"

# A screen of 2000 x 1500 takes the largest factor, 3.
scale=3
exec 3> display.txt
Xvfb -displayfd 3 -screen 0 2000x1500x24 -nolisten tcp > xvfb.log 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s display.txt ] && break; sleep 0.1; done
[ -s display.txt ] || fail "Xvfb did not start: $(cat xvfb.log)"
export DISPLAY=":$(head -1 display.txt)"

# The window run goes through X11, D-Bus and the libraries SDL loads and unloads itself; their
# own allocations at exit are not ours to fix, so the leak check (when the build has one)
# stays with the script run above.
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" "$exe" --screenshot window.png game.rep \
  > window.out 2> window.err &
app_pid=$!
wid=""
for _ in $(seq 100); do
  wid=$(xdotool search --onlyvisible --pid "$app_pid" 2> /dev/null | head -1) || true
  [ -n "$wid" ] && break
  kill -0 "$app_pid" 2> /dev/null || fail "the program ended early: $(cat window.err)"
  sleep 0.1
done
[ -n "$wid" ] || fail "no window appeared"
size=$(xdotool getwindowgeometry "$wid" | awk '/Geometry/ {print $2}')
[ "$size" = "$((640 * scale))x$((480 * scale))" ] || fail "window is $size, not scaled by $scale"
xdotool mousemove --window "$wid" 5 5

# Waits until the window shows STATE.png enlarged by the scale.
expect() {
  local state=$1
  convert "$state.png" -scale "$((scale * 100))%" "want-$state.png"
  for _ in $(seq 150); do
    if xwd -silent -id "$wid" > shot.xwd 2> /dev/null && convert xwd:shot.xwd "got-$state.png" 2> /dev/null &&
      compare -metric AE "want-$state.png" "got-$state.png" null: 2> /dev/null; then
      return 0
    fi
    kill -0 "$app_pid" 2> /dev/null || fail "the program ended while waiting for $state: $(cat window.err)"
    sleep 0.1
  done
  compare -metric AE "want-$state.png" "got-$state.png" "diff-$state.png" 2> "diff-$state.txt" || true
  fail "the window does not show $state.png: $(cat "diff-$state.txt") pixels differ (got-$state.png)"
}

# A screen pixel's centre in window coordinates.
at() { echo "$(($1 * scale + scale / 2)) $(($2 * scale + scale / 2))"; }

expect start
# shellcheck disable=SC2046
xdotool mousemove --window "$wid" $(at 300 200) click 1
expect map
xdotool key shift+c
expect next
xdotool key R 7 BackSpace BackSpace BackSpace BackSpace BackSpace 1 2 Return
expect ships
xdotool keydown Shift_L
expect final

# Closing the window ends the program as the menu's quit does: exit code 0, nothing
# written, the screen saved. (SDL turns the termination request into its quit event.)
kill -TERM "$app_pid"
rc=0
wait "$app_pid" || rc=$?
app_pid=""
[ "$rc" = 0 ] || fail "closing the window ended with $rc: $(cat window.err)"
[ ! -e veltam.ord ] || fail "closing the window wrote an order"
[ ! -e '$tmp$.ord' ] || fail "closing the window left the temporary order"
cmp -s window.png final.png || fail "the window's screenshot differs from script mode's"
echo "window test: passed"
