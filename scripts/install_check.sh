#!/usr/bin/env bash
# Checks the install tree and the Debian package made from an existing release build:
#   - cmake --install into a temporary prefix, the prefix copied elsewhere and the original removed,
#     then the copied vortelan-cli solves an installed sample from a neutral folder with a clean
#     environment, finds its data beside itself (and where VORTELAN_DATA_DIR points), and draws a
#     pump plot through the drawing companion installed beside it;
#   - no path of the source or build tree is left in the installed binaries;
#   - desktop-file-validate and appstreamcli validate on the installed files;
#   - cpack -G DEB, and the package's contents list holds the tree and declares its dependencies.
# Usage: scripts/install_check.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
src=$(pwd -P)
build=$(cd "${1:-build/release}" && pwd -P)
work=$(mktemp -d /tmp/vortelan-install-check.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "install check: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/prefix" --strip >/dev/null
cp -a "$work/prefix" "$work/moved"
rm -rf "$work/prefix"
p="$work/moved"

for f in bin/vortelan-cli share/vortelan/Units.XML share/vortelan/VTDefs.XML share/vortelan/help/index.html \
         "share/vortelan/Projects/Sample 1 - Open system.pzn" share/applications/org.vortelan.Vortelan.desktop \
         share/mime/packages/org.vortelan.Vortelan.xml share/metainfo/org.vortelan.Vortelan.metainfo.xml \
         share/icons/hicolor/scalable/apps/org.vortelan.Vortelan.svg \
         share/icons/hicolor/scalable/mimetypes/application-x-vortelan-project.svg; do
  [ -e "$p/$f" ] || fail "missing from the install tree: $f"
done
if [ -e "$build/vortelan" ]; then [ -x "$p/bin/vortelan" ] || fail "bin/vortelan not installed"; fi
if [ -e "$build/vortelan-cli-draw" ]; then [ -x "$p/bin/vortelan-cli-draw" ] || fail "bin/vortelan-cli-draw not installed"; fi

for b in "$p"/bin/*; do
  if grep -a -q -F -e "$src" -e "$build" "$b"; then fail "$(basename "$b") holds a path of the build machine"; fi
done

cli="$p/bin/vortelan-cli"
sample="$p/share/vortelan/Projects/Sample 1 - Open system.pzn"
out=$(cd / && env -i PATH=/usr/bin:/bin "$cli" solve "$sample") || fail "installed vortelan-cli solve failed"
grep -q "System is solved!" <<<"$out" || fail "installed vortelan-cli did not solve the sample"
# A drawing command goes through the companion installed beside the CLI.
if [ -x "$p/bin/vortelan-cli-draw" ]; then
  (cd / && env -i PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen "$cli" plot "$sample" PU1 --solve --svg "$work/pu1.svg" >/dev/null 2>&1) &&
    grep -q "<svg" "$work/pu1.svg" || fail "installed vortelan-cli plot did not draw the sample's pump"
fi
# make-samples --check reads the installed tables and descriptions found beside the executable.
(cd / && env -i PATH=/usr/bin:/bin "$cli" make-samples --check >/dev/null) || fail "installed samples differ"
# The override is obeyed: an empty folder has no sample descriptions.
mkdir "$work/empty"
if (cd / && env -i VORTELAN_DATA_DIR="$work/empty" "$cli" make-samples --check >/dev/null 2>&1); then
  fail "VORTELAN_DATA_DIR was not used"
fi
version=$(sed -n 's/^#define VORTELAN_VERSION "\(.*\)"/\1/p' "$build/generated/vortelan_version.h")
[ -n "$version" ] || fail "no version in $build/generated/vortelan_version.h"
[ "$("$cli" --version)" = "vortelan-cli ${version}" ] ||
  fail "vortelan-cli --version does not match the project version"

if [ -x "$p/bin/vortelan" ]; then
  [ "$(env -u DISPLAY "$p/bin/vortelan" --version)" = "vortelan ${version}" ] ||
    fail "vortelan --version does not match the project version"
fi

desktop-file-validate "$p/share/applications/org.vortelan.Vortelan.desktop"
appstreamcli validate --no-net --pedantic "$p/share/metainfo/org.vortelan.Vortelan.metainfo.xml" >/dev/null ||
  appstreamcli validate --no-net "$p/share/metainfo/org.vortelan.Vortelan.metainfo.xml"
mkdir -p "$work/mime/packages" && cp "$p/share/mime/packages/org.vortelan.Vortelan.xml" "$work/mime/packages/"
update-mime-database "$work/mime" >/dev/null 2>&1 || fail "the MIME package is refused by update-mime-database"

(cd "$build" && cpack -G DEB -B "$work/deb" >/dev/null) || fail "cpack -G DEB failed"
deb=$(ls "$work"/deb/vortelan_*.deb)
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/vortelan-cli ./usr/share/vortelan/Units.XML ./usr/share/vortelan/Valfit.XML \
         ./usr/share/applications/org.vortelan.Vortelan.desktop ./usr/share/mime/packages/org.vortelan.Vortelan.xml \
         ./usr/share/metainfo/org.vortelan.Vortelan.metainfo.xml \
         ./usr/share/icons/hicolor/scalable/apps/org.vortelan.Vortelan.svg; do
  grep -q -F " $f" <<<"$contents" || fail "the package lacks $f"
done
grep -q "^ Depends: .*libc6" <(dpkg-deb -I "$deb") || fail "the package declares no dependencies"
echo "install check: install tree, relocated CLI, desktop files and $(basename "$deb") are in order"
