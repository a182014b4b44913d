#!/bin/bash
# Benchmark of the destination formats on a whole-Bible-sized source,
# against Debian's cmark and md4c on the same text as Markdown.
#
#   tools/bench/run.sh [BUILD_DIR]     (default: build; configure it as Release)
#
# In one run on this machine:
# - cmark (Debian package "cmark") turns the Markdown twin of the generated Bible
#   into HTML: its MB/s is the yardstick; md4c (Debian's libmd4c-html, through
#   tools/bench/md4c_html.c, built here with cc) does the same beside it;
# - BUILD_DIR/reader-bench tokenises the Bible (the reader alone), in runs of
#   text as the conversions read it and token by token;
# - BUILD_DIR/mstcnvt-cli converts the Bible (about 5 MB) into every format, and
#   the Bible with ten times the text of every verse (make_bible.py --scale 10:
#   the same books, chapters and verses: a book given twice would end the
#   conversion at its second mark); with BUILD_DIR/mstcnvt, the window
#   program does the same offscreen;
# - the TeX conversion is traced (strace) and BUILD_DIR/tex-floor replays the
#   same write calls of the same sizes, and nothing else: TeX's floor.
# The e-book's deflate runs on two threads (MSTCNVT_DEFLATE_THREADS=2).
# Times are the best of RUNS runs (default 3), wall clock, start-up included;
# MB are 10^6 bytes of the program's own input (the Markdown twin for cmark and
# md4c). Peak memory is the maximum resident set size (/usr/bin/time, package
# "time"). "x cmark" and "x md4c" are a format's MB/s over cmark's and md4c's;
# "x10/x1" the peak memory of ten times the text over that of one. "startup" is
# the time of a run over a source without text; "x console" the window's time
# over the console's for the same format, and "x less start-up" the same ratio
# of the conversions alone (each program's start-up time taken off), for one
# Bible and for ten times the text ("x10 less start-up"). The window's start-up
# run ends before its first paint, which a conversion of any length pays once
# (about 20 million instructions, most of them loading the fonts): the
# ten-times ratio is the one that shows the per-token cost.
# The last lines compare the figures with the targets: plain text, Online Bible
# and BibleWorks at 3 x cmark or more; tagged source, RTF, HTML, USFM and daily
# posts at 2 x; EPUB at 1.5 x with two deflate threads; TeX within 1.10 x its
# floor; the reader at 550 MB/s and 3 x md4c or more; ten times the text within
# 1.10 x the peak memory of one; the window within 1.05 x the console's time on
# ten times the text, start-up taken off.
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd) || exit 2
runs=${RUNS:-3}

if [ ! -x "$build/mstcnvt-cli" ]; then echo "no $build/mstcnvt-cli: build first" >&2; exit 2; fi
for tool in /usr/bin/time cmark strace cc pkg-config; do
  if ! command -v "$tool" >/dev/null; then echo "$tool missing (apt-get install ${tool##*/})" >&2; exit 2; fi
done
if ! pkg-config --exists md4c-html; then echo "md4c-html missing (apt-get install libmd4c-html0-dev)" >&2; exit 2; fi
if ! grep -q '^CMAKE_BUILD_TYPE:STRING=Release' "$build/CMakeCache.txt" 2>/dev/null; then
  echo "warning: $build is not a Release build; figures will be low" >&2
fi

work=$(mktemp -d /tmp/mstcnvt-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2
# The programs keep their settings beside themselves: run copies, so the
# build's settings stay untouched.
cp "$build/mstcnvt-cli" .
cli="$work/mstcnvt-cli"
gui=""
if [ -x "$build/mstcnvt" ]; then cp "$build/mstcnvt" . && gui="$work/mstcnvt"; fi
# shellcheck disable=SC2046
cc -O2 -o md4c-html "$here/md4c_html.c" $(pkg-config --cflags --libs md4c-html) || exit 2
python3 "$here/make_bible.py" --markdown bible.md bible.mst || exit 2
python3 "$here/make_bible.py" --scale 10 bible10.mst || exit 2
export MSTCNVT_DEFLATE_THREADS=2

switches=(T Q R M H O S X E U)
names=("plain text" "daily posts" "RTF" "tagged source" "HTML" "Online Bible" "BibleWorks" "TeX" "EPUB" "USFM")
dests=(bible.txt bible.txt bible.rtf bible.mst bible.htm bible.txt bible.txt bible.tex bible.epub bible.usfm)
# Each format's target in x cmark (TeX's is its floor, below).
goals=(3 2 2 2 2 3 3 - 1.5 2)

now() { date +%s.%N; }
calc() { awk "BEGIN { print $* }"; }
lower() { [ "$(calc "($1 < $2) ? 1 : 0")" = 1 ]; }

# best_of N COMMAND...: runs COMMAND N times in a fresh out/ and prints
# "seconds peak_kB" (best time, highest peak) or "failed (status): message".
best_of() {
  local n=$1 best="" rss=0 i start end secs kb status
  shift
  for ((i = 0; i < n; i++)); do
    rm -rf out && mkdir out
    start=$(now)
    timeout 600 /usr/bin/time -f '%M' -o time.txt "$@" >out.txt 2>err.txt
    status=$?
    end=$(now)
    if [ $status -ne 0 ]; then
      echo "failed ($status): $(grep -v '^Command exited' err.txt | head -1)"
      return
    fi
    secs=$(calc "$end - $start")
    if [ -z "$best" ] || lower "$secs" "$best"; then best=$secs; fi
    kb=$(tail -1 time.txt)
    if [ "$kb" -gt "$rss" ]; then rss=$kb; fi
  done
  echo "$best $rss"
}

# measure N PROGRAM SOURCE FORMAT: a conversion; "not built" for a missing writer.
measure() {
  local n=$1 program=$2 source=$3 f=$4 result
  # Relative paths keep the command short and the same for both programs.
  result=$(best_of "$n" "$program" "$source" "out/${dests[$f]}" "/${switches[$f]}")
  case $result in
    failed*) if grep -q "is not available" err.txt; then echo "not built"; return; fi ;;
  esac
  echo "$result"
}

size() { stat -c %s "$1"; }
mb1=$(calc "$(size bible.mst) / 1000000")
mb10=$(calc "$(size bible10.mst) / 1000000")
mbmd=$(calc "$(size bible.md) / 1000000")
echo "machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); $(date -u '+%Y-%m-%d %H:%M UTC')"
printf 'source: %.2f MB (Markdown twin %.2f MB; ten times the text %.2f MB); best of %d runs; build %s\n' \
  "$mb1" "$mbmd" "$mb10" "$runs" "$build"
failures=()

# The yardstick: cmark on the Markdown twin.
read -r cs ck <<<"$(best_of "$runs" cmark bible.md)"
cmarkRate=$(calc "$mbmd / $cs")
printf 'cmark %s: %.1f MB/s, %.3f s, peak %.1f MB\n' "$(cmark --version | head -1 | cut -d' ' -f2)" \
  "$cmarkRate" "$cs" "$(calc "$ck / 1024")"
read -r ms mk <<<"$(best_of "$runs" ./md4c-html bible.md)"
md4cRate=$(calc "$mbmd / $ms")
printf 'md4c %s: %.1f MB/s, %.3f s, peak %.1f MB (%.2f x cmark)\n' "$(pkg-config --modversion md4c-html)" \
  "$md4cRate" "$ms" "$(calc "$mk / 1024")" "$(calc "$md4cRate / $cmarkRate")"

# The reader alone.
if [ -x "$build/reader-bench" ]; then
  # The first figure is the reader's as the conversions read (runs of text as
  # one token), the second token by token (texts as views into its line), the
  # third the same with every token copied into a string.
  rbest=""
  tbest=""
  cbest=""
  for ((i = 0; i < runs; i++)); do
    "$build/reader-bench" bible.mst >reader.txt
    secs=$(sed -n 's/.*as the conversions read: .* tokens, \([0-9.]*\) s .*/\1/p' reader.txt)
    tokens=$(sed -n 's/.* tokens in \([0-9.]*\) s .*/\1/p' reader.txt)
    copy=$(sed -n 's/.*std::string: \([0-9.]*\) s .*/\1/p' reader.txt)
    if [ -z "$rbest" ] || lower "$secs" "$rbest"; then rbest=$secs; fi
    if [ -z "$tbest" ] || lower "$tokens" "$tbest"; then tbest=$tokens; fi
    if [ -z "$cbest" ] || lower "$copy" "$cbest"; then cbest=$copy; fi
  done
  readerRate=$(calc "$mb1 / $rbest")
  printf 'reader: %.1f MB/s (%.2f x md4c; runs of text, %.4f s); token by token %.1f MB/s; every token copied into a string %.1f MB/s\n' \
    "$readerRate" "$(calc "$readerRate / $md4cRate")" "$rbest" "$(calc "$mb1 / $tbest")" "$(calc "$mb1 / $cbest")"
  lower "$readerRate" 550 && failures+=("reader below 550 MB/s")
  lower "$(calc "$readerRate / $md4cRate")" 3 && failures+=("reader below 3 x md4c")
else
  echo "reader: no $build/reader-bench"
fi

programs=("$cli")
labels=("console")
if [ -n "$gui" ]; then programs+=("$gui"); labels+=("window"); fi
export QT_QPA_PLATFORM=offscreen

printf '<H000>\r\n<ZZ>\r\n' >tiny.mst
printf '%-8s %-14s %8s %8s %7s %8s %11s %8s %7s %8s %9s %9s %16s %18s\n' program format "MB/s" "x cmark" "x md4c" \
  "peak MB" "MB/s (x10)" "peak MB" "x10/x1" seconds "startup" "x console" "x less start-up" "x10 less start-up"
declare -a consoleSecs consoleSecs10
consoleBase=0
for p in "${!programs[@]}"; do
  # Start-up and shutdown alone: a source with no text, best of RUNS as the
  # conversions (a single run of the window scattered by tens of milliseconds).
  read -r b0 _ <<<"$(measure "$runs" "${programs[$p]}" tiny.mst 3)"
  if [ "$p" = 0 ]; then consoleBase=$b0; fi
  for f in "${!switches[@]}"; do
    one=$(measure "$runs" "${programs[$p]}" bible.mst "$f")
    case $one in
      "not built"|failed*) printf '%-8s %-14s %s\n' "${labels[$p]}" "${names[$f]}" "$one"; continue ;;
    esac
    # Ten times the text, best of up to three runs (single runs of this
    # length scatter by more than the window's 5 per cent).
    ten=$(measure "$(( runs < 3 ? runs : 3 ))" "${programs[$p]}" bible10.mst "$f")
    read -r s1 k1 <<<"$one"
    case $ten in
      "not built"|failed*) s10=0; k10=0 ;;
      *) read -r s10 k10 <<<"$ten" ;;
    esac
    rate=$(calc "$mb1 / $s1")
    vsCmark=$(calc "$rate / $cmarkRate")
    memory=$(calc "$k10 / $k1")
    ratio="-"
    net="-"
    net10="-"
    if [ "$p" = 0 ]; then
      consoleSecs[$f]=$s1
      consoleSecs10[$f]=$s10
      if [ "${goals[$f]}" != - ] && lower "$vsCmark" "${goals[$f]}"; then
        failures+=("${names[$f]} below ${goals[$f]} x cmark")
      fi
    elif [ -n "${consoleSecs[$f]:-}" ]; then
      ratio=$(printf '%.2f' "$(calc "$s1 / ${consoleSecs[$f]}")")
      net=$(printf '%.2f' "$(calc "($s1 - $b0) / (${consoleSecs[$f]} - $consoleBase)")")
      if [ "$s10" != 0 ] && [ "${consoleSecs10[$f]:-0}" != 0 ]; then
        net10=$(printf '%.2f' "$(calc "($s10 - $b0) / (${consoleSecs10[$f]} - $consoleBase)")")
        lower 1.05 "$net10" && failures+=("window ${names[$f]}: ten times the text above 1.05 x the console's time")
      fi
    fi
    lower 1.1 "$memory" && failures+=("${labels[$p]} ${names[$f]}: ten times the text above 1.1 x the peak memory of one")
    printf '%-8s %-14s %8.1f %8.2f %7.2f %8.1f %11.1f %8.1f %7.2f %8.3f %9.3f %9s %16s %18s\n' "${labels[$p]}" "${names[$f]}" \
      "$rate" "$vsCmark" "$(calc "$rate / $md4cRate")" "$(calc "$k1 / 1024")" "$(calc "$mb10 / ($s10 + 0.000001)")" \
      "$(calc "$k10 / 1024")" "$memory" "$s1" "$b0" "$ratio" "$net" "$net10"
  done
done

# The check (mstcnvt-cli check) over the whole generated Bible and ten times
# its text: it reads every token once and writes nothing.
check_secs() {
  local source=$1 best="" i start end secs
  for ((i = 0; i < runs; i++)); do
    start=$(now)
    /usr/bin/time -f '%M' -o time.txt "$cli" check "$source" >check.txt 2>&1
    end=$(now)
    secs=$(calc "$end - $start")
    if [ -z "$best" ] || lower "$secs" "$best"; then best=$secs; fi
  done
  echo "$best $(tail -1 time.txt) $(tail -1 check.txt)"
}
printf '\n%-8s %-14s %8s %8s %s\n' program source seconds "peak MB" result
for source in bible.mst bible10.mst; do
  read -r secs kb result <<<"$(check_secs "$source")"
  printf '%-8s %-14s %8.3f %8.1f %s\n' check "$source" "$secs" "$(calc "$kb / 1024")" "$result"
done

# TeX against its floor: the traced write calls replayed by tex-floor. The
# conversion's time is the console's best above (start-up included), the
# floor's the replay alone, so the ratio errs against TeX.
if [ -x "$build/tex-floor" ] && [ -n "${consoleSecs[7]:-}" ]; then
  rm -rf out floor && mkdir out floor
  strace -f -qq -s 0 -e trace=openat,write,close -o trace.txt "$cli" bible.mst out/bible.tex /X >/dev/null 2>&1
  fbest=""
  for ((i = 0; i < runs; i++)); do
    rm -rf floor && mkdir floor
    line=$("$build/tex-floor" trace.txt out floor) || { echo "tex-floor failed: $line"; break; }
    secs=$(sed -n 's/.* in \([0-9.]*\) s$/\1/p' <<<"$line")
    if [ -z "$fbest" ] || lower "$secs" "$fbest"; then fbest=$secs; fi
  done
  if [ -n "$fbest" ]; then
    texRatio=$(calc "${consoleSecs[7]} / $fbest")
    printf 'TeX floor: %s; best %.3f s; TeX %.3f s = %.2f x its floor\n' "${line% in *}" "$fbest" \
      "${consoleSecs[7]}" "$texRatio"
    lower 1.10 "$texRatio" && failures+=("TeX above 1.10 x its floor")
  fi
else
  echo "TeX floor: no $build/tex-floor or no TeX figure"
fi

if [ ${#failures[@]} -eq 0 ]; then
  echo "targets: all met"
else
  echo "targets not met (${#failures[@]}):"
  printf '  %s\n' "${failures[@]}"
fi
