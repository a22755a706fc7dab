#!/usr/bin/env bash
# Usage: tests/wine-tests.sh WINDOWS_BUILD LINUX_BUILD
# Runs the Windows build's tests: the checks of its files on this machine (ctest), then each
# Windows test program under Wine, then the installer (tests/installer-tests.sh), in a fresh
# Wine prefix made once in a temporary folder and an X server of its own. Prints the counts as "windows: N passed, M failed" and fails when a
# test fails or Wine cannot run the programs at all.
set -uo pipefail
# Wine takes the programs' 8-bit code page from the locale: UTF-8 whoever calls, so the preset
# names with accents and the 8-bit path tests do not depend on the caller's settings.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
win_build=$(cd "$1" && pwd)
linux_build=$(cd "$2" && pwd)
tests_dir=$(cd "$(dirname "$0")" && pwd)
gtest_logs="kit_windows_tests snapter_windows_tests installed_snapter_windows_tests"
# Logs of an earlier run must not be counted as this one's.
for program in $gtest_logs installer; do rm -f "$win_build/tests/$program.log"; done

for tool in wine wineboot wineserver xvfb-run; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "windows: $tool is missing: run scripts/setup.sh" >&2
    exit 1
  fi
done

passed=0
failed=0

# The built files, checked on this machine.
ctest --test-dir "$win_build" --output-on-failure | tee "$win_build/ctest.log"
summary=$(sed -n 's/.* \([0-9]*\) tests failed out of \([0-9]*\).*/\1 \2/p' "$win_build/ctest.log" | tail -1)
if [ -z "$summary" ]; then
  echo "windows: the checks of the built files did not run (see $win_build/ctest.log)" >&2
  exit 1
fi
read -r bad total <<<"$summary"
passed=$((passed + total - bad))
failed=$((failed + bad))

# The Linux build's sound, which the Windows build must reproduce.
if ! "$linux_build/tests/snapter-shaped-reference" "$win_build/linux-shaped.f32"; then
  echo "windows: the Linux reference rendering failed" >&2
  exit 1
fi

prefix=$(mktemp -d "${TMPDIR:-/tmp}/kit-wine-XXXXXX")
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko installer dialogs in a fresh prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
export KIT_LINUX_REFERENCE="Z:$win_build/linux-shaped.f32"
cleanup() {
  wineserver -k >/dev/null 2>&1
  rm -rf "$prefix"
}
trap cleanup EXIT

# Everything that needs the X server runs inside one xvfb-run: the prefix is made once, then
# each program is a phase of its own, with Wine's processes ended between phases.
export win_build tests_dir
xvfb-run -a -n $((500 + RANDOM % 400)) -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" bash -c '
  set -uo pipefail
  if ! wineboot -i >"$win_build/wineboot.log" 2>&1 || ! wineserver -w; then
    echo "windows: Wine could not make a prefix (see $win_build/wineboot.log)" >&2
    exit 3
  fi
  # Windows of unmanaged programs: no window manager decorates or moves the test windows.
  wine reg add "HKCU\\Software\\Wine\\X11 Driver" /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
  wineserver -k
  status=0
  for program in kit_windows_tests snapter_windows_tests; do
    log="$win_build/tests/$program.log"
    echo "== windows: $program"
    wine "$win_build/tests/$program.exe" >"$log" 2>&1 || status=1
    wineserver -k
    grep -E "^\[  (PASSED|FAILED) |^\[==========\] [0-9]+ tests" "$log" || echo "$program did not run under Wine (see $log)"
    grep -E -A8 ": Failure$" "$log" | head -n 60
  done
  # Last, so that the programs above ran on a prefix without the installed files.
  echo "== windows: installer"
  bash "$tests_dir/installer-tests.sh" "$win_build" || status=1
  log="$win_build/tests/installed_snapter_windows_tests.log"
  grep -E "^\[  (PASSED|FAILED) |^\[==========\] [0-9]+ tests" "$log" || echo "the installed DLL was not tested (see $log)"
  grep -E -A8 ": Failure$" "$log" | head -n 60
  exit $status
' >"$win_build/wine-tests.out" 2>&1
status=$?
cat "$win_build/wine-tests.out"
if [ "$status" -eq 3 ]; then exit 1; fi

for program in $gtest_logs; do
  log="$win_build/tests/$program.log"
  ran=$(sed -n 's/^\[==========\] \([0-9]*\) tests\? from .* ran\..*/\1/p' "$log" 2>/dev/null | tail -1)
  ok=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "$log" 2>/dev/null | tail -1)
  if [ -z "$ran" ]; then
    echo "windows: $program did not run: Wine is not usable here (see $log)" >&2
    failed=$((failed + 1))
    continue
  fi
  passed=$((passed + ${ok:-0}))
  failed=$((failed + ran - ${ok:-0}))
done

# The installer's checks, one line each.
installer_log="$win_build/tests/installer.log"
if [ -s "$installer_log" ]; then
  passed=$((passed + $(grep -c '^ok ' "$installer_log")))
  failed=$((failed + $(grep -c '^FAIL ' "$installer_log")))
else
  echo "windows: the installer tests did not run (see $win_build/wine-tests.out)" >&2
  failed=$((failed + 1))
fi

echo "windows: $passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$status" -eq 0 ]
