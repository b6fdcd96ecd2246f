#!/usr/bin/env bash
# The Debian package, made from this build and unpacked into a scratch root rather than installed: it
# holds files only under the folders a package of plug-ins and programs may use, names its dependencies,
# and what it unpacks works from there: lilv finds the LV2 plug-in and its presets, the VST 3 bundle and
# its presets load through JUCE's hosting, the renderer runs.
#   DebianPackage.sh MAKE_DEB BUILD_DIR HOST_TESTS LV2_TESTS LV2_URI
set -euo pipefail
make_deb=$1 build_dir=$2 host_tests=$3 lv2_tests=$4 uri=$5

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "DebianPackage: $*" >&2; exit 1; }

package=$("$make_deb" "$build_dir" "$scratch")
[[ $(basename "$package") =~ ^halcyra_[0-9]+\.[0-9]+_[a-z0-9]+\.deb$ ]] || fail "unexpected name $package"

allowed='^\./(usr/(bin|lib/vst3|lib/lv2|share/applications|share/icons/hicolor|share/man/man1|share/vst3/presets|share/doc/halcyra)(/.*)?|usr/|usr/lib/|usr/share/|usr/share/doc/|usr/share/icons/|usr/share/man/|usr/share/vst3/)?$'
outside=$(dpkg-deb -c "$package" | sed 's/^.* \.\//.\//; s/ -> .*//' | grep -Ev "$allowed" || true)
[[ -z $outside ]] || fail "files outside the package's folders: $outside"

depends=$(dpkg-deb -f "$package" Depends)
[[ $depends == *libc6* && $depends == *libstdc++6* ]] || fail "Depends lacks the libraries the binaries link: $depends"

root="$scratch/root"
dpkg-deb -x "$package" "$root"
for file in usr/bin/halcyra usr/bin/halcyra-render usr/lib/lv2/Halcyra.lv2/presets.ttl \
            usr/lib/vst3/Halcyra.vst3/Contents/x86_64-linux/Halcyra.so usr/share/applications/halcyra.desktop \
            usr/share/icons/hicolor/scalable/apps/halcyra.svg usr/share/man/man1/halcyra-render.1.gz \
            usr/share/doc/halcyra/copyright; do
    [[ -e $root/$file ]] || fail "no $file in the package"
done
presets="$root/usr/share/vst3/presets/Velmorastrand/Halcyra"
[[ $(ls "$presets" | wc -l) == $(ls "$build_dir/presets/VST3" | wc -l) ]] || fail "presets missing from $presets"

LV2_PATH="$root/usr/lib/lv2" lv2info "$uri" | grep -q "Cathedral" || fail "lv2info does not list the unpacked presets"
HALCYRA_TEST_LV2_FOLDER="$root/usr/lib/lv2" "$lv2_tests" --gtest_brief=1 --gtest_filter='Lv2Presets.*'
HALCYRA_TEST_BUNDLE="$root/usr/lib/vst3/Halcyra.vst3" HALCYRA_TEST_VST3_PRESETS="$presets" \
    "$host_tests" --gtest_brief=1 --gtest_filter='BundleHosting.ScanLists*:BundleHosting.PlaysBitForBit*:Vst3PresetFiles.*'

analysis=$("$root/usr/bin/halcyra-render" --impulse --analyse --preset Chamber --set mix=100 -q)
[[ $analysis == *T30* ]] || fail "the unpacked renderer did not analyse: $analysis"
echo "DebianPackage: $(basename "$package") unpacks and runs"
