#!/usr/bin/env bash
# Fuzzes every libFuzzer target (expand, catalogue, manifest, settings, update) for the given number of seconds (default 600),
# all of them at once, and prints each target's execution count. New inputs
# go to build/fuzz-corpus/<name>/, findings to build/fuzz-findings/.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
cd "$here"
cmake --preset default >/dev/null
cmake --build --preset default --target trelvo_clang_fuzz >/dev/null
bin=build/default/fuzz/clang/fuzz
mkdir -p build/fuzz-findings
pids=()
for target in expand catalogue manifest settings update; do
  mkdir -p "build/fuzz-corpus/$target"
  max_len=4096
  [ "$target" = settings ] && max_len=16384  # a whole settings file is about 7 KB
  "$bin/trelvo_${target}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" \
    -print_final_stats=1 -dict="fuzz/$target.dict" -artifact_prefix="build/fuzz-findings/$target-" \
    "build/fuzz-corpus/$target" "fuzz/corpus/$target" >"build/fuzz-findings/$target.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!pids[@]}"; do wait "${pids[$i]}" || status=1; done
for target in expand catalogue manifest settings update; do
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "build/fuzz-findings/$target.log" | grep -o '[0-9]*$' || echo "?")
  echo "$target: $runs executions"
done
exit $status
