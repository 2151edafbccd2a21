#!/usr/bin/env bash
# Writes the fuzz targets' seed inputs into <out>/<target>/: the bundled samples and
# generated extraction files (behind the format-choosing first byte), the compiled
# keyword file, checkpoint lines, and the records a sample transfer stores.
#   fuzz/make_seeds.sh <build-dir> <out-dir> [clients-per-generated-file]
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)"
out="$2"
clients="${3:-2}"
xfert2="$build/tools/xfert2/xfert2"
kw="$build/tools/xfert2/t2.kw"
mkdir -p "$out"/{transfer,kwfile,checkpoint,record_decode}
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# The transfer target's first byte picks the header: 0 TP2, 1 CT2, 2 PF2.
format_byte() { case "$1" in TP2) printf '\000' ;; CT2) printf '\001' ;; PF2) printf '\002' ;; esac; }
behind_header() {  # <type> <extraction> <seed>: the file without its header line
  { format_byte "$1"; tail -n +2 "$2"; } > "$3"
}
for type in TP2 CT2 PF2; do
  lower=$(echo "$type" | tr 'A-Z' 'a-z')
  behind_header "$type" "$src/data/samples/sample_$lower.txt" "$out/transfer/sample_$lower"
  "$src/bench/gen_extraction" --type "$type" --clients "$clients" --seed 1 -o "$tmp/gen.txt"
  behind_header "$type" "$tmp/gen.txt" "$out/transfer/gen_$lower"
done

cp "$kw" "$out/kwfile/t2.kw"
head -c 12 "$kw" > "$out/kwfile/header_only"

printf '1001 1700000000 123456789RC0001\n1002 1700000001 987654321RC0001\n' > "$out/checkpoint/two_clients"
printf '  7\t42   ABCDEFGHIJKLMNOPQRSTUVWXYZ\n\nnot a line\n2147483647 -2147483648 k\n' > "$out/checkpoint/edges"

# Stored records of a sample transfer; the first byte picks the record number as the
# target reads it (0 permanent record, 1 record 22, 2 record 23).
(cd "$tmp" && "$xfert2" transfer "$src/data/samples/sample_tp2.txt" --db "$tmp/s.db" \
  --keywords "$kw" > /dev/null 2>&1)
for pair in 0:0 22:1 23:2; do
  record=${pair%%:*}
  byte=${pair##*:}
  sqlite3 "$tmp/s.db" "SELECT hex(data) FROM member_record WHERE record = $record LIMIT 1;" \
    | { printf "\\00$byte"; xxd -r -p; } > "$out/record_decode/record_$record"
done
