#!/usr/bin/env bash
# Installs what is missing, builds the program and the bench simulator it starts (the tests and
# benchmarks are built by scripts/test.sh) and starts the program. Without a bench configured for
# real hardware it starts the bench simulator; without a display it runs under Xvfb.
# The program is built in build-run/ as a Release build (without debug information, which takes a
# sixth of the compile time), apart from the tests' build/, so that neither script rebuilds the
# other's files.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export BUILD_DIR=${BUILD_DIR:-build-run} BUILD_TYPE=${BUILD_TYPE:-Release}
bash scripts/build.sh zembra tornavix_sim
exec bash scripts/demo.sh "$BUILD_DIR" "$@"
