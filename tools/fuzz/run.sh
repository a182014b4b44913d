#!/bin/bash
# Fuzzes the reader and one destination format for a while.
#
#   tools/fuzz/run.sh FORMAT SECONDS      FORMAT: 0 to 9, or "all" (the control byte chooses 0 to 7)
#
# Builds build-fuzz (clang++, -DMSTCNVT_FUZZ=ON) when needed, then runs mst_fuzz
# over a copy of tools/fuzz/corpus that it grows in build-fuzz/corpus-FORMAT.
# Findings (crash-*, leak-*, timeout-*) land in build-fuzz/findings-FORMAT.
# With KEEP=1 the inputs that add coverage are merged back into tools/fuzz/corpus.
# The output structure is checked for the formats listed in kStructureChecked
# (tools/fuzz/FuzzHarness.h); MST_FUZZ_CHECK_ALL=1 checks every format that has a check.
set -eu
if [ $# -ne 2 ]; then echo "usage: $0 FORMAT SECONDS" >&2; exit 2; fi
format=$1
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${FUZZ_BUILD:-$root/build-fuzz}

if [ ! -x "$build/mst_fuzz" ] || [ -n "${REBUILD:-}" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DMSTCNVT_FUZZ=ON \
    -DMSTCNVT_WINDOW=OFF -DMSTCNVT_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target mst_fuzz -j"$(nproc)" >/dev/null

corpus="$build/corpus-$format"
findings="$build/findings-$format"
mkdir -p "$corpus" "$findings"
cp -n "$here"/corpus/* "$corpus"/ 2>/dev/null || true

if [ "$format" = all ]; then unset MST_FUZZ_FORMAT; else export MST_FUZZ_FORMAT=$format; fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

status=0
"$build/mst_fuzz" "$corpus" -dict="$here/mst.dict" -max_total_time="$seconds" \
  -max_len=8192 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$findings/" 2>"$build/fuzz-$format.log" || status=$?
grep -E '^(stat::|#[0-9]+ *DONE)' "$build/fuzz-$format.log" || true
echo "corpus: $(ls "$corpus" | wc -l) inputs; findings: $(ls "$findings" | wc -l) in $findings"
if [ $status -ne 0 ]; then
  echo "mst_fuzz stopped with status $status; see $build/fuzz-$format.log" >&2
  tail -40 "$build/fuzz-$format.log" >&2
fi
if [ "${KEEP:-}" = 1 ]; then
  "$build/mst_fuzz" -merge=1 "$here/corpus" "$corpus" 2>/dev/null
  echo "tools/fuzz/corpus: $(ls "$here/corpus" | wc -l) inputs"
fi
exit $status
