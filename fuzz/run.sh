#!/usr/bin/env bash
# Runs every fuzz target for a while from its seed corpus, several at a time.
#   fuzz/run.sh BUILD_DIR SECONDS [JOBS]
# Each target's corpus grows in BUILD_DIR/fuzz/corpus/NAME; a crasher is written to
# BUILD_DIR/fuzz/crashes/NAME and the run fails with the target's log.
set -uo pipefail
build=$1
seconds=$2
jobs=${3:-2}
dir=$(cd "$build" && pwd)/fuzz  # absolute: the targets work in folders of their own
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
targets=(fuzz_archive_index fuzz_scenario_script fuzz_map_script fuzz_animation_script
         fuzz_record_tables fuzz_map_rules fuzz_save_slot fuzz_display_config fuzz_patch_file)

run_one() {
  local name=$1
  mkdir -p "$dir/corpus/$name" "$dir/crashes/$name"
  "$dir/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$dir/crashes/$name/" "$dir/corpus/$name" "$dir/seeds/$name" \
    > "$dir/$name.log" 2>&1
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

failed=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}' || failed=1
if [ $failed -ne 0 ]; then
  echo "fuzz: a target failed"
  exit 1
fi
echo "fuzz: ${#targets[@]} passed, 0 failed"
