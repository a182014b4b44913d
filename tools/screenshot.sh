#!/usr/bin/env bash
# Starts the desktop window offscreen and saves a PNG picture of it.
# Usage: tools/screenshot.sh [OUTPUT.png] [BUILD_DIR]   (default docs/screenshot.png, build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/docs/screenshot.png}"
build="${2:-$root/build}"
if [ ! -x "$build/mstcnvt" ]; then
  echo "no $build/mstcnvt: build the project first" >&2
  exit 1
fi
mkdir -p "$(dirname "$out")"
# The hidden option shows the window with the default settings, grabs it and exits
# without touching the settings file.
QT_QPA_PLATFORM=offscreen "$build/mstcnvt" --screenshot "$out"
echo "saved $out"
