#!/usr/bin/env bash
# The end-to-end runs once more against the browser build's program (run under node, on
# the machine's files): each case runs in a folder of its own with the Linux build and with
# the web build, and both must give the same standard output and error, the same exit code
# and the same files afterwards, byte for byte (orders, PNGs, and nothing left over).
#
#   tests/web/node_runs.sh NODE_PROGRAM LINUX_PROGRAM GENERATOR WORK_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
web=$(realpath "$1") linux=$(realpath "$2") generator=$(realpath "$3") work=$(realpath -m "$4")
examples=$root/examples
data=$root/tests/data
rm -rf "$work"
mkdir -p "$work"

# The README's session: the first group, enough, send over two turns, no to the questions.
session='key D\nkey Esc\nkey p\nkey Enter\ntext nnnn\nkey Esc\n'

failed=0
# run_case NAME SETUP ARGS...: SETUP fills the case's folder (its working folder), ARGS are
# the program's.
run_case() {
  local name=$1 setup=$2 side
  shift 2
  for side in linux web; do
    mkdir -p "$work/$name/$side"
    (cd "$work/$name/$side" && $setup)
  done
  (cd "$work/$name/linux" && set +e && "$linux" "$@" >../linux.out 2>../linux.err
    echo $? >../linux.code)
  (cd "$work/$name/web" && set +e && node --no-experimental-fetch "$web" "$@" >../web.out \
    2>../web.err
    echo $? >../web.code)
  local problems=""
  for part in out err code; do
    cmp -s "$work/$name/linux.$part" "$work/$name/web.$part" || problems+=" $part"
  done
  diff -r "$work/$name/linux" "$work/$name/web" >/dev/null || problems+=" files"
  if [ -n "$problems" ]; then
    echo "node run $name: differs from the Linux build in:$problems ($work/$name)" >&2
    failed=1
  else
    echo "node run $name: same (exit code $(cat "$work/$name/linux.code"))"
  fi
}

example() {
  cp "$examples/example.rep" "$examples/example.ord" .
  printf "$session" >send.script
}
report_only() {
  cp "$examples/example.rep" .
  printf "$session" >send.script
}
letter() { printf 'Dear player,\r\nthis is no report.\r\n' >letter.txt; }
# The example in KOI8-R (uchardet tells it), in CP1251 as the option says, and as a UTF-8
# e-mail in base64 (the program's own e-mail reader).
koi8() {
  iconv -f CP866 -t KOI8-R "$examples/example.rep" >turn.rep
  cp "$examples/example.ord" turn.ord
  printf "$session" >send.script
}
cp1251() {
  iconv -f CP866 -t CP1251 "$examples/example.rep" >turn.rep
  cp "$examples/example.ord" turn.ord
  printf "$session" >send.script
}
mail() {
  {
    printf 'From: server@galaxy.example\r\nSubject: turn 3\r\nMIME-Version: 1.0\r\n'
    printf 'Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n'
    iconv -f CP866 -t UTF-8 "$examples/example.rep" | base64 -w 76 | sed 's/$/\r/'
  } >turn.eml
  cp "$examples/example.ord" turn.ord
  printf "$session" >send.script
}
galaxyng() {
  cp "$data/galaxyng/small.rep" .
  printf "$session" >send.script
}
tiny() {
  cp "$data/e2e/tiny.rep" "$data/e2e/tiny.ord" .
  printf 'key Esc\n' >send.script
}
# A report of the real size (the README's benchmark's): two groups, the best plan over three
# turns, the groups by speed.
large() {
  "$generator" --out big.rep --order big.ord --planets 6000 --own 300 --races 60 --wars 10 \
    --size 800 --groups 40000 --flights 2000 --foreign-groups 30000 --order-lines 1500 \
    --sends 1000
  printf 'key D\nkey C\nkey D\nkey Esc\nkey p\nkey Backspace\ntext 3\nkey Enter\nkey C\nkey Enter\ntext nnnnnnnn\nkey Esc\n' >send.script
}
ends() {
  cp "$examples/example.rep" "$examples/example.ord" .
  printf 'key D\n' >send.script
}

run_case session example --script send.script --screenshot end.png example.rep example.ord
run_case new-order report_only --script send.script --screenshot end.png example.rep
run_case not-a-report letter letter.txt
run_case koi8-r koi8 --script send.script --screenshot end.png turn.rep turn.ord
run_case cp1251 cp1251 --encoding cp1251 --script send.script --screenshot end.png turn.rep turn.ord
run_case e-mail mail --script send.script --screenshot end.png turn.eml turn.ord
run_case galaxyng galaxyng --script send.script --screenshot end.png --server galaxyng small.rep
run_case tiny tiny --script send.script tiny.rep tiny.ord
run_case real-size large --plan best --script send.script --screenshot end.png big.rep big.ord
run_case script-ends ends --script send.script --screenshot end.png example.rep example.ord
run_case bad-option example --plan fastest example.rep
exit $failed
