#!/bin/sh
# Converts a source into HTML pages (format 4, Apocrypha included) and runs
# Debian's tidy over every page. Any tidy error fails, and so does any warning
# other than those that the page layout itself brings (listed below).
# Usage: tidy_pages.sh CLI SOURCE WORKDIR. Exit 77 (skipped) without the source or tidy.
set -u
cli=$1
source=$2
work=$3

if [ ! -f "$source" ]; then echo "SKIPPED: no source $source"; exit 77; fi
if ! command -v tidy >/dev/null 2>&1; then echo "SKIPPED: tidy is not installed"; exit 77; fi

# Warnings that follow from the page layout, not from the writer's spelling:
# - empty <p>, <dt>, <dd> and <i>: paragraphs and list items are opened at every
#   break and heading, and a note's font tags stay in the text while its words go
#   to the notes;
# - missing <dt>/<dd>: a poetry list starts with the text before its first item
#   (a psalm book title) and a psalm heading sits inside the list;
# - the span warnings: a red-letter span opened in a poetry list runs across its items;
# - "&book": the typo link's query is written as the site's form expects it.
allowed='trimming empty <(p|i|b|u|dt|dd|span)>|missing <(dt|dd)>|missing </span> before <[a-z0-9]+>|inserting implicit <span>|discarding unexpected </span>|unescaped & or unknown entity "&book"'

rm -rf "$work" && mkdir -p "$work/pages" || exit 1
cp "$source" "$work/source.mst" || exit 1
if ! (cd "$work" && "$cli" source.mst pages/book.htm /H /A); then
  echo "FAILED: the conversion did not complete"; exit 1
fi

status=0
pages=0
for page in "$work"/pages/*.htm; do
  [ -f "$page" ] || continue
  pages=$((pages + 1))
  name=$(basename "$page")
  tidy -q -e -utf8 "$page" >"$work/tidy.out" 2>&1
  rc=$?
  grep -E 'Warning:|Error:' "$work/tidy.out" | sed "s|^|$name: |"
  if [ "$rc" -ge 2 ]; then
    echo "FAILED: tidy found errors in $name"; status=1
  fi
  if grep -E 'Warning:|Error:' "$work/tidy.out" | grep -v -E "$allowed" >"$work/unexpected.out"; then
    sed "s|^|FAILED: unexpected in $name: |" "$work/unexpected.out"; status=1
  fi
done
if [ "$pages" -eq 0 ]; then echo "FAILED: no pages written"; exit 1; fi
echo "$pages pages checked"
exit $status
