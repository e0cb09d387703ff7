#!/usr/bin/env bash
# Installs what is missing, builds, runs every test and each benchmark once briefly, then runs
# each fuzzer for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}

export QT_QPA_PLATFORM=offscreen
(cd "$BUILD_DIR" && ctest --output-on-failure --parallel "$(nproc)" --timeout 300)
# Once more as on a desktop abroad, with Arabic (Egypt) regional settings and the New York time
# zone: no test may depend on the machine's regional setting or zone.
(cd "$BUILD_DIR" && LANG=ar_EG.UTF-8 LC_ALL=ar_EG.UTF-8 TZ=America/New_York \
  ctest --output-on-failure --parallel "$(nproc)" --timeout 300)

# Benchmarks: each one runs once, very briefly, so that none stops building or running unnoticed.
shopt -s nullglob
benchmarks=("$BUILD_DIR"/benchmarks/*_bench)
[ ${#benchmarks[@]} -gt 0 ] || { echo "No benchmark executables in $BUILD_DIR/benchmarks"; exit 1; }
for bench in "${benchmarks[@]}"; do
  [ -x "$bench" ] || continue
  echo "Running $(basename "$bench") briefly"
  "$bench" --benchmark_min_time=0.01 >/dev/null || { echo "Benchmark $(basename "$bench") failed"; exit 1; }
done
shopt -u nullglob

# Fuzzers: built with clang in a tree of their own, each run for a bounded time.
FUZZ_DIR=${FUZZ_DIR:-build-fuzz}
FUZZ_SECONDS=${FUZZ_SECONDS:-15}
CC=clang CXX=clang++ cmake -S . -B "$FUZZ_DIR" -G Ninja -DZEMBRA_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$FUZZ_DIR" --parallel "$(nproc)"
shopt -s nullglob
for fuzzer in "$FUZZ_DIR"/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  corpus="fuzz/corpus/${name#fuzz_}"
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
  echo "Fuzzing $name for ${FUZZ_SECONDS}s"
  "$fuzzer" -max_total_time="$FUZZ_SECONDS" -print_final_stats=0 "$work" 2>"$work.log" || { tail -50 "$work.log"; exit 1; }
  rm -rf "$work" "$work.log"
done
echo "All tests and fuzzers passed."
