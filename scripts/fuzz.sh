#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) and runs each for a bounded time over a fresh copy of
# its seed corpus, made from the built content. Fails when a target crashes, leaks, hangs or trips UBSan.
# Usage: scripts/fuzz.sh [SECONDS per target, default 30] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# The fuzz build's own toolchain, installed only when it is used.
PKGS=(clang libclang-rt-14-dev)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "fuzz: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq >/dev/null
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

seconds="${1:-30}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_content_json fuzz_etd fuzz_zip_names fuzz_unzip fuzz_words)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

build=build/fuzz
passed=0
failed=0
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  artifacts="$build/artifacts/$t"
  rm -rf "$corpus" "$artifacts"
  mkdir -p "$corpus" "$artifacts"
  cp -r "$build/fuzz-seeds/$t/." "$corpus/"
  echo "fuzz: $t for ${seconds}s over $(ls "$corpus" | wc -l) seeds"
  if "$build/fuzz/$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -print_final_stats=1 \
       -artifact_prefix="$artifacts/" "$corpus" >"$build/$t.log" 2>&1; then
    passed=$((passed + 1))
    grep -E "stat::number_of_executed_units|Done [0-9]+ runs" "$build/$t.log" | tail -2 || true
  else
    failed=$((failed + 1))
    echo "fuzz: $t FAILED; its input is in $artifacts"
    tail -60 "$build/$t.log"
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
