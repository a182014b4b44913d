#!/bin/sh
# Both manual pages render with man without a warning and hold the usual sections;
# the console program's page names every switch and command of its --help, the
# window's page every switch.
# Usage: manual_pages.sh MANDIR CLI
set -u
mandir=$1 cli=$2
command -v man >/dev/null || { echo "skipped: man not found (Debian package man-db)"; exit 77; }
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
help=$("$cli" --help) || { echo "FAIL: $cli --help"; exit 1; }
switches=$(echo "$help" | grep -oE '(^|[ (])(/[A-Z]|--[a-z]+)' | tr -d ' (' | sort -u)
commands=$(echo "$help" | grep -oE 'mstcnvt-cli [a-z]+' | sed 's/.* //' | sort -u)
[ -n "$switches" ] && [ -n "$commands" ] || { echo "FAIL: no switches or commands in --help"; exit 1; }
for word in $switches $commands --help --version MSTCNVT_SETTINGS XDG_CONFIG_HOME HomeSiteAddress TypoReportAddress; do
  grep -q -- "$word" "$work/mstcnvt-cli.1.txt" || { echo "FAIL mstcnvt-cli.1: $word is missing"; status=1; }
done
for switch in $switches; do
  case $switch in --*) continue ;; esac
  grep -q -- "$switch" "$work/mstcnvt.1.txt" || { echo "FAIL mstcnvt.1: $switch is missing"; status=1; }
done
[ $status -eq 0 ] && echo "both pages render with every section"
exit $status
