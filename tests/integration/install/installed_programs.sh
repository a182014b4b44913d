#!/bin/sh
# Installs into a temporary prefix that all may read and runs the installed
# programs as "nobody", who cannot write there, with XDG_CONFIG_HOME set to a
# folder of that user's: the conversion succeeds without a word about settings,
# the settings file appears in the configuration folder with the values used,
# and a second run reads it back. Root keeps its settings there too.
# Usage: installed_programs.sh CMAKE BUILDDIR SOURCE
set -u
cmake=$1 build=$2 source=$3
[ "$(id -u)" -eq 0 ] || { echo "skipped: runs as root, to run the programs as nobody"; exit 77; }
command -v runuser >/dev/null || { echo "skipped: no runuser"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/mstcnvt-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.out" 2>&1 || { cat "$work/install.out"; exit 1; }
chmod -R a+rX,go-w "$prefix"
mkdir "$work/home" "$work/home/config" "$work/home/edition" "$work/home/edition/out"
cp "$source" "$work/home/edition/src.mst"
chown -R nobody "$work/home"

status=0
fail() { echo "FAIL: $*"; status=1; }
# Runs a command as nobody in the edition folder; stdout and stderr into files.
as_nobody() {
  runuser -u nobody -- env -u MSTCNVT_SETTINGS XDG_CONFIG_HOME="$work/home/config" \
    QT_QPA_PLATFORM=offscreen sh -c 'cd "$0" && exec "$@"' "$work/home/edition" "$@" \
    >"$work/out.txt" 2>"$work/err.txt"
}

as_nobody "$prefix/bin/mstcnvt-cli" src.mst out/src.htm /H /D
[ $? -eq 0 ] || fail "the conversion as nobody failed: $(cat "$work/err.txt")"
[ -s "$work/err.txt" ] && fail "the conversion said: $(cat "$work/err.txt")"
[ -f "$work/home/edition/out/Genesis.htm" ] || fail "no out/Genesis.htm"
ini=$work/home/config/mstcnvt/mstcnvt-cli.INI
if [ -f "$ini" ]; then
  for line in '[MSTCnvt]' 'MSTFile=src.mst' 'Dest=out/src.htm' 'Format=4' 'Apocrypha=0' 'ZRVDraft=1'; do
    tr -d '\r' <"$ini" | grep -qxF "$line" || fail "$ini lacks $line"
  done
  [ "$(stat -c %U "$ini")" = nobody ] || fail "$ini does not belong to nobody"
else
  fail "no settings file $ini"
fi
ls "$prefix/bin" | grep -q INI && fail "a settings file beside the installed program"

# A run that converts nothing saves what it read: the values of the first run,
# not the defaults. The web addresses of the settings file reach the pages.
printf 'HomeSiteAddress=https://home.test\r\nTypoReportAddress=https://typo.test\r\n' >>"$ini"
as_nobody "$prefix/bin/mstcnvt-cli" src.mst
[ $? -eq 2 ] || fail "a run without a destination did not exit with 2"
tr -d '\r' <"$ini" | grep -qxF 'Dest=out/src.htm' || fail "the second run did not read the settings back: $(cat "$ini")"
as_nobody "$prefix/bin/mstcnvt-cli" src.mst out/src.htm /H
grep -q 'href="https://home.test/">\[Home\]' "$work/home/edition/out/Genesis.htm" ||
  fail "the home address of the settings file is not in the pages"
grep -q 'href="https://typo.test/cgi-bin/comment.cgi' "$work/home/edition/out/Genesis.htm" ||
  fail "the typo address of the settings file is not in the pages"

# An installed publish takes the kits that were installed with it (marked here).
echo "/* installed kit */" >>"$prefix/share/mstcnvt/site/zrv.css"
echo "% installed kit" >>"$prefix/share/mstcnvt/tex/mstmacros.tex"
as_nobody "$prefix/bin/mstcnvt-cli" publish src.mst site /D
[ $? -eq 0 ] || fail "publish as nobody failed: $(cat "$work/err.txt")"
grep -q "installed kit" "$work/home/edition/site/htm/zrv.css" || fail "publish did not copy the installed site kit"
grep -q "installed kit" "$work/home/edition/site/tex/mstmacros.tex" || fail "publish did not copy the installed TeX macros"
grep -q "^HTML  *htm .* done$" "$work/out.txt" || fail "no HTML row in the table: $(cat "$work/out.txt")"

# The installed window: a one-shot run keeps its settings in the same folder.
# (Its failures come in message boxes; the window tests answer those.)
if [ -x "$prefix/bin/mstcnvt" ]; then
  as_nobody "$prefix/bin/mstcnvt" src.mst out/src.mst /M
  [ $? -eq 0 ] || fail "the window's one-shot run failed: $(cat "$work/err.txt")"
  tr -d '\r' <"$work/home/config/mstcnvt/mstcnvt.INI" 2>/dev/null | grep -qxF 'Format=3' ||
    fail "the window saved no settings in the configuration folder"
fi

# Root too keeps the settings of an installed program in its configuration folder.
mkdir "$work/rootconfig"
(cd "$work/home/edition" && env -u MSTCNVT_SETTINGS XDG_CONFIG_HOME="$work/rootconfig" \
  "$prefix/bin/mstcnvt-cli" src.mst out/root.mst /M >"$work/out.txt" 2>"$work/err.txt") ||
  fail "the conversion as root failed: $(cat "$work/err.txt")"
[ -f "$work/rootconfig/mstcnvt/mstcnvt-cli.INI" ] || fail "root's settings are not in its configuration folder"
ls "$prefix/bin" | grep -q INI && fail "root's run wrote a settings file beside the installed program"

[ $status -eq 0 ] && echo "installed programs keep their settings in the configuration folder"
exit $status
