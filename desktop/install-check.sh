#!/usr/bin/env bash
# Installs a build into a temporary DESTDIR under the prefix /usr, then checks what a desktop needs:
# the files in their places, the desktop entry (desktop-file-validate), the AppStream metadata
# (appstreamcli, without the network), and both installed programs run from there.
# Usage: install-check.sh <build folder> <desktop id> <version>
set -euo pipefail
build=$1 id=$2 version=$3
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

DESTDIR=$dest cmake --install "$build" --prefix /usr >/dev/null
root=$dest/usr

sides=(16 24 32 48 64 128 256)
files=(
  bin/calvora bin/calvora-book
  share/applications/$id.desktop
  share/metainfo/$id.metainfo.xml
  share/icons/hicolor/scalable/apps/$id.svg
  share/man/man1/calvora.1.gz share/man/man1/calvora-book.1.gz
  share/calvora/examples/iba/ingredients.txt share/calvora/examples/iba/cocktails.txt
  share/calvora/examples/iba/README.md share/calvora/examples/iba/LICENSE-source
  share/calvora/ingredients.tsv share/calvora/pairings.tsv
)
for side in "${sides[@]}"; do
  files+=("share/icons/hicolor/${side}x${side}/apps/$id.png")
done
for file in "${files[@]}"; do
  [ -s "$root/$file" ] || fail "$file is not installed"
done
for side in "${sides[@]}"; do
  png=$root/share/icons/hicolor/${side}x${side}/apps/$id.png
  # The PNG header's width and height, big-endian at bytes 16 and 20.
  size=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3 * 256 + $4 "x" $7 * 256 + $8}')
  [ "$size" = "${side}x${side}" ] || fail "$png is $size"
done
gzip -t "$root/share/man/man1/calvora.1.gz" "$root/share/man/man1/calvora-book.1.gz"

desktop-file-validate "$root/share/applications/$id.desktop" || fail "desktop-file-validate"
grep -qx 'Exec=calvora --user-book' "$root/share/applications/$id.desktop" || fail "the entry does not run calvora --user-book"
appstreamcli validate --no-net "$root/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
# The metadata with the entry and the icon it names, as a software centre reads the installed tree.
appstreamcli validate-tree --no-net "$dest" || fail "appstreamcli validate-tree"

out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen "$root/bin/calvora" --version)
[ "$out" = "calvora $version" ] || fail "calvora --version printed: $out"
out=$("$root/bin/calvora-book" --help)
grep -q '^Utilisation' <<<"$out" || fail "calvora-book --help printed: $out"
grep -q 'export' <<<"$out" || fail "calvora-book --help lists no export"
# The installed command reads the installed sample.
out=$("$root/bin/calvora-book" export "$root/share/calvora/examples/iba" --format csv)
[ "${out%%$'\n'*}" = $'cocktail,ingredient,id,share,note,beaute,arome,fraicheur,douceur,longueur\r' ] ||
  fail "calvora-book export of the sample printed: ${out%%$'\n'*}"
[ "$(grep -c ',' <<<"$out")" -gt 167 ] || fail "calvora-book export of the sample is too short"
echo "installed and checked in $dest"
