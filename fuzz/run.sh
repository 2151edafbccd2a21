#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build side by side for a set time, each on its
# working corpus (fuzz/corpus/<target>/ plus fresh seeds), and fails when any target
# found a crash, a leak, undefined behaviour or a timeout.
#   fuzz/run.sh <fuzz-build-dir> [seconds]      (FUZZ_ARGS: extra libFuzzer options)
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)"
seconds="${2:-${FUZZ_SECONDS:-60}}"
work="$build/fuzz-work"
targets=(transfer kwfile checkpoint record_decode)

mkdir -p "$work/seeds"
"$src/fuzz/make_seeds.sh" "$build" "$work/seeds"
# The extraction files behind the transfer target may be long; the others stay small.
declare -A max_len=([transfer]=32768 [kwfile]=8192 [checkpoint]=4096 [record_decode]=8192)

pids=()
for t in "${targets[@]}"; do
  mkdir -p "$work/corpus/$t" "$work/artifacts/$t"
  cp -n "$src/fuzz/corpus/$t"/* "$work/seeds/$t"/* "$work/corpus/$t"/ 2>/dev/null || true
  # stdout is closed (-close_fd_mask=1): the library logs every client there.
  ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" \
  UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}" \
    "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=30 -close_fd_mask=1 \
      -max_len="${max_len[$t]}" -dict="$src/fuzz/t2.dict" -print_final_stats=1 \
      -artifact_prefix="$work/artifacts/$t/" ${FUZZ_ARGS:-} "$work/corpus/$t" \
      > "$work/$t.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then result=ok; else result=FAILED; status=1; fi
  # The last status line carries the executions and the coverage reached.
  echo "fuzz $t: $result; $(grep -E '^#[0-9]+' "$work/$t.log" | tail -n 1)"
  [ "$result" = ok ] || { tail -n 40 "$work/$t.log"; ls "$work/artifacts/$t"; }
done
exit $status
