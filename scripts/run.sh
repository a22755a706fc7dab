#!/usr/bin/env bash
# Builds the plug-in and its offline renderer, then renders the built-in demo drum loop
# through a few settings into build/renders/ and prints what each setting did.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
# Only what the demo needs; scripts/test.sh builds the rest.
cmake --build --preset release -j "${KIT_JOBS:-$(nproc)}" --target snapter_clap snapter-render

out=build/renders
mkdir -p "$out"
render() {
  local title=$1 name=$2
  shift 2
  echo "== $title"
  build/out/snapter-render -o "$out/$name.wav" "$@"
  echo
}

echo
echo "Rendering the demo loop through Snapter into $out/"
echo
render "Dry (all settings at their defaults: the loop as it is)" demo-dry
render "Attack +60: harder hits" attack+60 --set attack=60
render "Sustain -50: shorter, drier tails" sustain-50 --set sustain=-50
render "Attack +60, Sustain -50, Clip on: punchy and tight, no peaks over 0 dB" punch-clip \
  --set attack=60 --set sustain=-50 --set clip=on
render "Attack -50 with Lookahead: softer hits, even their first click" soft-lookahead \
  --set attack=-50 --set lookahead=on
render "Delta with Attack +60: only what the effect adds" delta-attack+60 --set attack=60 --set delta=on
echo "Listen to the files in $out/ (32-bit float WAV, 48 kHz stereo)."
