#!/usr/bin/env bash
# The Windows module's speed under Wine against the Linux bundle's, in one run: both hosted by the probe
# built for their platform (JUCE's VST 3 hosting, 48 kHz, blocks of 512, default settings), in alternating
# runs pinned to one CPU. Prints each side's median ns per stereo sample and their ratio (Linux time over
# Windows time: 1 is as fast, above 1 faster under Wine). Needs scripts/test-windows.sh build and a Release
# build in build/release.
#   scripts/speed-windows.sh [--cpu=N] [--runs=N]
set -euo pipefail
cd "$(dirname "$0")/.."

cpu=2 runs=5
for arg in "$@"; do
    case "$arg" in
        --cpu=*) cpu=${arg#--cpu=} ;;
        --runs=*) runs=${arg#--runs=} ;;
        *) echo "usage: scripts/speed-windows.sh [--cpu=N] [--runs=N]" >&2; exit 2 ;;
    esac
done

build_root=${HALCYRA_BUILD_ROOT:-build}
windows_dir=$(cd "$build_root/windows" && pwd)
linux_dir="$build_root/release"
export PATH="$PATH:/usr/lib/wine" WINEPREFIX="$windows_dir/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
bundle=Halcyra_artefacts/Release/VST3/Halcyra.vst3

linux=() windows=()
for _ in $(seq 1 "$runs"); do
    linux+=("$(taskset -c "$cpu" "$linux_dir/tests/windows/halcyra_bundle_probe" speed "$linux_dir/$bundle" 20)")
    windows+=("$(taskset -c "$cpu" wine64 "$windows_dir/halcyra/tests/windows/halcyra_bundle_probe.exe" speed \
        "$windows_dir/halcyra/$bundle" 20)")
done
wineserver -k 2>/dev/null || true

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
linux_median=$(median "${linux[@]}") windows_median=$(median "${windows[@]}")
echo "Linux bundle:          ${linux[*]} ns per stereo sample, median $linux_median"
echo "Windows module (Wine): ${windows[*]} ns per stereo sample, median $windows_median"
awk -v l="$linux_median" -v w="$windows_median" 'BEGIN { printf "speed under Wine relative to Linux: %.2f\n", l / w }'
