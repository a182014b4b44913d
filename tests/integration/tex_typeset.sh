#!/bin/sh
# Converts editions to TeX with the console program and typesets each with
# plain TeX and the example macros in tex/. Fails on a conversion failure, a
# TeX error (exit status or a "!" line in the log), a book file TeX did not read
# or a file read from outside the edition and the macros. Then looks at the
# pages as a reader does: the PDF (dvipdfmx) turned to text with pdftotext -raw
# (plain pdftotext puts a blank at every font change and would hide a lost one)
# must name the edition (its <H1>) on the title page, hold no run of commas left
# from left-out text, and hold every phrase given with --expect. Last, the title
# page must typeset without edition.tex too.
# Usage: tex_typeset.sh CLI TEXDIR [--expect PHRASE]... SOURCE... ; the phrases
# apply to the source after them. Exits 77 (skipped) when a source or a program
# is missing.
set -u
cli=$(cd "$(dirname "$1")" && pwd)/$(basename "$1") texdir=$(cd "$2" && pwd)
shift 2
command -v tex >/dev/null || { echo "skipped: plain tex not found (Debian package texlive-binaries)"; exit 77; }
command -v dvipdfmx >/dev/null || { echo "skipped: dvipdfmx not found (Debian package texlive-binaries)"; exit 77; }
command -v pdftotext >/dev/null || { echo "skipped: pdftotext not found (Debian package poppler-utils)"; exit 77; }
phrase_next=no
for source in "$@"; do
  if [ "$source" = --expect ]; then phrase_next=yes; continue; fi
  if [ $phrase_next = yes ]; then phrase_next=no; continue; fi
  [ -f "$source" ] || { echo "skipped: $source is missing"; exit 77; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/mstcnvt-tex-XXXXXX")
trap 'rm -rf "$work"' EXIT
status=0
expect_file="$work/expect"
: >"$expect_file"
while [ $# -gt 0 ]; do
  if [ "$1" = --expect ]; then
    printf '%s\n' "$2" >>"$expect_file"; shift 2; continue
  fi
  source=$1; shift
  name=$(basename "$source" .mst)
  mv "$expect_file" "$work/$name.expect"; : >"$expect_file"
  mkdir "$work/$name"
  cp "$source" "$work/$name.mst"
  # Relative paths: the console program reads arguments beginning with "/" as switches.
  if ! (cd "$work" && "$cli" "$name.mst" "$name/$name.tex" /X /A >"$name.cli" 2>&1); then
    echo "FAIL $name: conversion failed"; cat "$work/$name.cli"; status=1; continue
  fi
  if ! (cd "$work/$name" && TEXINPUTS="$texdir:" tex -interaction=nonstopmode -halt-on-error bible \
        </dev/null >tex.out 2>&1); then
    echo "FAIL $name: tex exited with an error"; tail -20 "$work/$name/tex.out"; status=1; continue
  fi
  log="$work/$name/bible.log"
  if grep -n '^!' "$log"; then
    echo "FAIL $name: errors in the TeX log"; status=1; continue
  fi
  # TeX breaks its log lines at 79 columns, also inside file names: join them.
  tr -d '\n' <"$log" >"$log.joined"
  books=0
  for book in "$work/$name"/*.tex; do
    file=$(basename "$book")
    case $file in version.tex|edition.tex) continue ;; esac
    books=$((books + 1))
    grep -q "(\./$file" "$log.joined" || { echo "FAIL $name: TeX did not read $file"; status=1; }
  done
  [ "$books" -gt 0 ] || { echo "FAIL $name: no book files"; status=1; }
  [ -s "$work/$name/bible.dvi" ] || { echo "FAIL $name: no bible.dvi"; status=1; }
  # Files TeX read: the edition's own (./...), the macros, TeX's own.
  if grep -o '(/[^ ()]*' "$log.joined" | grep -v "^($texdir/" | grep -v '^(/usr/share/texlive/\|^(/usr/share/texmf/\|^(/var/lib/texmf/\|^(/etc/texmf/'; then
    echo "FAIL $name: TeX read a file outside the edition and the macros"; status=1
  fi
  if ! (cd "$work/$name" && dvipdfmx -q bible.dvi >dvipdfmx.out 2>&1 && pdftotext -raw bible.pdf bible.txt); then
    echo "FAIL $name: no PDF or no text from it"; cat "$work/$name/dvipdfmx.out"; status=1; continue
  fi
  text="$work/$name/bible.txt"
  if grep -n ',,,' "$text"; then
    echo "FAIL $name: a run of commas (punctuation of left-out text) in the pages"; status=1
  fi
  edition=$(sed -n 's/.*<H1>\([^<]*\).*/\1/p' "$source" | head -1 | sed 's/[[:space:]]*$//')
  if [ -n "$edition" ] && ! sed '/\f/q' "$text" | grep -qF "$edition"; then
    echo "FAIL $name: the title page does not name the edition \"$edition\""; status=1
  fi
  while IFS= read -r phrase; do
    grep -qF "$phrase" "$text" || { echo "FAIL $name: \"$phrase\" is not in the pages"; status=1; }
  done <"$work/$name.expect"
  lost=$(grep -c '^Missing character' "$log")
  echo "$name: $books book files typeset, $(grep -o '([0-9]* pages' "$log" | tr -d '('), $lost missing characters"
  # Without edition.tex the title page still typesets, with the kit's own name.
  rm "$work/$name/edition.tex"
  if ! (cd "$work/$name" && TEXINPUTS="$texdir:" tex -interaction=nonstopmode -halt-on-error bible \
        </dev/null >tex-plain.out 2>&1 && dvipdfmx -q bible.dvi >dvipdfmx.out 2>&1 &&
        pdftotext -raw -l 1 bible.pdf title.txt && grep -q "The Holy Bible" title.txt); then
    echo "FAIL $name: without edition.tex the title page does not typeset \"The Holy Bible\""; status=1
  fi
done
exit $status
