#!/usr/bin/env bash
# veltamir.exe runs on a bare Windows: it imports only DLLs that every Windows has, so no
# DLL has to lie beside it; and it is a console program (its console lines show in the
# console it was started from).
#
#   imports.sh OBJDUMP EXE
set -euo pipefail
objdump=$1
exe=$2
system="advapi32 gdi32 imm32 kernel32 msvcrt ole32 oleaut32 setupapi shell32 user32 version winmm"
headers=$("$objdump" -p "$exe")
grep -q 'Subsystem.*(Windows CUI)' <<<"$headers" || { echo "imports: $exe is no console program" >&2; exit 1; }
dlls=$(awk '/DLL Name:/ {print tolower($3)}' <<<"$headers")
[ -n "$dlls" ] || { echo "imports: $exe lists no DLL at all" >&2; exit 1; }
status=0
for dll in $dlls; do
  case " $system " in
    *" ${dll%.dll} "*) ;;
    *) echo "imports: $exe needs $dll, which is no Windows system DLL" >&2; status=1 ;;
  esac
done
[ $status = 0 ] && echo "imports: only system DLLs:" $dlls
exit $status
