#!/usr/bin/env bash
# veltamir.exe carries what Explorer, the title bar and Windows' loader read from it: its icon
# in the sizes they use, its version, and the manifest (DPI awareness per monitor, long paths,
# UTF-8 as its code page, no administrator's rights). With --stripped, no debugging sections
# are left in either (the packaged program).
#
#   resources.sh EXE VERSION [--stripped]
set -euo pipefail
exe=$1
version=$2
fail() {
  echo "resources: $exe $*" >&2
  exit 1
}
command -v wrestool >/dev/null || fail "cannot be read: wrestool is missing (scripts/setup test)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
wrestool -x --type=14 "$exe" >"$work/icon.ico"
icon=$(icotool -l "$work/icon.ico")
for size in 16 32 48 256; do
  grep -q -- "--width=$size --height=$size --bit-depth=32" <<<"$icon" || fail "has no $size x $size icon: $icon"
done
strings=$(wrestool -x --raw --type=16 "$exe" | strings -el)
for name in FileVersion ProductVersion; do
  grep -A1 -x "$name" <<<"$strings" | grep -qx "$version" || fail "has no $name $version: $strings"
done
grep -qx 'veltamir.exe' <<<"$strings" || fail "does not name itself in its version: $strings"
manifest=$(wrestool -x --raw --type=24 "$exe")
for want in '>PerMonitorV2, PerMonitor<' '<longPathAware[^>]*>true<' '<activeCodePage[^>]*>UTF-8<' \
  'level="asInvoker"'; do
  grep -q "$want" <<<"$manifest" || fail "has no $want in its manifest: $manifest"
done
if [ "${3:-}" = --stripped ]; then
  sections=$(x86_64-w64-mingw32-objdump -h "$exe")
  ! grep -q ' \.debug' <<<"$sections" || fail "keeps its debugging sections: $sections"
fi
echo "resources: $exe has its icon, version $version and manifest"
