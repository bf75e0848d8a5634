#!/usr/bin/env bash
# Builds the player and runs the module on the built-in content. Without arguments it plays the demo visit;
# any arguments go to museum-player instead (e.g. scripts/run.sh --dev to type commands yourself).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
if [ $# -eq 0 ]; then
  exec build/default/museum-player --script player/demo.visit
fi
exec build/default/museum-player "$@"
