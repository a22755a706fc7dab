#!/usr/bin/env bash
# Builds everything and runs every test: the normal build, then the same tests built with
# AddressSanitizer and UndefinedBehaviorSanitizer, then a short fuzzing run of the state loader,
# then the Windows cross-build with its tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
# One locale whoever calls (a bare container has none set): the tests that need another set it
# themselves, and Wine's code page follows this one.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
bash scripts/setup.sh

# KIT_JOBS caps the parallel jobs on a shared machine; by default all cores.
jobs=${KIT_JOBS:-$(nproc)}
passed=0
for preset in release sanitize; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset tests"
  # The editor tests need an X server: a virtual one, on a display number of its own.
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    xvfb-run -a -n $((100 + RANDOM % 400)) -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" \
    ctest --preset "$preset" -j "$jobs" | tee "build-$preset-ctest.log"
  count=$(sed -n 's/.* tests failed out of \([0-9]*\).*/\1/p' "build-$preset-ctest.log" | tail -1)
  passed=$((passed + ${count:-0}))
done

# The state text parser and loader under libFuzzer for a bounded time, starting from the seeds.
echo "== fuzz"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
mkdir -p build-fuzz/corpus
if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  build-fuzz/fuzz/kit_state_fuzz -max_total_time=45 -timeout=10 -max_len=8192 -print_final_stats=1 \
  -dict=tests/fuzz/state.dict build-fuzz/corpus tests/fuzz/seeds >build-fuzz/fuzz.log 2>&1; then
  tail -n 60 build-fuzz/fuzz.log
  echo "the state fuzzer found a failure (build-fuzz/fuzz.log)"
  exit 1
fi
grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' build-fuzz/fuzz.log

# The Windows DLL, cross-built, and its tests under Wine; they compare its sound with the
# release build's.
echo "== windows build"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
echo "== windows tests"
bash tests/wine-tests.sh build-win build | tee build-windows-tests.log
count=$(sed -n 's/^windows: \([0-9]*\) passed, 0 failed$/\1/p' build-windows-tests.log | tail -1)
passed=$((passed + ${count:-0}))

# Both test runs, the fuzzer and the Windows tests passed.
echo "$passed passed, 0 failed"
