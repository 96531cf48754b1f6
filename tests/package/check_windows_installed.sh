#!/usr/bin/env bash
# Builds the Windows zip and installer (scripts/package-windows) and tries both under wine,
# in a fresh prefix of their own: the program unpacked from the zip, and the one the
# installer puts into Program Files (installed silently, /S), each runs --version and one
# whole script-mode session on the example (choose the first group, send for two turns,
# agree to every question, leave the result screen). Both hold the stripped program with its
# resources and the players' texts as Notepad reads them. The installer registers the
# program with its icon and gives it a Start-menu entry; then the uninstaller (/S) removes
# it, its entries and its registry keys.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
packages=$(bash "$root/scripts/package-windows" | tail -2)
zip=$(grep '\.zip$' <<<"$packages")
installer=$(grep '\.exe$' <<<"$packages")
scratch=$(mktemp -d)
prefix=$scratch/wine
run() { "$root/cmake/wine-run" "$prefix" "$@"; }
trap 'run --stop; rm -rf "$scratch"' EXIT
fail() {
  echo "Windows package: $*" >&2
  exit 1
}

# --version and a whole session of the program EXE (a Windows path).
check_program() {
  local exe=$1 work version status=0
  # Read whole, so that what it printed (and how it ended) can be shown.
  version=$(run "$exe" --version 2>&1) || status=$?
  if [ $status -ne 0 ] || ! grep -q "1.21" <<<"$version"; then
    fail "$exe --version ended with $status and printed: $version"
  fi
  work=$(mktemp -d "$scratch/work-XXXXXX")
  cp "$root/examples/example.rep" "$root/examples/example.ord" "$work/"
  printf 'key D\nkey Esc\nkey p\nkey Enter\ntext yyyyyyyyyyyyyyyyyyyyyyyyyyyyyy\nkey Esc\n' >"$work/run.script"
  (cd "$work" && run "$exe" --script run.script example.rep example.ord >out.txt) ||
    fail "the session of $exe failed"
  grep -q "ордер в филе example.ord" "$work/out.txt" || fail "$exe did not name the order"
  grep -q "^#The following section by VELTAMIR(tm). Happy conquering!" "$work/example.ord" ||
    fail "$exe wrote no new section"
  [ ! -e "$work/\$tmp\$.ord" ] || fail "$exe left \$tmp\$.ord"
}

# The zip: unpacked anywhere, the program runs from there.
mkdir "$scratch/unzipped"
(cd "$scratch/unzipped" && cmake -E tar xf "$zip")
unzipped=$(find "$scratch/unzipped" -name veltamir.exe | head -1)
[ -n "$unzipped" ] || fail "the zip holds no veltamir.exe"
for f in README.txt veltamir.txt NOTICES.txt examples/example.rep; do
  [ -f "$(dirname "$unzipped")/$f" ] || fail "the zip lacks $f"
done
grep -q "Hershey" "$(dirname "$unzipped")/NOTICES.txt" || fail "the notices lack the Hershey notice"
grep -q "Sam Lantinga" "$(dirname "$unzipped")/NOTICES.txt" || fail "the notices lack SDL's licence"
check_program "$unzipped"
bash "$root/tests/windows/resources.sh" "$unzipped" 1.21 --stripped >/dev/null
# The players' texts: UTF-8 with a byte-order mark and CR LF, as Notepad shows them; the
# guide is the one for Windows, with no pictures it would have to link to.
for f in README.txt veltamir.txt NOTICES.txt; do
  text="$(dirname "$unzipped")/$f"
  [ "$(head -c3 "$text" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "$f has no byte-order mark"
  ! grep -qv $'\r$' "$text" || fail "$f has lines without CR LF"
done
readme="$(dirname "$unzipped")/README.txt"
grep -q 'Playing a turn by dropping the report' "$readme" || fail "README.txt is not the players' guide"
! grep -qiE '\.png|\]\(|scripts/|apt-get' "$readme" || fail "README.txt speaks of what is not shipped"
grep -q '^CONSOLE' "$(dirname "$unzipped")/veltamir.txt" || fail "veltamir.txt is not the manual for Windows"

# The installer, silently, into the 64-bit Program Files.
run "$installer" /S
installed="$prefix/drive_c/Program Files/Veltamir"
[ -f "$installed/veltamir.exe" ] || fail "the installer put no veltamir.exe into $installed"
check_program 'C:\Program Files\Veltamir\veltamir.exe'
bash "$root/tests/windows/resources.sh" "$installed/veltamir.exe" 1.21 --stripped >/dev/null
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Veltamir'
icon=$(run reg query "$uninstall_key" /v DisplayIcon 2>&1) || fail "no uninstall entry: $icon"
grep -qF 'C:\Program Files\Veltamir\veltamir.exe' <<<"$icon" || fail "DisplayIcon is no exe: $icon"
menu=$(find "$prefix/drive_c" -path '*Start Menu*' -name 'Veltamir.lnk' | head -1)
[ -n "$menu" ] || fail "the installer made no Start-menu entry for the program"
# It opens cmd with a command line that goes to the documents folder and runs the program
# there: the same command line, run to its end (/c for /k), shows the program's usage.
link=$(strings -a -el "$menu")
grep -qi 'cmd.exe' <<<"$link" || fail "the Start-menu entry opens no console: $link"
command=$(grep -m1 -o '/k .*' <<<"$link") || fail "the Start-menu entry runs no command: $link"
shown=$(run cmd.exe /c "${command#/k }& cd" 2>&1) || true
grep -q '^Usage: veltamir' <<<"$shown" && grep -q 'Documents' <<<"$shown" ||
  fail "the Start-menu entry's console does not run the program in the documents folder: $shown"
# The key the uninstaller must remove with its vendor's.
run reg query 'HKLM\Software\Veltamir developers\Veltamir' >/dev/null 2>&1 ||
  fail "the installer wrote no key of its own"
# The uninstaller runs on from a copy of itself, so its end is waited for by its work.
run 'C:\Program Files\Veltamir\Uninstall.exe' /S
for _ in $(seq 100); do
  [ -e "$installed/veltamir.exe" ] || break
  sleep 0.2
done
[ ! -e "$installed/veltamir.exe" ] || fail "the uninstaller left veltamir.exe"
for _ in $(seq 50); do
  [ -e "$installed" ] || break
  sleep 0.2
done
[ ! -e "$installed" ] || fail "the uninstaller left $(ls "$installed")"
for key in "$uninstall_key" 'HKLM\Software\Veltamir developers' 'HKCU\Software\Veltamir developers'; do
  if left=$(run reg query "$key" 2>&1); then fail "the uninstaller left $key: $left"; fi
done
[ -z "$(find "$prefix/drive_c" -path '*Start Menu*' -iname '*veltamir*')" ] ||
  fail "the uninstaller left $(find "$prefix/drive_c" -path '*Start Menu*' -iname '*veltamir*')"
echo "Windows package OK: $zip and $installer install, run and uninstall"
