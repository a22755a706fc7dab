#!/usr/bin/env bash
# Installs everything the build, the renderer and the tests need on Debian 12.
# Safe to run again: packages already present are left alone.
set -euo pipefail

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
)

# The machines come with Node.js and npm; where they do not, Debian's npm brings both.
if ! command -v npm >/dev/null 2>&1; then packages+=(npm); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# A locale with a decimal comma, so tests can show that texts never depend on the locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" localedef -i de_DE -c -f UTF-8 de_DE.UTF-8
fi

# The editor's fonts that Debian does not package come from npm packages, unpacked into a
# git-ignored folder that the build embeds from.
font_cache="$(cd "$(dirname "$0")/.." && pwd)/build-deps/fonts"
font_version=0.4.1
for pkg in space-grotesk ibm-plex-sans; do
  dest="$font_cache/$pkg-$font_version"
  if [ ! -d "$dest/package" ]; then
    tmp=$(mktemp -d)
    (cd "$tmp" && npm pack --silent "@expo-google-fonts/$pkg@$font_version" >/dev/null)
    mkdir -p "$dest"
    tar -xzf "$tmp"/*.tgz -C "$dest"
    rm -rf "$tmp"
  fi
done
