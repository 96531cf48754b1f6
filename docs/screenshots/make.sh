#!/bin/sh
# Makes the README's screenshots in script mode from a generated report (fixed seed, so the
# same pictures every time).   docs/screenshots/make.sh [BUILD_DIR]   (default: build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$build/tools/veltamir_genreport" --seed 7 --out turn.rep --order turn.ord
cat > session.txt <<'SCRIPT'
# The first candidate with 12 of its ships, then the next candidate is on show.
key R
key Backspace
key Backspace
text 12
key Enter
key D
key C
snap browser.png
# Two more groups, enough; mark the second line of the list.
key D
key C
key D
key Esc
key 2
snap menu.png
# Send up to 3 turns, speed sort with its default tolerance; planets that something
# already flies to are left alone.
key p
key Backspace
key 3
key Enter
key Enter
key Enter
SCRIPT
i=0
while [ $i -lt 200 ]; do echo "key n" >> session.txt; i=$((i + 1)); done
echo "snap result.png" >> session.txt
echo "key Esc" >> session.txt
"$build/veltamir" --script session.txt turn.rep turn.ord
cp browser.png menu.png result.png "$here/"

# GalaxyNG's real reports: the small one as the browser first shows it, the other two after
# drones were sent over two turns (the first candidate with all its free ships).
data="$here/../../tests/data/galaxyng"
for n in small medium large; do
  cp "$data/$n.rep" .
  {
    [ $n = small ] && echo "snap galaxyng-$n.png"
    printf 'key D\nkey Esc\nkey p\nkey Enter\n'
    i=0
    while [ $i -lt 200 ]; do echo "key n"; i=$((i + 1)); done
    [ $n = small ] || echo "snap galaxyng-$n.png"
    echo "key Esc"
  } > ng.txt
  "$build/veltamir" --script ng.txt $n.rep $n.ord > /dev/null
  cp galaxyng-$n.png "$here/"
done
