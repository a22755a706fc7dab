#!/usr/bin/env bash
# The soak, run by hand: the stress host under ThreadSanitizer through CLAP and through VST3
# side by side, each with the editor open under a virtual X server of its own, for
# KIT_STRESS_SECONDS (by default half an hour). Prints each run's figures and how many
# sanitizer reports it wrote (build-tsan/soak/ keeps the logs and the reports).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${KIT_STRESS_SECONDS:-1800}
jobs=${KIT_JOBS:-$(nproc)}
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs" --target snapter_stress_tests
out="$PWD/build-tsan/soak"
rm -rf "$out"
mkdir -p "$out"
pids=()
for run in clap:SnapterStress.ThroughClapWithTheEditorOpen vst3:SnapterStressVst3.ThroughVst3WithTheEditorOpen; do
  name=${run%%:*}
  # Mesa's software renderer on one thread: its own threads synchronise in code the sanitizer
  # cannot see, which it reports as races inside Mesa.
  LP_NUM_THREADS=0 KIT_STRESS_SECONDS=$seconds TSAN_OPTIONS="log_path=$out/tsan-$name" \
    xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" build-tsan/tests/snapter_stress_tests \
    --gtest_filter="${run#*:}" >"$out/$name.log" 2>&1 &
  pids+=($!)
  sleep 3 # xvfb-run -a takes the first free display as its server starts: one at a time
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
for name in clap vst3; do
  reports=$(cat "$out/tsan-$name".* 2>/dev/null | grep -c '^WARNING: ThreadSanitizer' || true)
  echo "$(grep '^stress ' "$out/$name.log" || echo "stress $name: no figures"); $reports sanitizer reports"
done
exit $status
