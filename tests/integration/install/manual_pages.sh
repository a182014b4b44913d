#!/bin/sh
# Both manual pages render with man without a warning and hold the usual sections;
# the console program's page names every switch of its --help.
# Usage: manual_pages.sh MANDIR
set -u
mandir=$1
command -v man >/dev/null || { echo "man not found (Debian package man-db)"; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/mstcnvt-man-XXXXXX")
trap 'rm -rf "$work"' EXIT
status=0
for page in mstcnvt-cli.1 mstcnvt.1; do
  if ! MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$mandir/$page" >"$work/$page.txt" 2>"$work/$page.err"; then
    echo "FAIL $page: man failed"; cat "$work/$page.err"; status=1; continue
  fi
  if [ -s "$work/$page.err" ]; then
    echo "FAIL $page: man warned:"; cat "$work/$page.err"; status=1
  fi
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES EXAMPLES; do
    grep -qx "$section" "$work/$page.txt" || { echo "FAIL $page: no section $section"; status=1; }
  done
done
for switch in /T /Q /R /M /H /O /S /X /A /D --help --version --jobs publish quick check MSTCNVT_SETTINGS \
              XDG_CONFIG_HOME HomeSiteAddress TypoReportAddress; do
  grep -q -- "$switch" "$work/mstcnvt-cli.1.txt" || { echo "FAIL mstcnvt-cli.1: $switch is missing"; status=1; }
done
[ $status -eq 0 ] && echo "both pages render with every section"
exit $status
