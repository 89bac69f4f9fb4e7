#!/usr/bin/env bash
# Fuzzes the libFuzzer targets (expand, catalogue, manifest, settings, update)
# for the given number of seconds (default 600), all of them at once, and
# prints each target's executions summed over its workers.
#
#   bash tools/fuzz.sh [SECONDS]
#
# SECONDS is a whole number above zero; the time counts from the moment the
# fuzzers start (after the build).
#
# Environment:
#   FUZZ_JOBS     workers per target: one number for every target ("2"), or
#                 NAME=N pairs ("expand=3 catalogue=2 manifest=2"), targets
#                 not named taking 1. A worker of 0 leaves the target out.
#                 Default 1. The workers of a target share its corpus folder.
#   FUZZ_RUNS     executions a target stops at (split among its workers);
#                 empty: no limit but the time.
#   FUZZ_TARGETS  the targets to run (default all five).
#   FUZZ_BIN      a folder of fuzzers built already (trelvo_NAME_fuzzer) to
#                 run instead of building them here.
#
# A worker that finds a fault (a crash, a leak, a timeout) saves the input to
# build/fuzz-findings/ and starts again for the time left, so one finding
# never ends a target's campaign. New inputs go to build/fuzz-corpus/<name>/,
# each worker's logs to build/fuzz-findings/<name>/. The exit status is 1
# when anything was found.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1-600}
targets=${FUZZ_TARGETS:-expand catalogue manifest settings update}
jobs_spec=${FUZZ_JOBS:-1}
runs_goal=${FUZZ_RUNS:-}

fail() { echo "fuzz.sh: $*" >&2; exit 2; }
is_count() { [[ $1 =~ ^[0-9]+$ ]] && [ "$((10#$1))" -ge 0 ]; }

# libFuzzer takes -max_total_time=0 or below as "no limit": never hand it one.
[[ $seconds =~ ^[0-9]+$ ]] && [ "$((10#$seconds))" -gt 0 ] ||
  fail "the time must be a whole number of seconds above zero, not '$seconds'"
seconds=$((10#$seconds))
[ -z "$runs_goal" ] || { [[ $runs_goal =~ ^[0-9]+$ ]] && [ "$((10#$runs_goal))" -gt 0 ]; } ||
  fail "FUZZ_RUNS must be a whole number above zero, not '$runs_goal'"

known="expand catalogue manifest settings update"
for target in $targets; do
  [[ " $known " == *" $target "* ]] || fail "no fuzz target '$target' (there are: $known)"
done

# Workers of a target from FUZZ_JOBS.
declare -A jobs
for target in $targets; do jobs[$target]=1; done
if is_count "$jobs_spec"; then
  for target in $targets; do jobs[$target]=$((10#$jobs_spec)); done
else
  for pair in $jobs_spec; do
    name=${pair%%=*}
    count=${pair#*=}
    [[ $pair == *=* ]] && is_count "$count" || fail "FUZZ_JOBS: '$pair' is not NAME=N"
    [[ " $known " == *" $name "* ]] || fail "FUZZ_JOBS: no fuzz target '$name'"
    jobs[$name]=$((10#$count))
  done
fi

cd "$here"
findings=$here/build/fuzz-findings
mkdir -p "$findings"
# One campaign at a time in a tree: a second one would clear the first one's
# logs while its workers still write them.
exec 8>"$findings/.campaign.lock"
flock -n 8 || fail "a campaign is already running in this tree (its logs are in $findings)"
if [ -n "${FUZZ_BIN:-}" ]; then
  bin=$(cd "$FUZZ_BIN" && pwd)
else
  cmake --preset default >/dev/null
  cmake --build --preset default --target trelvo_clang_fuzz >/dev/null
  bin=$here/build/default/fuzz/clang/fuzz
fi
for target in $targets; do
  [ -x "$bin/trelvo_${target}_fuzzer" ] || fail "no fuzzer $bin/trelvo_${target}_fuzzer"
done

end=$(($(date +%s) + seconds))

# Executions recorded in a worker's logs so far.
executed() {
  local total=0 n log
  for log in "$@"; do
    [ -f "$log" ] || continue
    n=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*$' || true)
    total=$((total + ${n:-0}))
  done
  echo "$total"
}

# One worker: runs the fuzzer until the time is up (or its share of the
# executions is done), starting it again after each finding.
worker() {
  local target=$1 index=$2 share=$3 max_len=4096 round=0 left status found=0 done_runs
  [ "$target" = settings ] && max_len=16384  # a whole settings file is about 7 KB
  local logs=()
  while :; do
    left=$((end - $(date +%s)))
    [ "$left" -gt 0 ] || break
    local runs=()
    if [ -n "$share" ]; then
      done_runs=$(executed "${logs[@]}")
      [ "$done_runs" -lt "$share" ] || break
      runs=(-runs=$((share - done_runs)))
    fi
    round=$((round + 1))
    local log="$findings/$target/worker$index-run$round.log"
    logs+=("$log")
    status=0
    "$bin/trelvo_${target}_fuzzer" -max_total_time="$left" "${runs[@]}" -timeout=10 -rss_limit_mb=2048 \
      -max_len="$max_len" -print_final_stats=1 -dict="fuzz/$target.dict" \
      -artifact_prefix="$findings/$target-" \
      "build/fuzz-corpus/$target" "fuzz/corpus/$target" >"$log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
      found=1
      echo "$target worker $index: finding (exit $status), see $log" >&2
    fi
  done
  return $found
}

pids=()
for target in $targets; do
  [ "${jobs[$target]}" -gt 0 ] || continue
  mkdir -p "build/fuzz-corpus/$target" "$findings/$target"
  rm -f "$findings/$target"/worker*.log
  for ((i = 1; i <= jobs[$target]; ++i)); do
    share=
    [ -z "$runs_goal" ] || share=$(((10#$runs_goal + jobs[$target] - 1) / jobs[$target]))
    worker "$target" "$i" "$share" &
    pids+=($!)
  done
done

status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
for target in $targets; do
  [ "${jobs[$target]}" -gt 0 ] || continue
  runs=$(executed "$findings/$target"/worker*.log)
  echo "$target: $runs executions, ${jobs[$target]} worker(s), ${seconds} s"
done
exit $status
