#!/usr/bin/env bash
# Builds everything and runs every test: the normal build, then the same tests built with
# AddressSanitizer and UndefinedBehaviorSanitizer, then short fuzzing runs of the host's and files' ways in,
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

# Every boundary a host or a file reaches, under libFuzzer for a bounded time each, two at a
# time, from their seeds (tests/fuzz/run-fuzzers.sh).
echo "== fuzz build"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
echo "== fuzz"
bash tests/fuzz/run-fuzzers.sh build-fuzz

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
