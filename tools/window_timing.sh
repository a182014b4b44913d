#!/usr/bin/env bash
# Times one conversion of a large generated source in the console program and in
# the window (offscreen, started from the command line), each the best of RUNS.
# Usage: tools/window_timing.sh [BUILD_DIR] [FORMAT_SWITCH] [MEGABYTES] [RUNS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
switch="${2:-/M}"
megabytes="${3:-5}"
runs="${4:-5}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

sh "$root/tools/make-large-source.sh" "$work/big.mst" "$megabytes"
mkdir -p "$work/cli" "$work/gui"
# The programs keep their settings beside themselves; use copies so the build's stay untouched.
cp "$build/mstcnvt-cli" "$build/mstcnvt" "$work/"

best() {  # best wall time in seconds of "$@", run $runs times
  local best=""
  for _ in $(seq "$runs"); do
    local start end t
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    t=$(awk -v a="$end" -v b="$start" 'BEGIN { print a - b }')
    if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
  done
  printf '%.3f' "$best"
}

cd "$work"
cli=$(best ./mstcnvt-cli big.mst cli/big.out "$switch")
gui=$(QT_QPA_PLATFORM=offscreen best ./mstcnvt big.mst gui/big.out "$switch")
# Qt's start and first activation alone, for reference: a source with nothing to convert.
printf '<H000>\r\n' >tiny.mst
startup=$(QT_QPA_PLATFORM=offscreen best ./mstcnvt tiny.mst gui/tiny.out "$switch")
echo "source: $(stat -c %s big.mst) bytes, switch $switch, best of $runs"
echo "console program: ${cli} s"
echo "window:          ${gui} s (of which start-up without a conversion: ${startup} s)"
echo "ratio window/console: $(awk -v g="$gui" -v c="$cli" 'BEGIN { printf "%.3f", g / c }')"
cmp -s cli/big.out gui/big.out 2>/dev/null && echo "outputs identical" || true
