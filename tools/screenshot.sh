#!/usr/bin/env bash
# Starts the desktop window offscreen and saves a PNG picture of it.
# Usage: tools/screenshot.sh [OUTPUT.png] [BUILD_DIR] [WIDTHxHEIGHT]
#   (default docs/screenshot.png, build, the window's default size; a size below
#   the window's minimum gives the minimum)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/docs/screenshot.png}"
build="${2:-$root/build}"
size=(${3:+--size "$3"})
if [ ! -x "$build/mstcnvt" ]; then
  echo "no $build/mstcnvt: build the project first" >&2
  exit 1
fi
mkdir -p "$(dirname "$out")"
# The hidden option shows the window with the default settings, grabs it and exits
# without touching the settings file.
QT_QPA_PLATFORM=offscreen "$build/mstcnvt" --screenshot "$out" "${size[@]}"
echo "saved $out"
