#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a scratch root and runs the installed
# program there: --version, and one whole script-mode session on the example (choose the
# first group, send for two turns, agree to every question, leave the result screen).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
deb=$(bash "$root/scripts/package" | tail -1)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch/root"
exe="$scratch/root/usr/bin/veltamir"
for f in usr/share/man/man1/veltamir.1 usr/share/applications/veltamir.desktop; do
  [ -f "$scratch/root/$f" ] || { echo "package lacks $f"; exit 1; }
done
# The libraries the program opens itself are named in Depends.
for lib in libsdl2-2.0-0 libuchardet0; do
  dpkg-deb -f "$deb" Depends | grep -q "$lib" || { echo "package does not depend on $lib"; exit 1; }
done
# E-mails are read by the program itself: nothing of GMime's is needed.
if dpkg-deb -f "$deb" Depends | grep -q gmime; then echo "package depends on GMime"; exit 1; fi
"$exe" --version | grep -q "1.21"
# SDL is loaded only when a window opens: not for --version, --help or a script run (below).
loads_sdl() { LD_DEBUG=files "$@" 2>&1 >/dev/null | grep -q 'file=libSDL2'; }
if loads_sdl "$exe" --version || loads_sdl "$exe" --help; then echo "--version or --help loads SDL"; exit 1; fi
work="$scratch/work"
mkdir "$work"
cp "$root/examples/example.rep" "$root/examples/example.ord" "$work/"
printf 'key D\nkey Esc\nkey p\nkey Enter\ntext yyyyyyyyyyyyyyyyyyyyyyyyyyyyyy\nkey Esc\n' >"$work/run.script"
(cd "$work" && LD_DEBUG=files LD_DEBUG_OUTPUT="$work/ld" "$exe" --script run.script example.rep example.ord >out.txt)
# Nor uchardet for a CP866 report that is no e-mail.
for lib in libSDL2 libuchardet; do
  if grep -q "file=$lib" "$work"/ld.*; then echo "a script run loads $lib"; exit 1; fi
done
# A report saved as an e-mail is read by the program's own reader: no GMime is loaded.
{ printf 'From: server@galaxy\nSubject: turn\nContent-Type: text/plain; charset=ibm866\n\n'
  cat "$root/examples/example.rep"; } >"$work/mail.rep"
: >"$work/empty.script"
(cd "$work" && LD_DEBUG=files LD_DEBUG_OUTPUT="$work/mail-ld" "$exe" --script empty.script mail.rep \
  mail.ord >mail.txt 2>&1) || [ $? -eq 3 ] || { echo "the e-mail run failed"; exit 1; }
grep -q "from an e-mail" "$work/mail.txt" || { echo "the e-mail was not read as one"; exit 1; }
if grep -q "file=libgmime" "$work"/mail-ld.*; then echo "the e-mail run loaded GMime"; exit 1; fi
# Without libuchardet a KOI8-R report is still told by its letters. Each library is hidden in
# a mount namespace of its own, where one can be made (as root).
if unshare -m true 2>/dev/null; then
  hidden() { # LIBRARY COMMAND...: runs COMMAND with LIBRARY's file replaced by an empty one
    local file
    file=$(ldconfig -p | awk -v l="$1" '$1 == l {print $NF; exit}')
    shift
    unshare -m sh -c 'mount --bind /dev/null "$0" && exec "$@"' "$file" "$@"
  }
  iconv -f CP866 -t KOI8-R "$root/examples/example.rep" >"$work/koi8.rep"
  (cd "$work" && hidden libuchardet.so.0 "$exe" --script empty.script koi8.rep koi8.ord \
    >koi8.txt 2>&1) || [ $? -eq 3 ] || { echo "the KOI8-R run without uchardet failed"; exit 1; }
  grep -q "(KOI8-R)" "$work/koi8.txt" || { echo "without uchardet KOI8-R was not found"; exit 1; }
  # Without SDL2 a window run does its console checks and ends with exit code 4, its order
  # untouched.
  cp "$root/examples/example.ord" "$work/nosdl.ord"
  set +e
  (cd "$work" && hidden libSDL2-2.0.so.0 "$exe" example.rep nosdl.ord >no-sdl.txt 2>no-sdl.err)
  rc=$?
  set -e
  [ $rc -eq 4 ] && grep -q "cannot open a window without SDL" "$work/no-sdl.err" &&
    grep -q "Типа выясняем" "$work/no-sdl.txt" && cmp -s "$root/examples/example.ord" "$work/nosdl.ord" ||
    { echo "without SDL2: exit $rc, $(cat "$work/no-sdl.err")"; exit 1; }
fi
grep -q "ордер в филе example.ord" "$work/out.txt"
grep -q "^#The following section by VELTAMIR(tm). Happy conquering!" "$work/example.ord"
[ ! -e "$work/\$tmp\$.ord" ]
echo "installed package OK: $deb"
