#!/usr/bin/env bash
# Transfers each bundled sample with the Windows xfert2.exe (under Wine) and with the
# Linux build's xfert2, each into a fresh database with the library's clock pinned, and
# compares the stored rows of the client database byte for byte.
#   cmake/compare-samples.sh <wine-run.sh> <xfert2.exe> <linux xfert2> <samples dir> <work dir>
# Exit status 77 (ctest's skip) when there is no Linux build to compare with.
set -euo pipefail
run=$1 win=$2 linux=$3 samples=$4 work=$5
if [ ! -x "$linux" ]; then
  echo "no Linux xfert2 at $linux (make debug builds it); skipped"
  exit 77
fi
rm -rf "$work" && mkdir -p "$work"
export XFERT2_TIME32=1700000000
# Every column of the three tables the library writes, blobs as hex.
dump() {
  sqlite3 "$1" "SELECT 'client', account, stamp, year, hex(qvdbrec) FROM client ORDER BY account;
                SELECT 'family_file', account, year FROM family_file ORDER BY account, year;
                SELECT 'member_record', account, year, member_id, record, hex(data)
                  FROM member_record ORDER BY account, year, member_id, record;"
}
status=0
for sample in "$samples"/*.txt; do
  name=$(basename "$sample" .txt)
  "$run" "$win" transfer "$sample" --db "$work/$name-windows.db" > "$work/$name-windows.log" 2> "$work/$name-windows.err"
  "$linux" transfer "$sample" --db "$work/$name-linux.db" > "$work/$name-linux.log" 2> "$work/$name-linux.err"
  dump "$work/$name-windows.db" > "$work/$name-windows.rows"
  dump "$work/$name-linux.db" > "$work/$name-linux.rows"
  rows=$(wc -l < "$work/$name-linux.rows")
  if [ "$rows" -eq 0 ]; then
    echo "$name: the Linux transfer stored nothing"; status=1
  elif ! cmp -s "$work/$name-windows.rows" "$work/$name-linux.rows"; then
    echo "$name: the stored rows differ between Windows and Linux"
    diff "$work/$name-linux.rows" "$work/$name-windows.rows" | head -20
    status=1
  elif ! cmp -s "$work/$name-windows.log" "$work/$name-linux.log"; then
    echo "$name: the library's log differs between Windows and Linux"
    diff "$work/$name-linux.log" "$work/$name-windows.log" | head -20
    status=1
  else
    echo "$name: $rows rows equal, log equal"
  fi
done
exit $status
