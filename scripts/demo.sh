#!/usr/bin/env bash
# Starts the built program (see run.sh).
set -euo pipefail
BUILD_DIR=$1; shift
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Zembra-Control under Xvfb (virtual display :99)."
  exec xvfb-run -n 99 -s "-screen 0 1400x900x24" "$BUILD_DIR/zembra" "$@"
fi
exec "$BUILD_DIR/zembra" "$@"
