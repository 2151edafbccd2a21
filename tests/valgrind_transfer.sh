#!/usr/bin/env bash
# Valgrind memcheck over one whole transfer: xfert2 transfer of a bundled sample into a
# fresh database must show no memory error and no leak of any kind.
#   tests/valgrind_transfer.sh <xfert2> <keyword-file> <extraction-file>
# Exit status 77 (ctest's skip) when valgrind is not installed.
set -euo pipefail
# Absolute paths: the run happens in a scratch directory.
xfert2="$(realpath "$1")"
keywords="$(realpath "$2")"
extraction="$(realpath "$3")"
if ! command -v valgrind > /dev/null; then
  echo "valgrind is not installed; skipped"
  exit 77
fi
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# --errors-for-leak-kinds=all makes every leak, even a still-reachable block, an error.
status=0
(cd "$tmp" && valgrind --tool=memcheck --leak-check=full --show-leak-kinds=all \
  --errors-for-leak-kinds=all --track-origins=yes --error-exitcode=99 \
  --log-file="$tmp/memcheck.log" \
  "$xfert2" transfer "$extraction" --db "$tmp/clients.db" --keywords "$keywords" \
  > "$tmp/stdout.log" 2> "$tmp/stderr.log") || status=$?
cat "$tmp/memcheck.log"
if [ "$status" -ne 0 ]; then
  echo "valgrind_transfer: xfert2 under memcheck ended with status $status" >&2
  cat "$tmp/stderr.log" >&2
  exit 1
fi
# The run must really have transferred the sample, not stopped early without errors.
if ! grep -q ' transferred, ' "$tmp/stderr.log" || grep -q ' 0 transferred' "$tmp/stderr.log"; then
  echo "valgrind_transfer: the transfer did not store any client" >&2
  cat "$tmp/stderr.log" >&2
  exit 1
fi
grep -q 'ERROR SUMMARY: 0 errors' "$tmp/memcheck.log"
grep -q 'All heap blocks were freed' "$tmp/memcheck.log"
echo "valgrind_transfer: no error, no leak"
