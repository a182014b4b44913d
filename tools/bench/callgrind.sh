#!/bin/bash
# Instruction counts (callgrind) of the console program converting a 1 MB
# source into the given formats, and of the reader alone, start-up taken off:
#
#   tools/bench/callgrind.sh [BUILD_DIR] [SWITCHES...]   (default: build, T Q R M H O S X)
#
# Prints per run: instructions, instructions per source byte (Ir/B), of all
# threads; for a format with threads of its own (the e-book's deflate) also the
# main thread's. The counts repeat to the instruction from run to run, so they
# judge a change where the wall clock of a shared machine cannot.
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd) || exit 2
shift
switches=("$@")
[ ${#switches[@]} -eq 0 ] && switches=(T Q R M H O S X)
command -v valgrind >/dev/null || { echo "valgrind missing (apt-get install valgrind)" >&2; exit 2; }

work=$(mktemp -d /tmp/mstcnvt-callgrind-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2
cp "$build/mstcnvt-cli" .
"$root/tools/make-large-source.sh" one.mst 1 >/dev/null || exit 2
printf '<H000>\n' >empty.mst
bytes=$(stat -c %s one.mst)

# count COMMAND...: the program's total instruction count under callgrind, all
# threads; main_ir is the first (main) thread's.
main_ir=0
count() {
  rm -f cg.out cg.out-*
  valgrind --tool=callgrind --separate-threads=yes --callgrind-out-file=cg.out "$@" >/dev/null 2>cg.err
  main_ir=$(sed -n 's/^summary: //p' cg.out-01)
  cat cg.out-* | sed -n 's/^summary: //p' | awk '{ total += $1 } END { printf "%d\n", total }'
}
calc() { awk "BEGIN { print $* }"; }

mkdir -p out
count ./mstcnvt-cli empty.mst out/x /T >ir.txt
base=$(cat ir.txt)
mainBase=$main_ir
for s in "${switches[@]}"; do
  rm -rf out && mkdir out
  count ./mstcnvt-cli one.mst out/one "/$s" >ir.txt
  ir=$(cat ir.txt)
  threads=""
  # A format with threads of its own (the e-book's deflate): the main thread's share.
  if [ "$(ls cg.out-* | wc -l)" -gt 1 ]; then
    threads=$(printf '; main thread %d, %.1f Ir/B' "$((main_ir - mainBase))" "$(calc "($main_ir - $mainBase) / $bytes")")
  fi
  printf 'format /%s  %12d  %6.1f Ir/B%s\n' "$s" "$((ir - base))" "$(calc "($ir - $base) / $bytes")" "$threads"
done
if [ -x "$build/reader-bench" ]; then
  rbase=$(count "$build/reader-bench" empty.mst)
  ir=$(count "$build/reader-bench" one.mst)
  printf 'reader     %12d  %6.1f Ir/B (views, copies and runs: three passes)\n' "$((ir - rbase))" "$(calc "($ir - $rbase) / $bytes")"
fi
