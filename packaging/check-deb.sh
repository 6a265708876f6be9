#!/bin/sh
# Lists a built package and checks that it holds both programs, the desktop
# entry, its icon and the command-line program's man page.
#   packaging/check-deb.sh build/release/tarvek5_5.0.0.1_amd64.deb
set -eu
deb=$1
contents=$(dpkg-deb --contents "$deb")
echo "$contents"
missing=0
for path in ./usr/bin/tarvek5 ./usr/bin/tarvek5-cli \
            ./usr/share/applications/tarvek5.desktop \
            ./usr/share/icons/hicolor/scalable/apps/tarvek5.svg \
            ./usr/share/man/man1/tarvek5-cli.1.gz; do
  if ! echo "$contents" | awk '{print $6}' | grep -qx "$path"; then
    echo "missing from $deb: $path" >&2
    missing=1
  fi
done
dpkg-deb --field "$deb" Depends
exit $missing
