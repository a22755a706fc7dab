#!/usr/bin/env bash
# Installs everything the build, the renderer and the tests need on Debian 12.
# Safe to run again: packages already present are left alone. A step that fails stops the
# set-up with one line saying which step and why; its whole output stays in build-deps/logs/.
set -euo pipefail
root_dir="$(cd "$(dirname "$0")/.." && pwd)"
logs="$root_dir/build-deps/logs"

packages=(
  build-essential cmake ninja-build pkg-config
  clang libclang-rt-14-dev
  dpf-source juce-modules-source-data
  libgtest-dev libgmock-dev libbenchmark-dev
  libsndfile1-dev
  locales
  libx11-dev libxext-dev libxcursor-dev libxrandr-dev libgl-dev libglx-dev libopengl-dev
  libstb-dev fonts-jetbrains-mono
  xvfb xauth libgl1-mesa-dri libglx-mesa0
  g++-mingw-w64-x86-64-posix googletest patch wine wine64
  lintian nsis
)

# The line of a failed step's output that says why: npm's "reason:", else the cause of apt-get's
# first failed download, else the first error line of apt-get or npm, else the last line.
reason() {
  local why
  why=$(sed -n 's/.*reason: //p' "$1" | head -n 1)
  [ -n "$why" ] || why=$(sed -n 's/^[WE]: Failed to fetch [^ ]*  *//p' "$1" | head -n 1)
  [ -n "$why" ] || why=$(grep -E '^(E: |npm (ERR!|error) )' "$1" |
    grep -vE '^npm (ERR!|error) +(code|syscall|errno|A complete log|/)' | head -n 1 || true)
  [ -n "$why" ] || why=$(grep -v '^[[:space:]]*$' "$1" | tail -n 1 || true)
  printf '%s' "$why"
}

# step NAME WHAT HINT COMMAND...: runs the command with its output in build-deps/logs/NAME.log;
# if it fails, says what failed, why, and what to do, and stops.
step() {
  local name=$1 what=$2 hint=$3
  shift 3
  mkdir -p "$logs"
  local log="$logs/$name.log"
  if ! "$@" >"$log" 2>&1; then
    echo "setup: $what failed: $(reason "$log"); $hint (all output: build-deps/logs/$name.log)" >&2
    exit 1
  fi
}

# Commands that need root go through sudo when not run as root; sudo would drop
# DEBIAN_FRONTEND, so it is passed on explicitly, and a package never stops to ask.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    env DEBIAN_FRONTEND=noninteractive "$@"
  else
    sudo -n env DEBIAN_FRONTEND=noninteractive "$@"
  fi
}
# Checked before the first command that needs root, so that a missing sudo or one that wants a
# password is named as such instead of surfacing as a failed download. The steps' output goes to
# logs, where sudo cannot ask: in a terminal it asks once here and remembers the password.
need_root() {
  [ "$(id -u)" -ne 0 ] || return 0
  if ! command -v sudo >/dev/null 2>&1; then
    echo "setup: $1 needs root, and sudo is not installed: run scripts/setup.sh as root once" >&2
    exit 1
  fi
  local refused
  refused=$(sudo -n true 2>&1) && return 0
  if [[ "$refused" == *"password is required"* ]]; then
    if [ -t 0 ] && sudo -v; then return 0; fi
    echo "setup: $1 needs root, and sudo asks for a password that the set-up cannot type here:" \
      "run 'sudo -v' in this terminal first, or run scripts/setup.sh as root once" >&2
  else
    echo "setup: $1 needs root, and sudo refused: ${refused:-no reason given}; run scripts/setup.sh as root once" >&2
  fi
  exit 1
}

# The machines come with Node.js and npm; where they do not, Debian's npm brings both.
if ! command -v npm >/dev/null 2>&1; then packages+=(npm); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# Another apt-get or dpkg holding the lock (an automatic update, say) is waited for, not failed on.
apt_wait=(-o DPkg::Lock::Timeout=300)

if ((${#missing[@]})); then
  need_root "installing the Debian packages ${missing[*]}"
  echo "setup: installing ${#missing[@]} Debian packages: ${missing[*]}"
  # Without --error-on=any a failed download is only a warning, and the stale or missing package
  # lists then fail the install with a misleading message.
  step apt-update "apt-get update" \
    "check the network connection and the package sources in /etc/apt/sources.list and /etc/apt/sources.list.d/" \
    as_root apt-get update -q --error-on=any "${apt_wait[@]}"
  # Packages the package lists do not know: none known means there are no lists at all.
  unknown=()
  for p in "${missing[@]}"; do
    apt-cache show --no-all-versions "$p" >/dev/null 2>&1 || unknown+=("$p")
  done
  if ((${#unknown[@]} == ${#missing[@]})); then
    echo "setup: apt-get update found no package lists: no package source is set up; add Debian 12's" \
      "sources to /etc/apt/sources.list or /etc/apt/sources.list.d/, then run scripts/setup.sh again" >&2
    exit 1
  elif ((${#unknown[@]})); then
    echo "setup: the package sources have no package ${unknown[*]}: check that they are Debian 12 (bookworm)" \
      "sources with the main component, in /etc/apt/sources.list or /etc/apt/sources.list.d/" >&2
    exit 1
  fi
  step apt-install "installing the Debian packages" \
    "check the free disk space (df /), then run scripts/setup.sh again" \
    as_root apt-get install -y -q --no-install-recommends "${apt_wait[@]}" "${missing[@]}"
fi

# A locale with a decimal comma, so tests can show that texts never depend on the locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  need_root "making the de_DE.UTF-8 locale"
  step locale "making the de_DE.UTF-8 locale" "it comes from the Debian package locales; check that it is installed" \
    as_root localedef -i de_DE -c -f UTF-8 de_DE.UTF-8
fi

# The editor's fonts that Debian does not package come from npm packages, unpacked into a
# git-ignored folder that the build embeds from.
font_cache="$root_dir/build-deps/fonts"
font_version=0.4.1
fetch() { (cd "$1" && npm pack --loglevel=error "$2" >/dev/null); }
tmp=""
trap 'if [ -n "$tmp" ]; then rm -rf "$tmp"; fi' EXIT
for pkg in space-grotesk ibm-plex-sans; do
  dest="$font_cache/$pkg-$font_version"
  if [ ! -d "$dest/package" ]; then
    spec="@expo-google-fonts/$pkg@$font_version"
    tmp=$(mktemp -d)
    echo "setup: downloading the font package $spec with npm"
    step "npm-$pkg" "downloading the font package $spec with npm" \
      "check the network connection and npm's registry setting (npm config get registry), then run scripts/setup.sh again" \
      fetch "$tmp" "$spec"
    rm -rf "$dest.part"
    mkdir -p "$dest.part"
    step "unpack-$pkg" "unpacking $spec" "run scripts/setup.sh again to download it afresh" \
      tar -xzf "$(ls "$tmp"/*.tgz)" -C "$dest.part"
    rm -rf "$tmp" "$dest"
    mv "$dest.part" "$dest"
  fi
done
