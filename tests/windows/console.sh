#!/usr/bin/env bash
# What a Windows player reads in the console itself, taken from the screen of wine's console
# (console_run), not from a pipe: a whole session started from a console shows the same
# lines as the pipe gets, Cyrillic letters whole, and ends without waiting; a console made
# for the program alone (a report dropped on it, a double click) keeps its lines until a key
# is pressed, on every way the run ends; and a dropped report is played in its own folder,
# even when the program starts in one it cannot write.
#
#   console.sh CONSOLE_RUN VELTAMIR RUNNER PREFIX
set -euo pipefail
examples=$(cd "$(dirname "$0")/../../examples" && pwd)
console_run=$1
exe=$2
runner=$3
work=$(mktemp -d)
# A prefix of the test's own: its server has the display of this test's X server.
prefix=$4-console
xvfb_pid=""
cleanup() {
  "$runner" "$prefix" --stop
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  if [ "${keep:-}" = 1 ]; then echo "console test: files kept in $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT
fail() {
  echo "console test: $*" >&2
  keep=1
  exit 1
}
run() { "$runner" "$prefix" "$@"; }
# A Windows name for a file of this machine (wine's drive Z: is its root).
windows_name() { printf 'Z:%s' "${1//\//\\}"; }
# wine's consoles are windows: an X server of the test's own.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 3>"$work/display" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(cat "$work/display")"

cd "$work"
mkdir game
cp "$examples/example.rep" "$examples/example.ord" game/
printf 'key D\nkey Esc\nkey p\nkey Enter\ntext yyyyyyyyyyyyyyyyyyyyyyyyyyyyyy\nkey Esc\n' >game/run.script
cp game/example.ord kept.ord
wait_line='Жмите любую клавишу, и окно закроется.'

# The screen's lines as the pipe's: without the blanks at their ends and the empty last ones.
screen_of() { sed -e 's/ *$//' "$1" | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'; }

# From a console that holds another process (as cmd's does): the pipe's lines exactly, and
# no wait.
(cd game && run "$exe" --script run.script example.rep example.ord >../piped.txt 2>&1) ||
  fail "the piped session failed"
cp kept.ord game/example.ord
run "$console_run" shared "$(windows_name "$work/game")" "$(windows_name "$exe")" \
  --script run.script example.rep example.ord >shared.txt || fail "shared: $(cat shared.txt)"
grep -qx 'exit 0' shared.txt || fail "shared: the session did not end with 0: $(cat shared.txt)"
grep -v '^exit ' shared.txt >shared.screen
[ "$(screen_of shared.screen)" = "$(screen_of piped.txt)" ] ||
  fail "shared: the console shows other lines than the pipe gets:
$(diff <(screen_of piped.txt) <(screen_of shared.screen))"
grep -qF 'Щас проверим типа, што эта за репа такая...' shared.screen ||
  fail "shared: no Cyrillic line reads right: $(cat shared.screen)"
! grep -qF "$wait_line" shared.screen || fail "shared: a console of cmd's waited for a key"

# A line on standard error names a file with Cyrillic letters: it reads right there too.
mkdir "game/ход.rep"
run "$console_run" shared "$(windows_name "$work/game")" "$(windows_name "$exe")" ход.rep \
  >error.txt || fail "error line: $(cat error.txt)"
grep -qxF 'veltamir: ход.rep is a directory, not a file' error.txt ||
  fail "the error line does not read right: $(cat error.txt)"

# A console of its own, each way of ending: the last line asks for the key, and the rest is
# what the pipe gets.
own() {
  local name=$1 start=$2
  shift 2
  run "$console_run" own "$start" "$(windows_name "$exe")" "$@" >"own-$name.txt" ||
    fail "own console, $name: $(cat "own-$name.txt")"
  grep -v '^exit ' "own-$name.txt" >"own-$name.screen"
  [ "$(screen_of "own-$name.screen" | tail -1)" = "$wait_line" ] ||
    fail "own console, $name: the end did not wait for a key: $(cat "own-$name.txt")"
}
# A report dropped on the program, which Windows starts in a folder it cannot write (here
# /proc; in Program Files it is the player's rights): the new order goes beside the report.
cp kept.ord game/example.ord
own drop "$(windows_name /proc)" --script "$(windows_name "$work/game/run.script")" \
  "$(windows_name "$work/game/example.rep")"
grep -qx 'exit 0' own-drop.txt || fail "drop: did not end with 0: $(cat own-drop.txt)"
grep -qxF 'До новых встреч, ордер в филе veltam.ord' own-drop.screen ||
  fail "drop: the order is not named: $(cat own-drop.txt)"
grep -q '^#This order was created with VELTAMIR(tm)' game/veltam.ord ||
  fail "drop: no new order beside the report"
[ ! -e "game/\$tmp\$.ord" ] || fail "drop: \$tmp\$.ord left beside the report"
# A double click: no report named.
own click "$(windows_name "$work")"
grep -qxF 'Типа эта... Надо в командной строке репу указать!' own-click.screen ||
  fail "double click: $(cat own-click.txt)"
# A report that is not there.
own missing "$(windows_name "$work")" "$(windows_name "$work/nothing.rep")"
grep -qF 'не нашлась' own-missing.screen || fail "missing report: $(cat own-missing.txt)"
# A bad option: the line on stderr and the usage stay too.
own usage "$(windows_name "$work")" --no-such-option
grep -q '^veltamir: ' own-usage.screen || fail "bad option: $(cat own-usage.txt)"
grep -qx 'exit 2' own-usage.txt || fail "bad option: not exit 2: $(cat own-usage.txt)"
echo "console test: the console's lines read right, an own console waits, a drop plays beside the report"
