#!/usr/bin/env bash
# Packs what a Windows user downloads: build/Halcyra-<version>-windows-x64.zip with the VST 3 bundle, the
# standalone app, the embedded typeface's licence and a short read-me on installing them. Takes the
# Windows build of scripts/test-windows.sh (building it first when it is missing).
#   scripts/package-windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."

build_root=${HALCYRA_BUILD_ROOT:-build}
artefacts="$build_root/windows/halcyra/Halcyra_artefacts/Release"
[ -f "$artefacts/Standalone/Halcyra.exe" ] || scripts/test-windows.sh build

version=$(sed -n 's/^project(Halcyra VERSION \([0-9]*\.[0-9]*\).*/\1/p' CMakeLists.txt)
name="Halcyra-$version-windows-x64"
staging="$build_root/package/$name"
rm -rf "$staging" "$build_root/$name.zip"
mkdir -p "$staging"
cp -r "$artefacts/VST3/Halcyra.vst3" "$artefacts/Standalone/Halcyra.exe" "$staging/"
# Symbols and the static C++ library's debug information are a third of each file; users need neither
# (the module's exports are a table of their own and stay).
llvm-strip-19 --strip-all "$staging/Halcyra.exe" "$staging/Halcyra.vst3/Contents/x86_64-win/Halcyra.vst3"
# The editor embeds League Spartan, whose licence travels with it.
cp /usr/share/doc/fonts-league-spartan/copyright "$staging/LeagueSpartan-licence.txt"
sed 's/$/\r/' > "$staging/README.txt" <<TEXT
Halcyra $version for 64-bit Windows (Windows 10 or later), by Velmorastrand

Halcyra.vst3  the VST 3 plug-in. Copy the whole Halcyra.vst3 folder into
              C:\\Program Files\\Common Files\\VST3
              (administrator rights needed), then rescan plug-ins in the host
              and insert "Halcyra" on a stereo or mono track.
Halcyra.exe   the standalone app. Runs from any folder; Options, Audio/MIDI
              Settings chooses the audio device. Its settings are kept in
              %APPDATA%\\Halcyra\\Halcyra.settings.

Both are self-contained: no runtime library needs installing.
TEXT
(cd "$build_root/package" && zip -qr -X "../$name.zip" "$name")
echo "$build_root/$name.zip"
