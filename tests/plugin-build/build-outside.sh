#!/usr/bin/env bash
# Usage: tests/plugin-build/build-outside.sh SOURCE_DIR KIT_TARGETS
# Configures, builds and installs the probe plug-in project (tests/plugin-build) in a scratch
# folder, as an unprivileged user where this machine has one, and checks that its files are
# where kit_add_plugin says and that nothing was written outside the scratch folder. A build step
# that writes elsewhere (once: moduleinfo.json at /Contents/Resources/) fails for such a user,
# and the check finds what it left even where it could write.
set -uo pipefail
src=$(cd "$1" && pwd)
targets=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kit-plugin-build-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/tmp"
marker="$scratch/started"
touch "$marker"
sleep 1 # file times have a resolution of a second on some file systems

# The user to build as: nobody when we are root and nobody can read the sources, the exported
# libraries and cmake; else whoever runs this.
as=()
who=$(id -un)
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null 2>&1 && id nobody >/dev/null 2>&1; then
  drop=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups)
  chown -R nobody "$scratch"
  if "${drop[@]}" test -r "$src/tests/probe/ProbePlugin.cpp" -a -r "$targets" 2>/dev/null; then
    as=("${drop[@]}")
    who=nobody
  fi
fi
if [ "$(id -u)" -eq 0 ] && [ "$who" != nobody ]; then
  echo "note: built as root (no unprivileged user can read $src): only the checks for stray files ran"
fi

run() {
  "${as[@]}" env -i PATH="$PATH" HOME="$scratch/home" TMPDIR="$scratch/tmp" LANG=C.UTF-8 "$@" \
    >>"$scratch/log" 2>&1
}
fail() {
  echo "FAIL: $*"
  tail -n 40 "$scratch/log" 2>/dev/null
  exit 1
}

build="$scratch/build"
run cmake -S "$src/tests/plugin-build" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  "-DKIT_SOURCE_DIR=$src" "-DKIT_TARGETS=$targets" "-DCMAKE_INSTALL_PREFIX=$scratch/prefix" ||
  fail "configuring as $who"
run cmake --build "$build" -j 2 || fail "building as $who"
run cmake --install "$build" || fail "installing as $who"

# The files kit_add_plugin makes, and where it installs them (a prefix that is no home folder).
bundle="$build/out/kit-probe.vst3"
for f in "$bundle/Contents/x86_64-linux/kit-probe.so" "$bundle/Contents/Resources/moduleinfo.json" \
  "$build/out/kit-probe.clap" "$scratch/prefix/lib/clap/kit-probe.clap" \
  "$scratch/prefix/lib/vst3/kit-probe.vst3/Contents/x86_64-linux/kit-probe.so" \
  "$scratch/prefix/lib/vst3/kit-probe.vst3/Contents/Resources/moduleinfo.json"; do
  [ -s "$f" ] || fail "${f#"$scratch"/} is missing"
done
cmp -s "$build/out/kit-probe.clap" "$bundle/Contents/x86_64-linux/kit-probe.so" || fail "the .clap file is not the bundle's library"
grep -q '"Name": "kit-probe"' "$bundle/Contents/Resources/moduleinfo.json" || fail "moduleinfo.json does not name kit-probe"
grep -q '"Version": "0.0.1"' "$bundle/Contents/Resources/moduleinfo.json" || fail "moduleinfo.json lacks the probe's version"
exports=$(nm -D --defined-only "$bundle/Contents/x86_64-linux/kit-probe.so" | awk '{print $NF}' | sort | tr '\n' ' ')
[ "$exports" = "GetPluginFactory ModuleEntry ModuleExit clap_entry " ] || fail "exports: $exports"

# Nothing new outside the scratch folder: as nobody, no file of nobody's anywhere on this file
# system or in the temporary folders; as root, nothing in the sources or at the root.
if [ "$who" = nobody ]; then
  stray=$(find / -xdev \( -path "$scratch" -o -path /proc -o -path /sys \) -prune -o -user nobody -newer "$marker" -print 2>/dev/null
          find /tmp /var/tmp /dev/shm \( -path "$scratch" \) -prune -o -user nobody -newer "$marker" -print 2>/dev/null)
else
  stray=$(find "$src" \( -path "$src/build*" -o -path "$src/.git" \) -prune -o -newer "$marker" -print 2>/dev/null
          find / -maxdepth 1 -newer "$marker" \( -name Contents -o -name 'kit-probe*' \) -print 2>/dev/null)
fi
[ -z "$stray" ] || fail "written outside the scratch folder: $(echo $stray)"
echo "built and installed as $who in a scratch folder; nothing written elsewhere"
