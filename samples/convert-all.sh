#!/usr/bin/env bash
# Builds the converter and converts the two sample editions into every
# destination format, in a working folder prepared for the batch mode.
# Usage: samples/convert-all.sh [WORKING-FOLDER]   (default: work/ in the project)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-$root/work}

# The console program alone, in a build folder of its own: no window, no tests,
# so neither Qt nor GoogleTest is needed (tools/setup.sh build installs the rest).
build=$root/build-samples
# A configure that failed leaves a cache that may hold what it did not find:
# the next run starts from a clean one.
if [ -f "$build/CMakeCache.txt" ] && [ ! -f "$build/configured" ]; then
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
mkdir -p "$build"
rm -f "$build/configured"
if ! cmake -S "$root" -B "$build" -DMSTCNVT_WINDOW=OFF -DMSTCNVT_TESTS=OFF >"$build/configure.log" 2>&1; then
  cat "$build/configure.log" >&2
  echo "convert-all.sh: configuring failed (bash tools/setup.sh build installs what the build needs)" >&2
  exit 1
fi
touch "$build/configured"
if ! cmake --build "$build" -j"$(nproc)" --target mstcnvt-cli >"$build/build.log" 2>&1; then
  cat "$build/build.log" >&2
  echo "convert-all.sh: building failed" >&2
  exit 1
fi
cli="$build/mstcnvt-cli"

mkdir -p "$work"
cd "$work"
cp "$root/samples/zrv.mst" "$root/samples/qpt.mst" .
# The batch mode needs its folders beforehand; the converter creates none.
for edition in zrv qpt; do
  mkdir -p "$edition"/{txt,queue,rtf,htm,olb,tex,mst,bw}
done

# The batch mode converts with the options of the settings file: both on here.
# The file is the working folder's own, not the one beside the built program.
export MSTCNVT_SETTINGS="$PWD/mstcnvt-cli.INI"
printf '[MSTCnvt]\r\nApocrypha=1\r\nZRVDraft=1\r\n' > "$MSTCNVT_SETTINGS"
"$cli" quick

# The formats that the batch leaves out.
for edition in zrv qpt; do
  "$cli" "$edition.mst" "$edition/mst/$edition.mst" /M /A /D
  "$cli" "$edition.mst" "$edition/bw/$edition.txt" /S /A /D
  "$cli" "$edition.mst" "$edition/$edition.epub" /E /A /D
done

# USFM, one file per book.
for edition in zrv qpt; do
  mkdir -p "$edition/usfm"
  "$cli" "$edition.mst" "$edition/usfm/$edition.txt" /U /A /D
done

# The HTML pages expect the site kit beside them.
if [ -d "$root/site" ]; then
  for edition in zrv qpt; do cp -r "$root/site/." "$edition/htm/"; done
fi

echo "Converted into $work:"
(cd "$work" && find zrv qpt -type f | sort | sed 's/^/  /')
