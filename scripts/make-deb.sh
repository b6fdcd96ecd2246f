#!/usr/bin/env bash
# Makes the Debian package halcyra_<version>_<arch>.deb from a Release build: the VST 3 bundle in
# /usr/lib/vst3, the LV2 bundle (with its presets) in /usr/lib/lv2, the app as /usr/bin/halcyra and the
# renderer as /usr/bin/halcyra-render with their man pages, a desktop file and an icon, the factory
# presets in the system VST 3 preset folder, and the copyright file. Dependencies come from dpkg-shlibdeps.
# Nothing is installed on this machine.
#
#   scripts/make-deb.sh [BUILD_DIR [OUT_DIR]]      (defaults build/release and BUILD_DIR)
#   HALCYRA_DEB_MAINTAINER="Name <address>"        the Maintainer field (default: the vendor)
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=$(realpath "${1:-build/release}")
out_dir=$(realpath "${2:-$build_dir}")
maintainer=${HALCYRA_DEB_MAINTAINER:-"Velmorastrand <packages@velmorastrand.invalid>"}
artefacts="$build_dir/Halcyra_artefacts/Release"

die() { echo "make-deb: $*" >&2; exit 2; }
for built in "$artefacts/VST3/Halcyra.vst3" "$artefacts/LV2/Halcyra.lv2/presets.ttl" \
             "$artefacts/Standalone/Halcyra" "$build_dir/tools/halcyra-render" "$build_dir/presets/VST3"; do
    [[ -e $built ]] || die "no $built; build the Release configuration first (cmake --build $build_dir)"
done

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=\([0-9]*\.[0-9]*\).*/\1/p' "$build_dir/CMakeCache.txt")
[[ -n $version ]] || die "no project version in $build_dir/CMakeCache.txt"
arch=$(dpkg --print-architecture)
package="$out_dir/halcyra_${version}_${arch}.deb"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root="$work/debian/halcyra"  # where dpkg-shlibdeps expects a package's files
doc="$root/usr/share/doc/halcyra"

install -d "$root/usr/lib/vst3" "$root/usr/lib/lv2" "$root/usr/bin" "$root/usr/share/man/man1" \
           "$root/usr/share/applications" "$root/usr/share/icons/hicolor/scalable/apps" \
           "$root/usr/share/vst3/presets/Velmorastrand/Halcyra" "$doc"
cp -r "$artefacts/VST3/Halcyra.vst3" "$root/usr/lib/vst3/"
cp -r "$artefacts/LV2/Halcyra.lv2" "$root/usr/lib/lv2/"
install -m 755 "$artefacts/Standalone/Halcyra" "$root/usr/bin/halcyra"
install -m 755 "$build_dir/tools/halcyra-render" "$root/usr/bin/halcyra-render"
install -m 644 "$build_dir"/presets/VST3/*.vstpreset "$root/usr/share/vst3/presets/Velmorastrand/Halcyra/"
install -m 644 packaging/halcyra.desktop "$root/usr/share/applications/"
install -m 644 packaging/halcyra.svg "$root/usr/share/icons/hicolor/scalable/apps/"
for page in halcyra.1 halcyra-render.1; do
    gzip -9n < "packaging/$page" > "$root/usr/share/man/man1/$page.gz"
done
install -m 644 packaging/copyright "$doc/copyright"

# A native package's changelog: this version, dated by the last commit where there is one.
date=$(git log -1 --format=%cD 2>/dev/null || date -R)
printf 'halcyra (%s) unstable; urgency=medium\n\n  * Release %s.\n\n -- %s  %s\n' \
    "$version" "$version" "$maintainer" "$date" | gzip -9n > "$doc/changelog.gz"

elves=("$root/usr/lib/vst3/Halcyra.vst3/Contents/"*/Halcyra.so "$root/usr/lib/lv2/Halcyra.lv2/libHalcyra.so"
       "$root/usr/bin/halcyra" "$root/usr/bin/halcyra-render")
strip --strip-unneeded --remove-section=.comment --remove-section=.note "${elves[@]}"
find "$root" -type d -exec chmod 755 {} +
find "$root" -type f -exec chmod 644 {} +
chmod 755 "$root/usr/bin/halcyra" "$root/usr/bin/halcyra-render"   # shared objects stay 644

# dpkg-shlibdeps reads the package's name from a debian/control (a minimal one in the scratch folder) and
# finds the package's root by its DEBIAN folder.
install -d "$root/DEBIAN"

printf 'Source: halcyra\n\nPackage: halcyra\nArchitecture: any\n' > "$work/debian/control"
depends=$(cd "$work" && dpkg-shlibdeps -O "${elves[@]}" | sed -n 's/^shlibs:Depends=//p')
[[ -n $depends ]] || die "dpkg-shlibdeps found no dependencies"

cat > "$root/DEBIAN/control" <<CONTROL
Package: halcyra
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Depends: $depends
Section: sound
Priority: optional
Description: stereo algorithmic reverb (VST 3, LV2 and standalone)
 Halcyra is a stereo algorithmic reverb: a smoothed pre-delay and two chains
 of modulated all-passes diffuse the input into a tank of two cross-coupled
 halves with damping, a bass crossover and saturation, with filters, levels,
 a dry/wet mix and an optional converter emulation around it.
 .
 This package holds the VST 3 plug-in, the LV2 plug-in, a standalone app,
 the offline renderer halcyra-render and seventeen factory presets for both
 plug-in formats.
CONTROL
(cd "$root" && find usr -type f -exec md5sum {} + | sort -k 2) > "$root/DEBIAN/md5sums"
chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

mkdir -p "$out_dir"
dpkg-deb --root-owner-group -Zxz --build "$root" "$package" >/dev/null
echo "$package"
