#!/usr/bin/env bash
# Usage: tests/packages/check-packages.sh CHECK BUILD_DIR WORK_DIR VERSION
# The Linux packages of a build, made by its CPack configuration into WORK_DIR (CHECK "make"),
# then checked one way each:
#   deb-files   dpkg-deb lists exactly the plug-in, the renderer and the documentation, owned by root
#   deb-depends the dependencies dpkg-shlibdeps found in the libraries
#   deb-render  unpacked into a scratch root, the packaged renderer runs the packaged plug-in
#   lintian     Debian's package checker reports no error
#   tarball     the tarball holds the same files and the INSTALL text, and its renderer runs
set -uo pipefail
check=$1
build=$(cd "$2" && pwd)
work=$3
version=$4
deb="$work/quorvik-snapter_${version}_amd64.deb"
tarball="$work/quorvik-snapter-${version}-linux-x86_64.tar.gz"
top="quorvik-snapter-${version}-linux-x86_64"

fail() {
  echo "FAIL: $*"
  exit 1
}

# The files of both packages, below /usr in the .deb and below the tarball's top folder.
files() {
  cat <<LIST
bin/snapter-render
lib/clap/quorvik-snapter.clap
lib/vst3/quorvik-snapter.vst3/Contents/Resources/moduleinfo.json
lib/vst3/quorvik-snapter.vst3/Contents/x86_64-linux/quorvik-snapter.so
share/doc/quorvik-snapter/README.md
share/doc/quorvik-snapter/changelog.gz
share/doc/quorvik-snapter/copyright
LIST
}

# render ROOT PLUGIN_ARGS...: runs ROOT's renderer on the demo loop and checks that it wrote a
# file and named the plug-in it loaded; HOME is empty, so ~/.clap cannot stand in.
render() {
  local root=$1
  shift
  local out="$root.render.wav"
  local said
  said=$(env -i PATH=/usr/bin:/bin HOME="$work/empty-home" KIT_PRESETS="$work/presets" LANG=C.UTF-8 \
    "$root/bin/snapter-render" "$@" -o "$out" --set attack=60 2>&1) || fail "the packaged renderer failed: $said"
  [ -s "$out" ] || fail "the packaged renderer wrote no file"
  printf '%s\n' "$said"
}

case "$check" in
  make)
    rm -rf "$work"
    mkdir -p "$work/empty-home"
    (cd "$build" && cpack -B "$work" -G "DEB;TGZ" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack failed"; }
    [ -f "$deb" ] || fail "no $(basename "$deb")"
    [ -f "$tarball" ] || fail "no $(basename "$tarball")"
    echo "made $(basename "$deb") and $(basename "$tarball")"
    ;;
  deb-files)
    listing=$(dpkg-deb -c "$deb") || fail "dpkg-deb cannot read the package"
    actual=$(awk '$1 !~ /^d/ {print $NF}' <<<"$listing" | sed 's|^\./usr/||' | sort)
    expected=$(files | sort)
    [ "$actual" = "$expected" ] || fail "the package holds:"$'\n'"$actual"$'\n'"expected:"$'\n'"$expected"
    foreign=$(awk '$2 != "root/root" {print $NF}' <<<"$listing")
    [ -z "$foreign" ] || fail "not owned by root: $foreign"
    # Loaded, not run: the plug-in files are plain files; the renderer is a program.
    modes=$(awk '$1 !~ /^d/ {print $1, $NF}' <<<"$listing")
    grep -q '^-rwxr-xr-x ./usr/bin/snapter-render$' <<<"$modes" || fail "the renderer is not executable"
    if grep -E '^-..x.* \./usr/lib/' <<<"$modes"; then fail "a plug-in file is executable"; fi
    [ "$(dpkg-deb -f "$deb" Package Version Architecture | tr '\n' ' ')" = \
      "Package: quorvik-snapter Version: $version Architecture: amd64 " ] || fail "control fields: $(dpkg-deb -f "$deb")"
    echo "the package holds exactly the $(files | wc -l) files"
    ;;
  deb-depends)
    depends=$(dpkg-deb -f "$deb" Depends)
    names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
    for needed in libc6 libstdc++6 libx11-6 libxext6 libxcursor1 libxrandr2 libglx0 libopengl0 libsndfile1; do
      grep -qxF "$needed" <<<"$names" || fail "Depends lacks $needed: $depends"
    done
    echo "Depends: $depends"
    ;;
  deb-render)
    root="$work/deb-root"
    rm -rf "$root" "$root.render.wav"
    dpkg -x "$deb" "$root" || fail "dpkg -x failed"
    said=$(render "$root/usr" --plugin "$root/usr/lib/clap/quorvik-snapter.clap") || { echo "$said"; exit 1; }
    # Without --plugin it finds the plug-in beside itself in PREFIX/lib/clap, as installed.
    said=$(render "$root/usr") || { echo "$said"; exit 1; }
    cmp -s "$root/usr/lib/clap/quorvik-snapter.clap" \
      "$root/usr/lib/vst3/quorvik-snapter.vst3/Contents/x86_64-linux/quorvik-snapter.so" ||
      fail "the packaged .clap is not the bundle's library"
    cmp -s "$root/usr/lib/vst3/quorvik-snapter.vst3/Contents/Resources/moduleinfo.json" \
      "$build/out/quorvik-snapter.vst3/Contents/Resources/moduleinfo.json" || fail "the packaged moduleinfo.json differs from the build's"
    grep -q "\"Version\": \"$version\"" "$root/usr/lib/vst3/quorvik-snapter.vst3/Contents/Resources/moduleinfo.json" ||
      fail "the packaged moduleinfo.json lacks version $version"
    echo "the packaged renderer ran the packaged plug-in"
    ;;
  lintian)
    command -v lintian >/dev/null 2>&1 || fail "lintian is missing: run scripts/setup.sh"
    report=$(lintian --tag-display-limit 0 "$deb" 2>&1)
    printf '%s\n' "$report"
    if grep -q '^E: ' <<<"$report"; then fail "lintian reports errors"; fi
    echo "lintian: no errors"
    ;;
  tarball)
    listing=$(tar -tzvf "$tarball") || fail "tar cannot read the tarball"
    actual=$(awk '$1 !~ /^d/ {print $NF}' <<<"$listing" | sort)
    expected=$( (files; echo INSTALL) | sed "s|^|$top/|" | sort)
    [ "$actual" = "$expected" ] || fail "the tarball holds:"$'\n'"$actual"$'\n'"expected:"$'\n'"$expected"
    root="$work/tar-root"
    rm -rf "$root" "$root.render.wav"
    mkdir -p "$root"
    tar -xzf "$tarball" -C "$root" || fail "tar -x failed"
    grep -q '~/.clap' "$root/$top/INSTALL" && grep -q '~/.vst3' "$root/$top/INSTALL" || fail "INSTALL names no home folders"
    said=$(render "$root/$top" --plugin "$root/$top/lib/clap/quorvik-snapter.clap") || { echo "$said"; exit 1; }
    echo "the tarball holds the same files and INSTALL; its renderer ran its plug-in"
    ;;
  *) fail "unknown check $check" ;;
esac
