#!/bin/sh
# "cpack -G DEB" makes a package whose contents hold both programs, the desktop
# entry, the icons, the manual pages and the kits, and whose dependencies were
# found by dpkg-shlibdeps.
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
expected="./usr/bin/mstcnvt-cli ./usr/share/man/man1/mstcnvt-cli.1
./usr/share/mstcnvt/site/zrv.css ./usr/share/mstcnvt/site/zrv.js
./usr/share/mstcnvt/site/index.htm ./usr/share/mstcnvt/site/glossary.htm
./usr/share/mstcnvt/tex/mstmacros.tex ./usr/share/mstcnvt/tex/bible.tex"
if [ -x "$build/mstcnvt" ]; then
  expected="$expected ./usr/bin/mstcnvt ./usr/share/man/man1/mstcnvt.1
./usr/share/applications/mstcnvt.desktop ./usr/share/icons/hicolor/scalable/apps/mstcnvt.svg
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
[ $status -eq 0 ] && echo "package $(basename "$deb"): Depends: $depends"
exit $status
