#!/usr/bin/env bash
# Checks that a Windows DLL's export table holds exactly the eight C entry points, under
# their plain names (no leading underscore, no @n decoration).
#   cmake/check-dll-exports.sh <objdump> <dll>
set -eu
export LC_ALL=C
expected="XferT2_GenerateAFRKeywords
XferT2_GenerateNOA
XferT2_GenerateNOAKeywords
XferT2_GetClientCount
XferT2_GetNumberMerged
XferT2_GetRawXMLValue
XferT2_SetCallBack
Xfer_T2"
# objdump -p lists the export table's names after "[Ordinal/Name Pointer] Table" as
# "[ n] name" lines, up to the next blank line.
actual=$("$1" -p "$2" | awk '/\[Ordinal\/Name Pointer\] Table/ {on = 1; next}
                              on && NF == 0 {on = 0}
                              on {print $NF}' | sort)
if [ "$actual" != "$expected" ]; then
  echo "the export table of $2 differs from the eight C entry points:"
  diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi
echo "exports ok"
