#!/usr/bin/env bash
# The program in a real X window (Xvfb), driven by real key and mouse events through XTEST:
# first a few screens of the group choice and the closing of the window, then a short whole
# session that writes an order. At every step the window must show exactly the picture that
# script mode draws for the same input, enlarged by the window's whole-number scale and
# nothing else, and the session must write what script mode writes.
#
#   window_test.sh VELTAMIR GENREPORT [RUNNER...]
#
# RUNNER, when given, starts the programs (the Windows build: the wine runner and its
# prefix); "RUNNER --stop" at the end ends what it left running. The Windows program's
# window is closed with Alt+F4, as a player closes it there.
set -euo pipefail

exe=$1
gen=$2
shift 2
runner=("$@")
run() { "${runner[@]}" "$@"; }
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
  if [ -n "$app_pid" ]; then kill "$app_pid" 2> /dev/null || true; fi
  if [ ${#runner[@]} -gt 0 ]; then "${runner[@]}" --stop; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2> /dev/null || true; fi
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
# shellcheck disable=SC2016 # the name of the temporary order, dollars and all
tmp_order='$tmp$.ord'

run "$gen" --out game.rep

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
run "$exe" --script steps.scr --screenshot final.png game.rep > script.out 2> script.err || rc=$?
[ "$rc" = 3 ] || fail "script run ended with $rc, not 3: $(cat script.err)"
for f in start map next ships final; do [ -s "$f.png" ] || fail "script run wrote no $f.png"; done
cmp -s start.png map.png && fail "the click on the map changed nothing"
cmp -s map.png next.png && fail "key C changed nothing"
cmp -s next.png ships.png && fail "typing the ships changed nothing"
cmp -s ships.png final.png && fail "Shift changed nothing"

# Without a display the program says so in one line and exits with 4. (Windows always has
# its desktop; wine without one would show the window nowhere.)
if [ ${#runner[@]} = 0 ]; then
  rc=0
  env -u DISPLAY -u WAYLAND_DISPLAY "$exe" game.rep > nodisplay.out 2> nodisplay.err || rc=$?
  [ "$rc" = 4 ] || fail "without a display the exit code is $rc, not 4"
  [ "$(wc -l < nodisplay.err)" = 1 ] || fail "without a display stderr is not one line: $(cat nodisplay.err)"
else
  echo "window test: the run without a display is left out: Windows always has a desktop"
fi

# A screen of 2000 x 1500 takes the largest factor, 3.
scale=3
exec 3> display.txt
Xvfb -displayfd 3 -screen 0 2000x1500x24 -nolisten tcp > xvfb.log 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s display.txt ] && break; sleep 0.1; done
[ -s display.txt ] || fail "Xvfb did not start: $(cat xvfb.log)"
display=$(head -1 display.txt)
export DISPLAY=":$display"

# The window runs go through X11, D-Bus and the libraries SDL loads and unloads itself; their
# own allocations at exit are not ours to fix, so the leak check (when the build has one)
# stays with the script runs.
# Starts the program in a window with ARGS, output in window.out and window.err of the current
# folder; sets app_pid and wid, and puts the pointer into the window so that keys go there.
open_window() {
  # Started without a shell function between, so that its process id is the program's own.
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" "${runner[@]}" "$exe" "$@" > window.out 2> window.err &
  app_pid=$!
  wid=""
  for _ in $(seq 100); do
    wid=$(xdotool search --onlyvisible --pid "$app_pid" 2> /dev/null | head -1) || true
    [ -n "$wid" ] && break
    kill -0 "$app_pid" 2> /dev/null || fail "the program ended early: $(cat window.err)"
    sleep 0.1
  done
  [ -n "$wid" ] || fail "no window appeared"
  xdotool mousemove --window "$wid" 5 5
}

# Waits at most ten seconds for the program to end; sets rc to its exit code.
wait_exit() {
  for _ in $(seq 100); do
    kill -0 "$app_pid" 2> /dev/null || break
    sleep 0.1
  done
  kill -0 "$app_pid" 2> /dev/null && fail "the program did not end: $(cat window.err)"
  rc=0
  wait "$app_pid" || rc=$?
  app_pid=""
}

open_window --screenshot window.png game.rep
size=$(xdotool getwindowgeometry "$wid" | awk '/Geometry/ {print $2}')
[ "$size" = "$((640 * scale))x$((480 * scale))" ] || fail "window is $size, not scaled by $scale"

# Waits, twenty seconds at most, until the window shows STATE.png (of the folder $snaps)
# enlarged by the scale.
snaps=.
expect() {
  local state=$1 until=$((SECONDS + 20))
  convert "$snaps/$state.png" -scale "$((scale * 100))%" "want-$state.png"
  while [ "$SECONDS" -lt "$until" ]; do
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
# written, the screen saved. (The program takes the termination request like the closing of
# the window; on Windows the window is closed with Alt+F4.)
if [ ${#runner[@]} = 0 ]; then
  kill -TERM "$app_pid"
else
  xdotool key alt+F4
fi
wait_exit
[ "$rc" = 0 ] || fail "closing the window ended with $rc: $(cat window.err)"
[ ! -e veltam.ord ] || fail "closing the window wrote an order"
[ ! -e "$tmp_order" ] || fail "closing the window left the temporary order"
cmp -s window.png final.png || fail "the window's screenshot differs from script mode's"

# A short whole session, in the same X server: choose the group on show by clicking
# "Выбрать", Esc to the main menu, click "Заслать", Enter for the 2 turns offered, y to
# every question whatever their number (the result screen takes the extra ones and waits
# for Esc), Esc on the result screen. The order exists, so the new section is added to it.
# Script mode gets the same input in a folder of its own; both must write the same order.
mkdir scr win
run "$gen" --out scr/game.rep --order scr/game.ord
cp scr/game.rep scr/game.ord win/
tr -d '\r' < scr/game.ord > old.ord
# A snap right after a click is taken while the click is still being handled; the Tab after
# each click does nothing on the screen it reaches and lets the snap show that screen.
cat > scr/session.scr <<'SCRIPT'
snap browser.png
click 545 160
key Tab
snap chosen.png
key Esc
snap menu.png
click 545 80
key Tab
snap turns.png
key Enter
snap question.png
text yyyyyyyy
snap result.png
key Esc
SCRIPT
cd scr
rc=0
run "$exe" --script session.scr --screenshot final.png game.rep game.ord > script.out 2> script.err || rc=$?
[ "$rc" = 0 ] || fail "the scripted session ended with $rc, not 0: $(cat script.err)"
states=(browser chosen menu turns question result)
for f in "${states[@]}"; do [ -s "$f.png" ] || fail "the scripted session wrote no $f.png"; done
for i in 1 2 3 4 5; do
  cmp -s "${states[i - 1]}.png" "${states[i]}.png" &&
    fail "the scripted session shows ${states[i - 1]}.png again where ${states[i]}.png should differ"
done
cmp -s result.png final.png || fail "the scripted session's last screen is not its result screen"
[ ! -e "$tmp_order" ] || fail "the scripted session left the temporary order"
cd ../win

snaps=../scr
open_window --screenshot window.png game.rep game.ord
expect browser
# shellcheck disable=SC2046
xdotool mousemove --window "$wid" $(at 545 160) click 1
expect chosen
xdotool key Tab Escape
expect menu
# shellcheck disable=SC2046
xdotool mousemove --window "$wid" $(at 545 80) click 1
expect turns
xdotool key Tab Return
expect question
xdotool key y y y y y y y y
expect result
xdotool key Escape
wait_exit
[ "$rc" = 0 ] || fail "the session in the window ended with $rc: $(cat window.err)"
last_line=$(tail -n 1 window.out)
case "$last_line" in
  *" game.ord") ;;
  *) fail "the last line does not end with the order name: $last_line" ;;
esac
cmp -s window.out ../scr/script.out || fail "the window run printed other lines than script mode"
[ ! -e "$tmp_order" ] || fail "the session left the temporary order"
cmp -s window.png ../scr/final.png || fail "the session's screenshot differs from script mode's"
cmp -s game.ord ../scr/game.ord || fail "the window wrote another order than script mode"

# The player's order up to its end line, an empty line, the new section, the end line;
# every line ends in CR LF.
[ "$(tail -c 2 game.ord | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "the order does not end in CR LF"
[ "$(grep -c $'\r$' game.ord)" = "$(wc -l < game.ord)" ] || fail "a line of the order does not end in CR LF"
tr -d '\r' < game.ord > order.txt
old_end=$(grep -n -i -m 1 '^#end' ../old.ord | cut -d: -f1)
[ -n "$old_end" ] || fail "the generated order has no end line"
{
  head -n "$((old_end - 1))" ../old.ord
  echo
  echo '#The following section by VELTAMIR(tm). Happy conquering!'
  echo '#To come in one turn...'
} > want-head.txt
head -n "$((old_end + 2))" order.txt | cmp -s - want-head.txt ||
  fail "the order does not start with the old commands and the new section's first lines"
tail -n +"$((old_end + 3))" order.txt > section.txt
[ "$(tail -n 1 section.txt)" = '#end' ] || fail "the order does not end with #end"
grep -qx '#To come in 2 turns\.\.\.' section.txt || fail "the order has no heading for 2 turns"
grep -qE '^S [0-9]+ #[0-9]+ 1$' section.txt || fail "the order sends no drone"
grep -vxE 'S [0-9]+ #[0-9]+ 1|#To come in 2 turns\.\.\.|#end' section.txt &&
  fail "the new section has lines that are neither headings nor send commands"
echo "window test: passed"
