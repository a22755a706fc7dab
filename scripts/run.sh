#!/usr/bin/env bash
# Builds the plug-in and shows that it loads and works, the way a host would see it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
build/out/snapter-info build/out/quorvik-snapter.clap
