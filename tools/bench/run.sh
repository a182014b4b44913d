#!/bin/bash
# Benchmark of the eight destination formats on a whole-Bible-sized source.
#
#   tools/bench/run.sh [BUILD_DIR]     (default: build; configure it as Release)
#
# Generates the source (about 5 MB) and one ten times that size, converts each
# into every format with BUILD_DIR/mstcnvt-cli, and, when BUILD_DIR/mstcnvt
# exists, with the window program offscreen. Prints the throughput in MB of
# source per second (best of RUNS runs, default 3) and the peak memory
# (maximum resident set size from /usr/bin/time, Debian package "time").
# A format whose writer is not built yet is shown as "not built". "startup" is
# the time of a run over a source without text; "x console" the window's time
# over the console's for the same format, and "x less start-up" the same ratio
# of the conversions alone (each program's start-up time taken off).
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd) || exit 2
runs=${RUNS:-3}
cli="$build/mstcnvt-cli"
gui="$build/mstcnvt"

if [ ! -x "$cli" ]; then echo "no $cli: build first" >&2; exit 2; fi
if [ ! -x /usr/bin/time ]; then echo "/usr/bin/time missing: apt-get install time" >&2; exit 2; fi
if ! grep -q '^CMAKE_BUILD_TYPE:STRING=Release' "$build/CMakeCache.txt" 2>/dev/null; then
  echo "warning: $build is not a Release build; figures will be low" >&2
fi

work=$(mktemp -d /tmp/mstcnvt-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2
python3 "$here/make_bible.py" bible.mst || exit 2
python3 "$here/make_bible.py" --scale 10 bible10.mst || exit 2

switches=(T Q R M H O S X)
names=("plain text" "daily posts" "RTF" "tagged source" "HTML" "Online Bible" "BibleWorks" "TeX")
dests=(bible.txt bible.txt bible.rtf bible.mst bible.htm bible.txt bible.txt bible.tex)

now() { date +%s.%N; }
calc() { awk "BEGIN { print $* }"; }

# measure PROGRAM SOURCE FORMAT: prints "seconds peak_kB" or "failed: message".
measure() {
  local program=$1 source=$2 f=$3 best="" rss=0 i start end secs
  for ((i = 0; i < runs; i++)); do
    rm -rf out && mkdir out
    start=$(now)
    # Relative paths keep the command short and the same for both programs.
    timeout 600 /usr/bin/time -f '%M' -o time.txt "$program" "$source" "out/${dests[$f]}" "/${switches[$f]}" \
      >/dev/null 2>err.txt
    local status=$?
    end=$(now)
    if [ $status -ne 0 ]; then
      if grep -q "is not available" err.txt; then echo "not built"; else
        echo "failed ($status): $(grep -v '^Command exited' err.txt | head -1)"; fi
      return
    fi
    secs=$(calc "$end - $start")
    if [ -z "$best" ] || [ "$(calc "($secs < $best) ? 1 : 0")" = 1 ]; then best=$secs; fi
    local kb; kb=$(tail -1 time.txt)
    if [ "$kb" -gt "$rss" ]; then rss=$kb; fi
  done
  echo "$best $rss"
}

size() { stat -c %s "$1"; }
mb1=$(calc "$(size bible.mst) / 1000000")
mb10=$(calc "$(size bible10.mst) / 1000000")
printf 'source: %.2f MB (x10: %.2f MB); best of %d runs; build %s\n' "$mb1" "$mb10" "$runs" "$build"

programs=("$cli")
labels=("console")
if [ -x "$gui" ]; then programs+=("$gui"); labels+=("window"); fi
export QT_QPA_PLATFORM=offscreen

printf '<H000>\r\n<ZZ>\r\n' >tiny.mst
printf '%-8s %-14s %8s %8s %11s %8s %8s %9s %9s %16s\n' program format "MB/s" "peak MB" "MB/s (x10)" "peak MB" seconds "startup" "x console" "x less start-up"
declare -a consoleSecs
consoleBase=0
for p in "${!programs[@]}"; do
  # Start-up and shutdown alone: a source with no text.
  base=$(RUNS=1 runs=1 measure "${programs[$p]}" tiny.mst 3)
  read -r b0 _ <<<"$base"
  if [ "$p" = 0 ]; then consoleBase=$b0; fi
  for f in 0 1 2 3 4 5 6 7; do
    one=$(measure "${programs[$p]}" bible.mst "$f")
    case $one in
      "not built"|failed*) printf '%-8s %-14s %s\n' "${labels[$p]}" "${names[$f]}" "$one"; continue ;;
    esac
    ten=$(RUNS=1 runs=1 measure "${programs[$p]}" bible10.mst "$f")
    read -r s1 k1 <<<"$one"
    case $ten in
      "not built"|failed*) s10=0; k10=0 ;;
      *) read -r s10 k10 <<<"$ten" ;;
    esac
    ratio="-"
    net="-"
    if [ "$p" = 0 ]; then consoleSecs[$f]=$s1; elif [ -n "${consoleSecs[$f]:-}" ]; then
      ratio=$(printf '%.2f' "$(calc "$s1 / ${consoleSecs[$f]}")")
      net=$(printf '%.2f' "$(calc "($s1 - $b0) / (${consoleSecs[$f]} - $consoleBase)")"); fi
    printf '%-8s %-14s %8.1f %8.1f %11.1f %8.1f %8.3f %9.3f %9s %16s\n' "${labels[$p]}" "${names[$f]}" \
      "$(calc "$mb1 / $s1")" "$(calc "$k1 / 1024")" \
      "$(calc "$mb10 / ($s10 + 0.000001)")" "$(calc "$k10 / 1024")" "$s1" "$b0" "$ratio" "$net"
  done
done

# The check (mstcnvt-cli check) over the whole generated Bible and the one ten
# times its size: it reads every token once and writes nothing.
check_secs() {
  local source=$1 best="" i start end secs
  for ((i = 0; i < runs; i++)); do
    start=$(now)
    /usr/bin/time -f '%M' -o time.txt "$cli" check "$source" >check.txt 2>&1
    end=$(now)
    secs=$(calc "$end - $start")
    if [ -z "$best" ] || [ "$(calc "($secs < $best) ? 1 : 0")" = 1 ]; then best=$secs; fi
  done
  echo "$best $(tail -1 time.txt) $(tail -1 check.txt)"
}
printf '\n%-8s %-14s %8s %8s %s\n' program source seconds "peak MB" result
for source in bible.mst bible10.mst; do
  read -r secs kb result <<<"$(check_secs "$source")"
  printf '%-8s %-14s %8.3f %8.1f %s\n' check "$source" "$secs" "$(calc "$kb / 1024")" "$result"
done
