#!/bin/sh
# Lists the two built packages and checks what each must hold, that the
# command-line package needs no Qt GUI library, and that lintian finds no
# error in either.
#   packaging/check-deb.sh build/release/tarvek5_5.0.0.1_amd64.deb \
#                          build/release/tarvek5-cli_5.0.0.1_amd64.deb
set -eu
if [ $# -ne 2 ]; then
  echo "usage: $0 tarvek5_*.deb tarvek5-cli_*.deb" >&2
  exit 2
fi
window=$1
cli=$2
failed=0

# has DEB PATH...: each PATH is in the package.
has() {
  deb=$1
  shift
  paths=$(dpkg-deb --contents "$deb" | awk '{print $6}')
  for path in "$@"; do
    if ! echo "$paths" | grep -qx "$path"; then
      echo "missing from $deb: $path" >&2
      failed=1
    fi
  done
}

# field DEB NAME PATTERN: the control field matches the extended regex.
field() {
  value=$(dpkg-deb --field "$1" "$2")
  echo "$(basename "$1") $2: $value"
  if ! echo "$value" | grep -Eq "$3"; then
    echo "$1: $2 does not match $3" >&2
    failed=1
  fi
}

for deb in "$window" "$cli"; do
  dpkg-deb --contents "$deb"
done

has "$window" ./usr/bin/tarvek5 ./usr/share/applications/tarvek5.desktop \
    ./usr/share/icons/hicolor/scalable/apps/tarvek5.svg ./usr/share/man/man1/tarvek5.1.gz \
    ./usr/share/doc/tarvek5/copyright ./usr/share/doc/tarvek5/changelog.gz
has "$cli" ./usr/bin/tarvek5-cli ./usr/share/man/man1/tarvek5-cli.1.gz \
    ./usr/share/doc/tarvek5-cli/copyright ./usr/share/doc/tarvek5-cli/changelog.gz

field "$window" Package '^tarvek5$'
field "$cli" Package '^tarvek5-cli$'
field "$window" Depends 'libqt6gui6'
field "$window" Recommends 'bluez'
field "$cli" Recommends 'bluez'
# The command-line program runs where no desktop is installed.
if dpkg-deb --field "$cli" Depends | grep -Eq 'libqt6(gui|widgets)'; then
  echo "$cli depends on the Qt GUI" >&2
  failed=1
fi
if dpkg-deb --contents "$cli" | awk '{print $6}' | grep -qx ./usr/bin/tarvek5; then
  echo "$cli holds the window program" >&2
  failed=1
fi

if ! command -v lintian >/dev/null 2>&1; then
  echo "lintian is not installed" >&2
  exit 1
fi
for deb in "$window" "$cli"; do
  echo "-- lintian $(basename "$deb")"
  if ! lintian --fail-on error --tag-display-limit 0 "$deb"; then
    echo "lintian found errors in $deb" >&2
    failed=1
  fi
done
exit $failed
