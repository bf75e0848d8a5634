#!/usr/bin/env bash
# Builds the player and its content, then runs the module on them. Without arguments it plays the demo
# visit; any arguments go to museum-player instead (scripts/run.sh --dev to type commands yourself).
# The player runs in the folder run.sh was called from, so relative paths in the arguments are the caller's.
# Unless --data is given, the data folder is build/default/player-data: a fresh clone installs its images.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
bash "$repo/scripts/setup.sh" >&2
# The build talks on standard error, so the player's output stays its own.
(
  cd "$repo"
  cmake --preset default >/dev/null
  cmake --build --preset default -j "$(nproc)" --target museum-player museum_content
) >&2
player="$repo/build/default/museum-player"
data=(--data "$repo/build/default/player-data")
for arg in "$@"; do
  case "$arg" in --data | --data=*) data=() ;; esac
done
if [ $# -eq 0 ]; then
  exec "$player" "${data[@]}" --script "$repo/player/demo.visit"
fi
exec "$player" "${data[@]}" "$@"
