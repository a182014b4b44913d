#!/bin/sh
# Converts a source into an EPUB with the given switches and hands it to
# epubcheck, which must report no error and no warning.
# Usage: epubcheck.sh CLI SOURCE WORKDIR [SWITCH...]. Exit 77 (skipped) without epubcheck.
set -u
cli=$1
source=$2
work=$3
shift 3

jar=/usr/share/java/epubcheck.jar
if [ ! -f "$jar" ] || ! command -v java >/dev/null 2>&1; then echo "SKIPPED: no epubcheck or java"; exit 77; fi

rm -rf "$work" && mkdir -p "$work" || exit 1
cp "$source" "$work/source.mst" || exit 1
if ! (cd "$work" && "$cli" source.mst book.epub /E "$@"); then
  echo "FAILED: the conversion did not complete"; exit 1
fi
# The /usr/bin wrapper needs binfmt support; the jar runs anywhere.
java -jar "$jar" "$work/book.epub" >"$work/epubcheck.log" 2>&1
status=$?
cat "$work/epubcheck.log"
if [ $status -ne 0 ]; then echo "FAILED: epubcheck exit status $status"; exit 1; fi
if ! grep -q '^No errors or warnings detected' "$work/epubcheck.log"; then
  echo "FAILED: epubcheck reported errors or warnings"; exit 1
fi
if ! grep -q 'Messages: 0 fatals / 0 errors / 0 warnings' "$work/epubcheck.log"; then
  echo "FAILED: epubcheck counted messages"; exit 1
fi
exit 0
