#!/bin/sh
# Converts a source into HTML pages, puts the site kit beside them and loads
# every page in headless Chromium. In the DOM after the scripts ran, every verse
# call of the page must have written its anchor "C<chapter>V<verse>" with the
# verse number, the notice for browsers without scripts must be gone, and every
# link inside the page (note markers, ranges and the notes' "back to" links) must
# reach an anchor of that name.
# Usage: browser_check.sh CLI SOURCE SITEDIR WORKDIR. Exit 77 (skipped) without Chromium.
set -u
cli=$1
source=$2
site=$3
work=$4

browser=/usr/bin/chromium
if [ ! -x "$browser" ]; then echo "SKIPPED: no $browser"; exit 77; fi

rm -rf "$work" && mkdir -p "$work/pages" || exit 1
cp "$source" "$work/source.mst" || exit 1
if ! (cd "$work" && "$cli" source.mst pages/book.htm /H /A); then
  echo "FAILED: the conversion did not complete"; exit 1
fi
cp "$site/zrv.js" "$site/zrv.css" "$site/index.htm" "$site/glossary.htm" "$work/pages/" || exit 1

flags="--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking"
flags="$flags --disable-component-update --disable-sync"
# Chromium's sandbox refuses to run as root.
if [ "$(id -u)" -eq 0 ]; then flags="$flags --no-sandbox"; fi

fail() { echo "FAILED: $*"; status=1; }
status=0
pages=0
verses=0
links=0
for page in "$work"/pages/*.htm; do
  name=$(basename "$page")
  case "$name" in index.htm|glossary.htm) continue ;; esac
  pages=$((pages + 1))
  dom="$work/$name.dom"
  rm -rf "$work/profile"
  # shellcheck disable=SC2086
  if ! timeout 120 "$browser" $flags --user-data-dir="$work/profile" --dump-dom "file://$page" \
      >"$dom" 2>"$work/chromium.log"; then
    tail -5 "$work/chromium.log"; fail "$name: Chromium did not load the page"; continue
  fi
  grep -q '</html>' "$dom" || { fail "$name: no DOM was dumped"; continue; }

  if grep -q 'without the javascript in zrv.js' "$dom"; then
    fail "$name: the notice for browsers without scripts is still shown"
  fi

  # Each call cb(c,v) or cj(c,v) of the page, in order, against the anchors in the DOM.
  tr -d '\r\n' <"$page" | grep -o 'c[bj]([^)]*);</script>' | sed 's/);<\/script>//' >"$work/calls"
  calls=$(wc -l <"$work/calls")
  written=$(grep -o '<a name="C[^"]*V[^"]*" class="verse[^"]*">' "$dom" | wc -l)
  [ "$calls" -gt 0 ] || fail "$name: the page has no verse calls"
  [ "$calls" -eq "$written" ] || fail "$name: $calls verse calls but $written verse anchors"
  while IFS= read -r call; do
    kind=$(printf '%s' "$call" | cut -c1-2)
    chapter=$(printf '%s' "$call" | sed 's/^c[bj](\([^,]*\),.*/\1/')
    verse=$(printf '%s' "$call" | sed 's/^c[bj]([^,]*,\(.*\)/\1/')
    class=verse
    [ "$kind" = cj ] && class="verse jverse"
    number="<sup>$verse</sup>"
    [ "$verse" = 1 ] && number="<span class=\"chapter\">$chapter</span>$number"
    expected="<a name=\"C${chapter}V${verse}\" class=\"$class\">$number</a>"
    if grep -qF "$expected" "$dom"; then verses=$((verses + 1)); else fail "$name: no $expected"; fi
  done <"$work/calls"

  # Every link to an anchor of the page reaches one.
  for target in $(grep -o 'href="#[^"]*"' "$dom" | sed 's/^href="#//; s/"$//' | sort -u); do
    if grep -qF "name=\"$target\"" "$dom"; then links=$((links + 1)); else fail "$name: #$target reaches nothing"; fi
  done
done

# The notes of Genesis: the marker of note 1 and its entry, which leads back to verse 1:2.
dom="$work/Genesis.htm.dom"
if [ -f "$dom" ]; then
  grep -qF '<a href="#N1">*</a>' "$dom" || fail "Genesis.htm: no marker of note 1"
  grep -qF '<a name="N1">[1]</a> <a href="#C1V2">back to 1:2</a>' "$dom" ||
    fail "Genesis.htm: no entry of note 1 leading back to 1:2"
fi

[ "$pages" -gt 0 ] || fail "no pages written"
echo "$pages pages, $verses verse numbers, $links links checked"
exit $status
