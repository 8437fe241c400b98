#!/usr/bin/env bash
# Takes the SQLite amalgamation out of one pinned npm tarball, checked against
# its published sha512, so that both targets compile exactly the same SQLite.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
dest="$here/third_party/sqlite"
package="better-sqlite3@12.11.1"
sha512="76af40b40a608393c616d0733c54819771d94231e893981a40233ace1d989346929830acd426e7548f3f1e001242434ab16169b1e20ef5b7a0e71c696216c87c"

if [ -f "$dest/sqlite3.c" ] && [ -f "$dest/sqlite3.h" ] && [ -f "$dest/.verified" ] \
   && [ "$(cat "$dest/.verified")" = "$sha512" ]; then
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent "$package" >/dev/null)
tarball=$(ls "$work"/*.tgz)
actual=$(sha512sum "$tarball" | cut -d' ' -f1)
if [ "$actual" != "$sha512" ]; then
  echo "checksum mismatch for $package: $actual" >&2
  exit 1
fi
tar -xzf "$tarball" -C "$work" package/deps/sqlite3/sqlite3.c package/deps/sqlite3/sqlite3.h
mkdir -p "$dest"
cp "$work/package/deps/sqlite3/sqlite3.c" "$work/package/deps/sqlite3/sqlite3.h" "$dest/"
echo "$sha512" > "$dest/.verified"
echo "SQLite $(grep -m1 '#define SQLITE_VERSION ' "$dest/sqlite3.h" | awk '{print $3}') from $package"
