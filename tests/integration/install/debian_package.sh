#!/bin/sh
# "cpack -G DEB" makes a package whose contents hold both programs, the desktop
# entry with its file type, the icons, the compressed manual pages, the
# copyright file and the kits, whose dependencies were found by dpkg-shlibdeps,
# and in which lintian finds no error.
# Usage: debian_package.sh BUILDDIR
set -u
build=$1
command -v dpkg-shlibdeps >/dev/null || { echo "skipped: dpkg-shlibdeps not found (Debian package dpkg-dev)"; exit 77; }
command -v file >/dev/null || { echo "skipped: file not found (Debian package file)"; exit 77; }
command -v cpack >/dev/null || { echo "cpack not found"; exit 1; }
rm -f "$build"/mstcnvt_*.deb
if ! (cd "$build" && cpack -G DEB >cpack.out 2>&1); then
  echo "FAIL: cpack failed"; cat "$build/cpack.out"; exit 1
fi
deb=$(ls "$build"/mstcnvt_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { echo "FAIL: no package in $build"; exit 1; }
status=0
contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
expected="./usr/bin/mstcnvt-cli ./usr/share/man/man1/mstcnvt-cli.1.gz ./usr/share/doc/mstcnvt/copyright
./usr/share/mstcnvt/site/zrv.css ./usr/share/mstcnvt/site/zrv.js
./usr/share/mstcnvt/site/index.htm ./usr/share/mstcnvt/site/glossary.htm
./usr/share/mstcnvt/tex/mstmacros.tex ./usr/share/mstcnvt/tex/bible.tex"
if [ -x "$build/mstcnvt" ]; then
  expected="$expected ./usr/bin/mstcnvt ./usr/share/man/man1/mstcnvt.1.gz
./usr/share/applications/mstcnvt.desktop ./usr/share/mime/packages/mstcnvt.xml
./usr/share/icons/hicolor/scalable/apps/mstcnvt.svg
./usr/share/icons/hicolor/256x256/apps/mstcnvt.png"
fi
for file in $expected; do
  echo "$contents" | grep -qx -- "$file" || { echo "FAIL: $file is not in the package"; status=1; }
done
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6; do
  echo "$depends" | grep -q "$library (>=" || { echo "FAIL: Depends lacks $library: $depends"; status=1; }
done
if [ -x "$build/mstcnvt" ]; then
  echo "$depends" | grep -q "libqt6widgets6 (>=" || { echo "FAIL: Depends lacks libqt6widgets6: $depends"; status=1; }
fi
for field in Maintainer Description Version; do
  [ -n "$(dpkg-deb -f "$deb" $field)" ] || { echo "FAIL: no $field"; status=1; }
done
version=$("$build/mstcnvt-cli" --version | sed 's/^mstcnvt-cli //')
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || { echo "FAIL: Version is not the program's $version"; status=1; }
# The manual pages as Debian compresses them: gzip -9 without a name or a time.
unpacked=$(mktemp -d "${TMPDIR:-/tmp}/mstcnvt-deb-XXXXXX")
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
for page in "$unpacked"/usr/share/man/man1/*.gz; do
  source=$(dirname "$0")/../../../docs/man/$(basename "$page" .gz)
  gzip -9n -c "$source" | cmp -s - "$page" || { echo "FAIL: $(basename "$page") is not $source compressed with gzip -9n"; status=1; }
done
# The desktop entry opens the files of the type that the package defines.
type=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$unpacked/usr/share/mime/packages/mstcnvt.xml" 2>/dev/null)
if [ -x "$build/mstcnvt" ]; then
  grep -qx "Exec=mstcnvt %f" "$unpacked/usr/share/applications/mstcnvt.desktop" || { echo "FAIL: the desktop entry passes no file"; status=1; }
  grep -qx "MimeType=$type;" "$unpacked/usr/share/applications/mstcnvt.desktop" || { echo "FAIL: the desktop entry does not name the type \"$type\""; status=1; }
fi
if command -v lintian >/dev/null; then
  lintian --no-tag-display-limit "$deb" >"$build/lintian.out" 2>&1
  if grep '^E:' "$build/lintian.out"; then echo "FAIL: lintian found errors"; status=1; fi
  grep '^W:' "$build/lintian.out"
else
  echo "lintian not found (Debian package lintian): the package was not linted"
  [ $status -eq 0 ] && exit 77
fi
[ $status -eq 0 ] && echo "package $(basename "$deb"): Depends: $depends"
exit $status
