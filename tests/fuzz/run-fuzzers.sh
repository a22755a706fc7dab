#!/usr/bin/env bash
# Usage: run-fuzzers.sh BUILD_DIR
# Runs every fuzzer of the fuzz build for a bounded time, two at a time (the CI machine may
# have two cores), each from its seeds and with its dictionary (tests/fuzz/<name>/), its
# corpus kept in BUILD_DIR/corpus/<name> between runs. Prints each one's run count. Fails when
# one finds a crash, a broken promise or a "kit: host misbehaving" report: the fuzzers keep to
# the hosts' rules, so a report is a rule the plug-in or the adapter broke.
set -uo pipefail
build=$1
here="$(cd "$(dirname "$0")" && pwd)"
# The times fill two lanes of about a minute: the first two, then kit_state beside the last two.
#         name                 seconds  longest input
fuzzers=("snapter_clap_calls   30       4096"
         "snapter_vst3_calls   30       4096"
         "kit_state            25       8192"
         "snapter_vst3_state   13       8192"
         "snapter_preset_files 12       8192")

run_one() {
  local name=$1 seconds=$2 longest=$3
  local log="$build/fuzz-$name.log"
  mkdir -p "$build/corpus/$name"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/fuzz/${name}_fuzz" -max_total_time="$seconds" -timeout=10 -max_len="$longest" -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-$name-" -dict="$here/$name/dict" "$build/corpus/$name" "$here/$name/seeds" \
    >"$log" 2>&1
  local status=$?
  if [ $status -ne 0 ] || grep -q 'kit: host misbehaving' "$log"; then
    tail -n 60 "$log"
    echo "fuzz: $name found a failure ($log)"
    return 1
  fi
  echo "fuzz: $name: $(sed -n 's/^stat::number_of_executed_units: *//p' "$log") runs in ${seconds} s," \
    "peak $(sed -n 's/^stat::peak_rss_mb: *//p' "$log") MB"
}
export -f run_one
export build here

printf '%s\n' "${fuzzers[@]}" | xargs -P 2 -L 1 bash -c 'run_one $0 $1 $2'
