#!/usr/bin/env bash
# The program in a real X window (Xvfb), driven by real key and mouse events through XTEST:
# first a few screens of the group choice and the closing of the window, then a short whole
# session that writes an order, then the window at other sizes and full screen, without and
# with a window manager. At every step the window must show the picture that script mode
# draws for the same input, scaled to the window's size between black bars (exactly, at a
# whole multiple), and the session must write what script mode writes. A waiting dialog
# must not wake while nothing happens, and a stop signal must end the program at once.
#
#   window_test.sh VELTAMIR GENREPORT [--runner RUNNER...]
#
# RUNNER, when given, starts the programs (the Windows build: the wine runner and its
# prefix); "RUNNER --stop" at the end ends what it left running. The Windows program is
# driven through the group choice and the whole session, and its window closed with Alt+F4,
# as a player closes it there.
set -euo pipefail

exe=$1
gen=$2
shift 2
runner=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runner)
      shift
      runner=("$@")
      break
      ;;
  esac
  shift
done
run() { "${runner[@]}" "$@"; }
for tool in Xvfb xdotool xwd xprop convert compare openbox; do
  command -v "$tool" >/dev/null || {
    echo "window test: $tool is missing (scripts/setup test installs it)" >&2
    exit 1
  }
done

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
wm_pid=""
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2> /dev/null || true; fi
  if [ ${#runner[@]} -gt 0 ]; then "${runner[@]}" --stop; fi
  if [ -n "$wm_pid" ]; then kill "$wm_pid" 2> /dev/null || true; fi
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

# Sends SIGTERM as the system does when it shuts down: the program must be gone within a
# second, as the window's closing ends it, and leave no temporary file in its folder; sets rc
# to its exit code.
stop_program() {
  local waited=0
  kill -TERM "$app_pid"
  while kill -0 "$app_pid" 2> /dev/null && [ "$waited" -lt 50 ]; do
    sleep 0.02
    waited=$((waited + 1))
  done
  kill -0 "$app_pid" 2> /dev/null && fail "the program did not end within a second of SIGTERM"
  rc=0
  wait "$app_pid" || rc=$?
  app_pid=""
  local left
  left=$(find . -maxdepth 1 \( -name "$tmp_order" -o -name '*.tmp-*' \) -print)
  [ -z "$left" ] || fail "SIGTERM left temporary files: $left"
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

# The window's size now, and where the picture is in it (as the program fits it: the largest
# picture of the screen's aspect, centred): win_w win_h pic_x pic_y pic_w pic_h factor exact.
fit() {
  read -r win_w win_h < <(xdotool getwindowgeometry "$wid" | awk -F'[ x]+' '/Geometry/ {print $3, $4}')
  if [ $((win_w * 480)) -ge $((win_h * 640)) ]; then
    pic_h=$win_h pic_w=$(((win_h * 640 + 240) / 480))
    [ "$pic_w" -le "$win_w" ] || pic_w=$win_w
  else
    pic_w=$win_w pic_h=$(((win_w * 480 + 320) / 640))
    [ "$pic_h" -le "$win_h" ] || pic_h=$win_h
  fi
  pic_x=$(((win_w - pic_w) / 2)) pic_y=$(((win_h - pic_h) / 2))
  factor=$((pic_w / 640 < pic_h / 480 ? pic_w / 640 : pic_h / 480))
  [ "$factor" -ge 1 ] || factor=1
  exact=0
  [ "$pic_w" = $((640 * factor)) ] && [ "$pic_h" = $((480 * factor)) ] && exact=1
  return 0
}

# Waits, twenty seconds at most, until the window shows STATE.png (of the folder $snaps) as it
# must at the window's size: a whole multiple exactly, each screen pixel a square; any other
# size repeated by the whole factor and then smoothed (ImageMagick's linear filter stands in
# for the program's), so there only a few pixels may differ by more than a fifth; black bars.
snaps=.
expect() {
  local state=$1 until=$((SECONDS + 20)) limit=0 fuzz=()
  fit
  if [ "$exact" = 1 ]; then
    convert "$snaps/$state.png" -scale "$((factor * 100))%" \
      -background black -extent "${win_w}x${win_h}-${pic_x}-${pic_y}" "want-$state.png"
  else
    convert "$snaps/$state.png" -scale "$((factor * 100))%" -filter Triangle -resize "${pic_w}x${pic_h}!" \
      -background black -extent "${win_w}x${win_h}-${pic_x}-${pic_y}" "want-$state.png"
    limit=$((win_w * win_h / 200)) fuzz=(-fuzz 20%)
  fi
  local differ
  while [ "$SECONDS" -lt "$until" ]; do
    if xwd -silent -id "$wid" > shot.xwd 2> /dev/null && convert xwd:shot.xwd "got-$state.png" 2> /dev/null; then
      differ=$(compare "${fuzz[@]}" -metric AE "want-$state.png" "got-$state.png" null: 2>&1) || true
      [ "${differ%% *}" -le "$limit" ] 2> /dev/null && return 0
    fi
    kill -0 "$app_pid" 2> /dev/null || fail "the program ended while waiting for $state: $(cat window.err)"
    sleep 0.1
  done
  compare "${fuzz[@]}" -metric AE "want-$state.png" "got-$state.png" "diff-$state.png" 2> "diff-$state.txt" || true
  fail "the window (${win_w}x${win_h}) does not show $state.png: $(cat "diff-$state.txt") pixels differ (got-$state.png)"
}

# A screen pixel's centre in window coordinates, at the window's size when expect last looked.
at() { echo "$((pic_x + (2 * $1 + 1) * pic_w / 1280)) $((pic_y + (2 * $2 + 1) * pic_h / 960))"; }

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
  stop_program
else
  xdotool key alt+F4
  wait_exit
fi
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
# every line ends in LF, as the generated order's lines do.
[ "$(tail -c 1 game.ord | od -An -tx1 | tr -d ' ')" = 0a ] || fail "the order does not end in LF"
! grep -q $'\r' game.ord || fail "a line of the order ends in CR LF, not in the order's LF"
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
cd ..
snaps=.

# The sizes, the waiting, the titles, full screen and the window manager are what SDL's X11
# driver and the program's own X11 code do; under wine they would test wine's.
if [ ${#runner[@]} -gt 0 ]; then
  echo "window test: passed (the Windows build: the group choice and the whole session)"
  exit 0
fi

# Waits, five seconds at most, until the window is W x H.
wait_size() {
  local size="" until=$((SECONDS + 5))
  while [ "$SECONDS" -lt "$until" ]; do
    size=$(xdotool getwindowgeometry "$wid" | awk '/Geometry/ {print $2}')
    [ "$size" = "$1x$2" ] && return 0
    sleep 0.1
  done
  fail "the window is $size, not $1x$2"
}

# The times the program's threads have gone to sleep or been put aside so far.
switches() {
  cat /proc/"$app_pid"/task/*/status | awk '/ctxt_switches/ {s += $2} END {print s}'
}

# A third window, on the first game, at other sizes. A --scale larger than the screen is cut
# to the largest factor that fits, with one line on stderr.
open_window --scale 5 game.rep
expect start
[ "$win_w x $win_h" = "1920 x 1440" ] || fail "--scale 5 made a window of ${win_w}x${win_h}, not 1920x1440"
if [ "$(wc -l < window.err)" != 1 ] || ! grep -q -- "--scale 5 .*using 3" window.err; then
  fail "--scale 5 was not cut to 3 with one line on stderr: $(cat window.err)"
fi

# The browser waits for a key: while nothing happens, the program does not wake (it did 62
# times a second when each wait lasted a frame). The count is the same on any machine; what
# the waiting costs in CPU is for tools/bench/window_idle.sh.
sw0=$(switches) t0=$(date +%s%N)
sleep 3
sw1=$(switches) t1=$(date +%s%N)
wakes=$(awk -v s=$((sw1 - sw0)) -v t=$((t1 - t0)) 'BEGIN {printf "%.1f", s * 1e9 / t}')
awk -v w="$wakes" 'BEGIN {exit !(w <= 5)}' || fail "the waiting browser woke $wakes times a second"
echo "window test: the waiting browser woke $wakes times a second"

# Both title properties name the program, the game, the turn and the race, as the console
# line of the report does; the older one as window managers that read only it expect.
shows=$(sed -n 's/^\* G+ \([^ ]*\) turn \([0-9]*\), \([^ ]*\)$/\1, ход \2, \3/p' window.out)
[ -n "$shows" ] || fail "the console named no game, turn and race: $(cat window.out)"
title="Вельтамир - $shows"
titles=$(LC_ALL=C.UTF-8 xprop -id "$wid" -notype WM_NAME _NET_WM_NAME)
[ "$titles" = "WM_NAME = \"$title\""$'\n'"_NET_WM_NAME = \"$title\"" ] || fail "the titles are: $titles"

# The window keeps at least the screen's size; larger, it shows the whole picture between
# black bars: a whole multiple exactly, another size smoothed.
xdotool windowsize "$wid" 400 300
wait_size 640 480
expect start
xdotool windowsize "$wid" 1280 1000
wait_size 1280 1000
expect start
xdotool windowsize "$wid" 1000 700
wait_size 1000 700
expect start

# A click reaches the screen pixel under it; a click on a bar, outside the screen, reaches
# nothing (taken as a click on the map's edge it would move the map).
xdotool mousemove --window "$wid" 10 350 click 1
# shellcheck disable=SC2046
xdotool mousemove --window "$wid" $(at 300 200) click 1
expect map

# Alt+Enter: full screen fills the whole screen (here without a window manager), and again
# back to the window as it was.
xdotool key alt+Return
wait_size 2000 1500
expect map
xdotool key alt+Return
wait_size 1000 700
expect map
stop_program
[ "$rc" = 0 ] || fail "closing the resized window ended with $rc: $(cat window.err)"

# Full screen from the start says nothing about the scale: the window's size is seen only
# back in a window (Alt+Enter), cut to what fits.
open_window --fullscreen --scale 5 game.rep
wait_size 2000 1500
expect start
[ ! -s window.err ] || fail "--fullscreen --scale 5 wrote to stderr: $(cat window.err)"
xdotool key alt+Return
wait_size 1920 1440
expect start
stop_program
[ "$rc" = 0 ] || fail "closing the window that started full screen ended with $rc: $(cat window.err)"

# The same with a window manager, which carries out full screen and the minimum size itself.
openbox --sm-disable > openbox.log 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start: $(cat openbox.log)"
open_window game.rep
expect start
xdotool key alt+Return
wait_size 2000 1500
expect start
xdotool key alt+Return
wait_size 1920 1440
xdotool windowsize "$wid" 400 300
wait_size 640 480
expect start
stop_program
[ "$rc" = 0 ] || fail "closing the managed window ended with $rc: $(cat window.err)"

# The X server gone under a running session ends the run as closing the window does: the
# temporary files this run made are removed (the extended order's $tmp$.ord; the new order's
# temporary file and its lock file), the order is as it was (a new one is not there), and
# stderr says why the run ended. Each run has an X server of its own, killed under it.
lose_display() {
  local order=$1 lost_pid lost_display
  rm -rf lost && mkdir lost
  run "$gen" --out lost/game.rep --order lost/game.ord
  cp lost/game.ord lost.ord
  cd lost
  exec 3> display.txt
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp > ../xvfb-lost.log 2>&1 &
  lost_pid=$!
  exec 3>&-
  for _ in $(seq 100); do [ -s display.txt ] && break; sleep 0.1; done
  [ -s display.txt ] || fail "the second Xvfb did not start: $(cat ../xvfb-lost.log)"
  lost_display=$(head -1 display.txt)
  rm display.txt
  DISPLAY=":$lost_display" open_window game.rep "$order"
  if [ "$order" = game.ord ]; then
    [ -e "$tmp_order" ] || fail "the run made no $tmp_order before its window"
  else
    [ -n "$(find . -maxdepth 1 -name "$order.tmp-*")" ] && [ -e "$order.lock" ] ||
      fail "the run made no temporary file and lock file for $order before its window"
  fi
  kill -KILL "$lost_pid"
  wait "$lost_pid" 2> /dev/null || true
  wait_exit
  [ "$rc" = 0 ] || fail "the lost display ended the run on $order with $rc: $(cat window.err)"
  grep -qx 'veltamir: the connection to the display was lost; nothing was written' window.err ||
    fail "the lost display was not reported: $(cat window.err)"
  left=$(find . -maxdepth 1 \( -name "$tmp_order" -o -name '*.tmp-*' -o -name '*.lock' \) -print)
  [ -z "$left" ] || fail "the lost display left temporary files: $left"
  cmp -s game.ord ../lost.ord || fail "the lost display changed the order"
  [ "$order" = game.ord ] || [ ! -e "$order" ] || fail "the lost display wrote $order"
  cd ..
}
lose_display game.ord
lose_display new.ord
echo "window test: passed"
