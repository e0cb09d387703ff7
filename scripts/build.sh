#!/usr/bin/env bash
# Configures and builds. Without arguments it builds everything: the program, the simulators,
# the tests and the benchmarks; with target names it builds only those. BUILD_DIR (default build)
# and BUILD_TYPE (default RelWithDebInfo) choose the folder and its build type; give each build
# type a folder of its own, or every change of type builds the folder anew.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" >/dev/null
if [ $# -gt 0 ]; then
  cmake --build "$BUILD_DIR" --parallel "$(nproc)" --target "$@"
else
  cmake --build "$BUILD_DIR" --parallel "$(nproc)"
fi
