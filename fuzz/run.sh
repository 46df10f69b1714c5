#!/usr/bin/env bash
# Runs every fuzz target of fuzz/targets.txt for a while from its seed corpus, several at a
# time and at a low priority.
#   fuzz/run.sh BUILD_DIR SECONDS [JOBS [SUMMARY]]
# Each target's corpus grows in BUILD_DIR/fuzz/corpus/NAME; a crasher is written to
# BUILD_DIR/fuzz/crashes/NAME and the run fails with the target's log. SUMMARY, when given, is
# written with each target's runs, rate and coverage.
set -uo pipefail
build=$1
seconds=$2
jobs=${3:-2}
summary=${4:-}
dir=$(cd "$build" && pwd)/fuzz  # absolute: the targets work in folders of their own
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mapfile -t targets < <(awk '/^fuzz_/ { print $1 }' "$(dirname "$0")/targets.txt")

run_one() {
  local name=$1
  mkdir -p "$dir/corpus/$name" "$dir/crashes/$name"
  # The processor time it took, beside its log: on a busy machine the rate a processor gives
  # says more than the rate by the clock.
  local TIMEFORMAT='%U %S'
  { time nice -n 10 "$dir/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$dir/crashes/$name/" \
      "$dir/corpus/$name" "$dir/seeds/$name" > "$dir/$name.log" 2>&1; } 2> "$dir/$name.cpu"
  local rc=$?
  if [ $rc -ne 0 ]; then
    echo "FAILED: $name (log $dir/$name.log)"
    grep -E 'ERROR|runtime error|SUMMARY|Test unit written' "$dir/$name.log" | head -20
    return 1
  fi
  echo "ok: $name ($(grep -Eo 'Done [0-9]+ runs' "$dir/$name.log" | tail -1))"
}
export -f run_one
export dir seconds

# One row of the summary from a target's log: its last status line and final figures.
summary_row() {
  local name=$1 log="$dir/$1.log"
  local runs rate cpu perCpu done cov ft corp result=ok
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  cpu=$(awk '{ printf "%.0f", $1 + $2 }' "$dir/$1.cpu" 2>/dev/null)
  perCpu=$(awk -v runs="${runs:-0}" '{ t = $1 + $2; if (t > 0) printf "%.0f", runs / t }' \
    "$dir/$1.cpu" 2>/dev/null)
  done=$(grep -E '^#[0-9]+[[:space:]]+(DONE|pulse|NEW|REDUCE|INITED)' "$log" | tail -1)
  cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<< "$done")
  ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<< "$done")
  corp=$(sed -nE 's/.* corp: ([0-9]+)\/.*/\1/p' <<< "$done")
  grep -q 'Test unit written' "$log" && result="FAILED: $(grep -Eo 'crashes/[^ ]+' "$log" | tail -1)"
  echo "| $name | $result | ${runs:-?} | ${rate:-?} | ${cpu:-?} | ${perCpu:-?} | ${cov:-?} |" \
    "${ft:-?} | ${corp:-?} |"
}

started=$(date -u '+%Y-%m-%d %H:%M UTC')
load=$(cut -d' ' -f1-3 /proc/loadavg)
failed=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}' || failed=1
if [ -n "$summary" ]; then
  {
    echo "# Fuzz run"
    echo
    echo "Started $started; each target ran ${seconds} s, $jobs at a time at nice 10, on"
    echo "$(nproc) processors (load average at the start: $load)."
    echo "Runs and execs/s (by the clock, start-up included) are libFuzzer's final figures;"
    echo "CPU s is the processor time the target took and execs/CPU s its runs a second of it,"
    echo "the rate on a processor of its own. Coverage: the edges (cov) and features (ft)"
    echo "reached; corpus: the inputs kept."
    echo
    echo "| target | result | runs | execs/s | CPU s | execs/CPU s | cov | ft | corpus |"
    echo "|---|---|---|---|---|---|---|---|---|"
    for name in "${targets[@]}"; do summary_row "$name"; done
  } > "$summary"
  echo "fuzz: summary in $summary"
fi
if [ $failed -ne 0 ]; then
  echo "fuzz: a target failed"
  exit 1
fi
echo "fuzz: ${#targets[@]} passed, 0 failed"
