#!/usr/bin/env bash
# Checks that the shared library exports exactly the C entry points.
set -eu
export LC_ALL=C
lib=$1
expected="XferT2_GenerateAFRKeywords
XferT2_GenerateNOA
XferT2_GenerateNOAKeywords
XferT2_GetClientCount
XferT2_GetNumberMerged
XferT2_GetRawXMLValue
XferT2_SetCallBack
XferT2_SetNoteCallBack
Xfer_T2"
actual=$(nm -D --defined-only "$lib" | awk '$2 ~ /^[TDBRVW]$/ {print $3}' | sed 's/@.*//' | sort)
if [ "$actual" != "$expected" ]; then
  echo "exported symbols differ from the C entry points:"
  diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi
echo "exports ok"
