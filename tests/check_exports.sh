#!/usr/bin/env bash
# Checks that the shared library exports exactly the C entry points of qvrxfrt2.h, under
# their plain names. tests/check_exports.sh <library> [<objdump for a Windows DLL>]
set -eu
export LC_ALL=C
lib=$1
objdump=${2:-}
expected="XferT2_GenerateAFRKeywords
XferT2_GenerateNOA
XferT2_GenerateNOAKeywords
XferT2_GetClientCount
XferT2_GetNumberMerged
XferT2_GetRawXMLValue
XferT2_GetVersion
XferT2_SetCallBack
XferT2_SetNoteCallBack
Xfer_T2"
if [ -n "$objdump" ]; then
  # A DLL's export table: objdump -p lists its names after "[Ordinal/Name Pointer] Table"
  # as "[ n] name" lines, up to the next blank line.
  actual=$("$objdump" -p "$lib" | awk '/\[Ordinal\/Name Pointer\] Table/ {on = 1; next}
                                       on && NF == 0 {on = 0}
                                       on {print $NF}' | sort)
else
  actual=$(nm -D --defined-only "$lib" | awk '$2 ~ /^[TDBRVW]$/ {print $3}' | sed 's/@.*//' | sort)
fi
if [ "$actual" != "$expected" ]; then
  echo "exported symbols differ from the C entry points:"
  diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi
echo "exports ok"
