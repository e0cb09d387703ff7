#!/usr/bin/env bash
# Installs what is missing, builds the program and the bench simulator it starts (the tests and
# benchmarks are built by scripts/test.sh) and starts the program. Without a bench configured for
# real hardware it starts the bench simulator; without a display it runs under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh zembra tornavix_sim
BUILD_DIR=${BUILD_DIR:-build}
exec bash scripts/demo.sh "$BUILD_DIR" "$@"
