#!/usr/bin/env bash
# Runs two builds of the program on the same inputs and compares everything they leave:
# standard output, standard error, exit code, the order written and every PNG.
#
#   tools/bench/compare_outputs.sh OLD_EXE NEW_EXE GENREPORT [REPORTS_DIR]
#
# The inputs: examples/, the reports (*.rep) of REPORTS_DIR when one is given, with its
# small.orders if it has one, and reports made by GENREPORT in several sizes, seeds and
# dialects, with their orders; each run with and without its order and with several scripts
# (a whole send with pictures taken on the way, marking and removing groups, quit, an
# immediate end, the choice by number, scripts ending inside each kind of dialog), under both
# plans and, for the GalaxyNG reports, both
# servers. Prints each case that differs and a summary; exits 1 when any differs.
set -uo pipefail
old=$(realpath "$1") new=$(realpath "$2") gen=$(realpath "$3")
root=$(cd "$(dirname "$0")/../.." && pwd)
reports=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in"
cd "$work/in"
cp "$root/examples/example.rep" "$root/examples/example.ord" .
if [ -n "$reports" ]; then
  for r in "$reports"/*.rep; do [ -f "$r" ] && cp "$r" .; done
  [ -f "$reports/small.orders" ] && cp "$reports/small.orders" .
fi
g() { "$gen" "$@" >/dev/null 2>&1; }
for s in 1 2 3 4 5 6 7 8; do
  g --seed $s --planets $((40 + s * 30)) --groups $((10 + s * 5)) --out g$s.rep --order g$s.ord
done
g --seed 9 --cyrillic --planets 200 --groups 50 --out c9.rep --order c9.ord
g --seed 10 --variant 35 --planets 300 --groups 60 --out v10.rep --order v10.ord
g --seed 11 --crlf --zero --planets 250 --groups 40 --out z11.rep --order z11.ord
g --seed 12 --planets 3000 --own 1000 --groups 400 --flights 100 --out own12.rep --order own12.ord
g --seed 13 --size 100 --planets 2000 --own 50 --drive 8 --groups 300 --out d13.rep --order d13.ord
g --seed 14 --planets 6000 --own 300 --races 60 --wars 10 --groups 8000 --flights 2000 \
  --foreign-groups 3000 --order-lines 1500 --sends 300 --out big14.rep --order big14.ord
g --seed 15 --planets 5000 --own 20 --drive 30 --size 150 --groups 200 --out far15.rep --order far15.ord
g --seed 16 --planets 400 --groups 30 --order-lines 20000 --sends 5000 --out long16.rep --order long16.ord
g --seed 18 --size 1000 --planets 32000 --own 300 --drive 12 --groups 14 --flights 0 \
  --ships 4000 --uninhabited 1000 --foreign 1000 --out send18.rep --order send18.ord
g --seed 19 --size 500 --planets 20000 --own 5000 --groups 300 --out own19.rep --order own19.ord
# The Cyrillic report and order in the other encodings the program finds for itself.
for e in KOI8-R CP1251 UTF-8; do
  iconv -f CP866 -t $e c9.rep >c9-$e.rep 2>/dev/null && iconv -f CP866 -t $e c9.ord >c9-$e.ord
done
g --seed 17 --planets 300 --groups 30 --cover --bad-destination --out cov17.rep --order cov17.ord

printf 'snap a.png\nkey D\nsnap b.png\nkey Esc\nsnap c.png\nkey p\nkey Enter\ntext yyyyyyyy\nsnap d.png\nkey Esc\n' > send.scr
printf 'key p\nsnap a.png\nkey Enter\nsnap b.png\ntext 9\nsnap c.png\nkey Enter\nsnap d.png\ntext yynyynnyyynynnyyyy\nsnap e.png\nkey Esc\n' > send9.scr
printf 'key 1\nkey 2\nkey 3\nkey 4\nkey 5\nkey p\nkey Enter\ntext 9\nkey Enter\nsnap a.png\ntext nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn\nsnap b.png\nkey Esc\n' > send5.scr
printf 'snap a.png\nclick 300 200\nkey C\nkey C\nkey R\ntext 7\nkey Enter\nshift down\nsnap b.png\nshift up\nkey D\nkey C\nkey D\nkey Esc\nkey 1\nsnap c.png\nkey E\nkey P\ntext 3\nkey Enter\nkey H\ntext nnnnnn\nsnap d.png\nkey Esc\n' > more.scr
printf 'key Esc\n' > quit.scr
printf 'snap a.png\n' > end.scr
printf 'key U\ntext 1\nkey Enter\nsnap a.png\nkey U\ntext 99999\nkey Enter\nsnap b.png\nkey Esc\nkey J\n' > num.scr
printf 'click 500 80\nsnap a.png\nclick 500 80\nclick 5 5\nsnap b.png\n' > click.scr
# Scripts that end inside each kind of dialog: the sort choice, the tolerance field, a question
# during the send, a refusal, a held button, Shift held.
printf 'key p\n' > end_sort.scr
printf 'key p\nkey Enter\n' > end_field.scr
printf 'key p\nkey Enter\nkey Enter\n' > end_send.scr
printf 'key E\nkey P\n' > end_refusal.scr
printf 'click 520 140\n' > end_click.scr
printf 'shift down\nkey D\nshift down\n' > end_shift.scr

cases=()
for rep in *.rep; do
  ord=""
  case $rep in
    example.rep) ord=example.ord ;;
    small.rep) ord=small.orders ;;
    *) [ -f "${rep%.rep}.ord" ] && ord=${rep%.rep}.ord ;;
  esac
  for scr in send.scr send9.scr send5.scr more.scr quit.scr end.scr num.scr click.scr \
    end_sort.scr end_field.scr end_send.scr end_refusal.scr end_click.scr end_shift.scr; do
    cases+=("$rep|$ord|$scr||")
    [ -n "$ord" ] && cases+=("$rep||$scr|new.ord|")
  done
  for opt in "--plan best" "--server galaxyng" "--server gplus"; do
    cases+=("$rep|$ord|send9.scr||$opt")
  done
done
cases+=("nonexistent.rep||||" "example.rep|g1.ord|send.scr||" "||||" "example.rep|example.ord|||--bad")

diffs=0 n=0 rcs="" pngs=0
for c in "${cases[@]}"; do
  IFS='|' read -r rep ord scr out opt <<<"$c"
  for side in old new; do
    d="$work/$side"
    rm -rf "$d"
    cp -r "$work/in" "$d"
    exe=$old
    [ $side = new ] && exe=$new
    args=()
    # shellcheck disable=SC2206
    [ -n "$opt" ] && args+=($opt)
    [ -n "$scr" ] && args+=(--script "$scr" --screenshot final.png)
    [ -n "$rep" ] && args+=("$rep")
    [ -n "$ord" ] && args+=("$ord")
    [ -n "$out" ] && args+=("$out")
    (cd "$d" && "$exe" "${args[@]}" >stdout.txt 2>stderr.txt </dev/null; echo $? >rc.txt)
  done
  n=$((n + 1))
  rcs+=" $(cat "$work/old/rc.txt")"
  pngs=$((pngs + $(find "$work/old" -name '*.png' | wc -l)))
  if ! diff -r "$work/old" "$work/new" >"$work/diff.txt"; then
    diffs=$((diffs + 1))
    echo "DIFFERS: $c"
    head -5 "$work/diff.txt"
  fi
done
echo "$n cases, $diffs differ; exit codes:$(echo $rcs | tr " " "\n" | sort | uniq -c | tr "\n" " "); $pngs pictures compared"
[ $diffs -eq 0 ]
