#!/usr/bin/env bash
# Builds and runs every test. Usage: scripts/test.sh [PRESET] [ctest arguments...]
# PRESET is default, asan or tsan (default when left out); arguments starting with '-' go to ctest, so
# `scripts/test.sh -R Flower` runs the matching tests of the default build.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=default
if [ $# -gt 0 ] && [[ "$1" != -* ]]; then
  preset="$1"
  shift
fi
bash scripts/setup.sh
jobs="$(nproc)"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs" "$@"
