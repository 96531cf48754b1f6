#!/usr/bin/env bash
# The Linux build and the Windows build (under wine) give the same console output, the same
# order and the same pictures: for the README's example and for every run of the program
# that the end-to-end tests make. The end-to-end tests of both builds record their runs
# (tests/support/run_record.h) and the records must be the same byte for byte; a case that
# only one system has (a FIFO, a symbolic link, a stop signal) is named, not compared.
#
#   same_as_linux.sh LINUX_BUILD WINDOWS_BUILD RUNNER...
set -euo pipefail
linux=$1
windows=$2
shift 2
runner=("$@")
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "same as Linux: $*" >&2
  exit 1
}

# The README's example: choose the first group, send over two turns, leave the result screen.
for side in linux windows; do
  mkdir "$work/$side"
  cp "$root/examples/example.rep" "$root/examples/example.ord" "$work/$side/"
  printf 'key D\nkey Esc\nkey p\nkey Enter\ntext nnnn\nkey Esc\n' > "$work/$side/send.script"
done
(cd "$work/linux" && "$linux/veltamir" --script send.script --screenshot result.png example.rep example.ord > out.txt)
(cd "$work/windows" && "${runner[@]}" "$windows/veltamir.exe" --script send.script --screenshot result.png example.rep example.ord > out.txt)
for f in out.txt example.ord result.png; do
  cmp -s "$work/linux/$f" "$work/windows/$f" || fail "the README example gives another $f on Windows"
done

# Every run of the end-to-end tests.
mkdir "$work/linux-runs" "$work/windows-runs"
VELTAMIR_RECORD_RUNS="$work/linux-runs" "$linux/tests/e2e_tests" > "$work/linux-tests.log" 2>&1 ||
  fail "the Linux end-to-end tests failed: $(tail -5 "$work/linux-tests.log")"
VELTAMIR_RECORD_RUNS="$work/windows-runs" "${runner[@]}" "$windows/tests/e2e_tests.exe" \
  > "$work/windows-tests.log" 2>&1 ||
  fail "the Windows end-to-end tests failed: $(tail -5 "$work/windows-tests.log")"
same=0
differ=0
for f in "$work/windows-runs"/*.run; do
  name=$(basename "$f")
  if [ ! -f "$work/linux-runs/$name" ]; then
    echo "same as Linux: a run only on Windows: $(head -1 "$f") in ${name%.*.*.run}" >> "$work/one-side"
  elif cmp -s "$f" "$work/linux-runs/$name"; then
    same=$((same + 1))
  else
    differ=$((differ + 1))
    echo "same as Linux: the run differs: ${name%.*.*.run}: $(head -1 "$f")" >&2
    diff -a "$work/linux-runs/$name" "$f" | head -10 >&2 || true
  fi
done
for f in "$work/linux-runs"/*.run; do
  name=$(basename "$f")
  [ -f "$work/windows-runs/$name" ] ||
    echo "same as Linux: a run only on Linux: $(head -1 "$f") in ${name%.*.*.run}" >> "$work/one-side"
done
# The cases of one system's own (its special files, links, signals), once each.
[ ! -f "$work/one-side" ] || sort -u "$work/one-side"
[ "$same" -gt 100 ] || fail "only $same runs compared"
[ "$differ" = 0 ] || fail "$differ runs differ"
echo "same as Linux: the README example and $same runs of the end-to-end tests are the same"
