#!/bin/sh
# Converts editions to TeX with the console program and typesets each with
# plain TeX and the example macros in tex/. Fails on a conversion failure, a
# TeX error (exit status or a "!" line in the log) or a book file TeX did not read.
# Usage: tex_typeset.sh CLI TEXDIR SOURCE... ; exits 77 (skipped) when a source is missing.
set -u
cli=$(cd "$(dirname "$1")" && pwd)/$(basename "$1") texdir=$(cd "$2" && pwd)
shift 2
command -v tex >/dev/null || { echo "plain tex not found (Debian package texlive-binaries)"; exit 1; }
for source in "$@"; do
  [ -f "$source" ] || { echo "skipped: $source is missing"; exit 77; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/mstcnvt-tex-XXXXXX")
trap 'rm -rf "$work"' EXIT
status=0
for source in "$@"; do
  name=$(basename "$source" .mst)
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
    [ "$file" = version.tex ] && continue
    books=$((books + 1))
    grep -q "(\./$file" "$log.joined" || { echo "FAIL $name: TeX did not read $file"; status=1; }
  done
  [ "$books" -gt 0 ] || { echo "FAIL $name: no book files"; status=1; }
  [ -s "$work/$name/bible.dvi" ] || { echo "FAIL $name: no bible.dvi"; status=1; }
  lost=$(grep -c '^Missing character' "$log")
  echo "$name: $books book files typeset, $(grep -o '([0-9]* pages' "$log" | tr -d '('), $lost missing characters"
done
exit $status
