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
dpkg-deb -f "$deb" Depends | grep -q libsdl2 || { echo "package does not depend on SDL2"; exit 1; }
"$exe" --version | grep -q "1.21"
# SDL is loaded only when a window opens: not for --version, --help or a script run (below).
loads_sdl() { LD_DEBUG=files "$@" 2>&1 >/dev/null | grep -q 'file=libSDL2'; }
if loads_sdl "$exe" --version || loads_sdl "$exe" --help; then echo "--version or --help loads SDL"; exit 1; fi
work="$scratch/work"
mkdir "$work"
cp "$root/examples/example.rep" "$root/examples/example.ord" "$work/"
printf 'key D\nkey Esc\nkey p\nkey Enter\ntext yyyyyyyyyyyyyyyyyyyyyyyyyyyyyy\nkey Esc\n' >"$work/run.script"
(cd "$work" && LD_DEBUG=files LD_DEBUG_OUTPUT="$work/ld" "$exe" --script run.script example.rep example.ord >out.txt)
if grep -q 'file=libSDL2' "$work"/ld.*; then echo "a script run loads SDL"; exit 1; fi
grep -q "ордер в филе example.ord" "$work/out.txt"
grep -q "^#The following section by VELTAMIR(tm). Happy conquering!" "$work/example.ord"
[ ! -e "$work/\$tmp\$.ord" ]
echo "installed package OK: $deb"
