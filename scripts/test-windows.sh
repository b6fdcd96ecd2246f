#!/usr/bin/env bash
# The Windows stage: cross-builds Halcyra for 64-bit Windows (the VST 3 module, the app, the suites of the
# JUCE-free core and of the plug-in shell, Steinberg's validator and the probe host of tests/windows) with
# clang and MinGW-w64, and runs it all under wine64 with a Wine prefix inside the build folder, so the
# user's ~/.wine is left alone.
#
#   scripts/test-windows.sh build     configure and build into build/windows
#   scripts/test-windows.sh test      run the suites and checks on what `build` made
#   scripts/test-windows.sh           both
#
# HALCYRA_JOBS sets the parallelism (default 2), HALCYRA_BUILD_ROOT the build root (default build). The
# checks that compare with Linux use the Release build in build/release, which they build when missing.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${HALCYRA_JOBS:-2}
build_root=${HALCYRA_BUILD_ROOT:-build}
[ -n "${HALCYRA_WINDOWS_ROOT:-}" ] || eval "$(scripts/setup.sh --print-env)"
mkdir -p "$build_root/windows"
build_dir=$(cd "$build_root/windows" && pwd)
toolchain="$PWD/cmake/windows-x64.cmake"
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}

# Debian's wine64 package keeps its loader and server out of PATH.
export PATH="$PATH:/usr/lib/wine"
export WINEPREFIX="$build_dir/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
for tool in clang++-19 ld.lld-19 wine64 wineserver Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "test-windows: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done

# GoogleTest, built by the same toolchain from Debian's sources, once per build folder.
build_googletest() {
    local prefix="$build_dir/googletest"
    [ -f "$prefix/.halcyra-ready" ] && return 0
    rm -rf "$build_dir/googletest-build" "$prefix"
    cmake -S /usr/src/googletest -B "$build_dir/googletest-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_MESSAGE=NEVER \
        -DBUILD_GMOCK=OFF -DCMAKE_MESSAGE_LOG_LEVEL=WARNING
    cmake --build "$build_dir/googletest-build" -j "$jobs" --target install
    touch "$prefix/.halcyra-ready"
}

# Steinberg's validator for Windows, from the SDK copy with its cross-build patches.
build_validator() {
    local ccache; ccache=$(command -v ccache || true)
    [ -n "$HALCYRA_VST3SDK_MINGW_DIR" ] || { echo "test-windows: no VST 3 SDK, the validator is left out"; return 0; }
    # The platform is named on the command line too: the SDK detects it before reading the toolchain.
    cmake -S "$HALCYRA_VST3SDK_MINGW_DIR" -B "$build_dir/vst3sdk" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_MESSAGE_LOG_LEVEL=WARNING \
        -DSMTG_ENABLE_VSTGUI_SUPPORT=OFF -DSMTG_ENABLE_VST3_PLUGIN_EXAMPLES=OFF \
        -DSMTG_ENABLE_VST3_HOSTING_EXAMPLES=OFF -DSMTG_ADD_VST3_UTILITIES=OFF -DSMTG_RUN_VST_VALIDATOR=OFF \
        -DSMTG_CREATE_PLUGIN_LINK=OFF ${ccache:+-DCMAKE_C_COMPILER_LAUNCHER="$ccache" -DCMAKE_CXX_COMPILER_LAUNCHER="$ccache"}
    cmake --build "$build_dir/vst3sdk" -j "$jobs" --target validator
}

build() {
    build_googletest
    # Fonts and header-only libraries are the build machine's files, outside the Windows search root.
    cmake -S . -B "$build_dir/halcyra" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DHALCYRA_JUCE_DIR="$HALCYRA_JUCE_MINGW_DIR" -DHALCYRA_BUILD_BENCHMARKS=OFF \
        -DGTest_DIR="$build_dir/googletest/lib/cmake/GTest" \
        -DCONCURRENTQUEUE_INCLUDE_DIR=/usr/include/concurrentqueue \
        -DHALCYRA_FONT_FILE=/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Medium.otf \
        -DCMAKE_MESSAGE_LOG_LEVEL=WARNING
    # The first Wine start sets up the prefix (some seconds); do it before anything runs Wine in parallel.
    wine64 cmd /c exit >/dev/null 2>&1 || true
    cmake --build "$build_dir/halcyra" -j "$jobs" --target halcyra_windows_all
    build_validator
}

status=0 passed=0 failed=0
check() {
    local name=$1; shift
    echo "-- $name"
    if "$@"; then
        passed=$((passed + 1))
    else
        echo "-- FAILED: $name"; status=1; failed=$((failed + 1))
    fi
}

# Every Wine process of the checks shares one virtual display: Wine's desktop process, started by the first
# of them, keeps the display it found for all that follow. Xvfb picks a free display number itself, which
# two commands starting at once cannot both take (as xvfb-run -a can).
start_display() {
    local number="$build_dir/display-number"
    rm -f "$number"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number" 2>"$build_dir/xvfb.log" &
    display_pid=$!
    trap 'kill "$display_pid" 2>/dev/null || true' EXIT
    local _
    for _ in $(seq 1 100); do
        [ -s "$number" ] && break
        sleep 0.1
    done
    [ -s "$number" ] || { echo "test-windows: Xvfb did not start" >&2; cat "$build_dir/xvfb.log" >&2; exit 1; }
    export DISPLAY=":$(head -n1 "$number")"
}

run_tests() {
    start_display
    # One Wine server for all of them, kept up in between: a process starting while the previous one's
    # server shuts down can fail to start at all. The build's last Wine process (JUCE's manifest helper)
    # leaves its server up for a few seconds, which refuses a second one: wait for it first.
    wineserver -w
    wineserver -p
    local out="$build_dir/halcyra"
    # One Wine process per suite: starting Wine once per test (as ctest would) takes four times as long.
    local suite
    for suite in reverb/halcyra_reverb_tests engine/halcyra_engine_tests patcher/halcyra_patcher_tests \
                 plugin/halcyra_plugin_tests; do
        check "${suite##*/}" bash -c "cd '$out/tests/${suite%%/*}' && wine64 '${suite##*/}.exe' --gtest_brief=1"
    done
    local bundle="$out/Halcyra_artefacts/Release/VST3/Halcyra.vst3"
    if [ -n "$HALCYRA_VST3SDK_MINGW_DIR" ]; then
        check "validator" validate default "$bundle"
        check "validator -e" validate extensive -e "$bundle"
    fi
    check "module file: exports, imports, version resource" check_module_file "$bundle/Contents/x86_64-win/Halcyra.vst3"
    check "the download's module (stripped) validates" validate_download
    check "app" bash tests/windows/WindowsApp.sh "$out/Halcyra_artefacts/Release/Standalone/Halcyra.exe"
    compare_with_linux "$bundle"
    wineserver -k 2>/dev/null || true
    echo "Windows checks: $passed passed, $failed failed"
}

# The module exports the three VST 3 entry points only, imports Windows' own DLLs only (those a Wine prefix
# has in system32: no MinGW runtime), and carries its version resource: file version 1.2.0.0 in the fixed
# part (product version left 0.0.0.0), and the strings.
check_module_file() {
    local module=$1 dll exports
    exports=$(llvm-readobj-19 --coff-exports "$module" | sed -n 's/^ *Name: //p' | sort | tr '\n' ' ')
    [ "$exports" = "ExitDll GetPluginFactory InitDll " ] || { echo "exports: $exports"; return 1; }
    for dll in $(llvm-readobj-19 --coff-imports "$module" | sed -n 's/^ *Name: \(.*\.dll\)$/\1/Ip'); do
        [ -n "$(find "$WINEPREFIX/drive_c/windows/system32" -maxdepth 1 -iname "$dll" -print -quit)" ] \
            || { echo "imports $dll, which is not part of Windows"; return 1; }
    done
    local fixed offset
    offset=$(LC_ALL=C grep -obUaP '\xbd\x04\xef\xfe' "$module" | head -n1 | cut -d: -f1)
    [ -n "$offset" ] || { echo "no version resource"; return 1; }
    # File version as (minor, major, fourth, third) 16-bit words, then the product version the same way.
    fixed=$(od -An -tu2 -j $((offset + 8)) -N16 "$module" | tr -s ' ')
    [ "$fixed" = " 2 1 0 0 0 0 0 0" ] || { echo "fixed version words:$fixed"; return 1; }
    local strings
    strings=$(strings -el -n 3 "$module" | tr '\n' '|')
    local pair
    for pair in "CompanyName|Velmorastrand" "FileDescription|Halcyra" "FileVersion|1.2" "ProductName|Halcyra" \
                "ProductVersion|1.2"; do
        [[ "$strings" == *"|$pair|"* ]] || { echo "version string ${pair%%|*} is not ${pair#*|}"; return 1; }
    done
}

# What the two builds must agree on, each loaded by the probe built for its own platform: renders of the
# same input, and states saved by one restored by the other to the same parameter values.
compare_with_linux() {
    local linux_dir="$build_root/release"
    [ -f "$linux_dir/build.ninja" ] || cmake -S . -B "$linux_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DHALCYRA_JUCE_DIR="$HALCYRA_JUCE_DIR" -DHALCYRA_VST3SDK_DIR="$HALCYRA_VST3SDK_DIR" -DCMAKE_MESSAGE_LOG_LEVEL=WARNING
    cmake --build "$linux_dir" -j "$jobs" --target halcyra_bundle_probe Halcyra_VST3 >/dev/null
    local scratch="$build_dir/compare" settings block
    rm -rf "$scratch"; mkdir -p "$scratch"
    windows_probe() { wine64 "$build_dir/halcyra/tests/windows/halcyra_bundle_probe.exe" "$1" "$windows_bundle" "${@:2}"; }
    linux_probe() { "$linux_dir/tests/windows/halcyra_bundle_probe" "$1" "$linux_bundle" "${@:2}"; }
    linux_probe_tool() { "$linux_dir/tests/windows/halcyra_bundle_probe" "$@"; }
    windows_bundle=$1 linux_bundle="$linux_dir/Halcyra_artefacts/Release/VST3/Halcyra.vst3"

    local changed=(mix=0.8 size=0.7 "pre delay=0.1" damping=0.4 "early shape=0.3" "bass mult=0.6" lowcut=0)
    for settings in defaults changed; do
        for block in 512 100 1; do
            local name="$settings-$block" args=()
            [ "$settings" = changed ] && args=("${changed[@]}")
            check "render, $settings, blocks of $block" same_render "$scratch/$name" 0 "$block" ${args[@]+"${args[@]}"}
        done
    done
    # At other rates, the filter coefficients take other arguments of the C runtime's sin, cos, tan, exp and
    # pow, which Windows' and glibc's may round a unit apart; at 44.1 kHz a few output samples then differ
    # in their last place.
    local rate
    for rate in 44100 96000; do
        check "render, changed, $rate Hz" same_render "$scratch/changed-$rate" 1 512 --rate="$rate" "${changed[@]}"
    done
    check "Linux state restored on Windows" same_restore linux_probe windows_probe "$scratch/linux" "${changed[@]}"
    check "Windows state restored on Linux" same_restore windows_probe linux_probe "$scratch/windows" "${changed[@]}"
    # JUCE's helper writes the manifest under Wine from the module itself.
    check "moduleinfo.json as on Linux but for line ends" diff <(tr -d '\r' < "$windows_bundle/Contents/Resources/moduleinfo.json") \
        "$linux_bundle/Contents/Resources/moduleinfo.json"
    # The editor as the screen shows it under Wine, against the Linux editor's picture at the same size.
    check "editor opens, draws and closes" windows_probe editor "$scratch/editor.png"
    check "editor looks as on Linux" linux_probe_tool compare-images docs/editor.png "$scratch/editor.png"
}

# same_render STEM MAX_ULPS BLOCK ARGS...: the two sides' renders differ by at most MAX_ULPS units in the
# last place at any sample (0: bit for bit).
same_render() {
    local stem=$1 ulps=$2; shift 2
    linux_probe render "$stem.linux.f32" "$@" >/dev/null && windows_probe render "$stem.windows.f32" "$@" || return 1
    linux_probe_tool compare-renders "$stem.linux.f32" "$stem.windows.f32" "$ulps"
}

# same_restore SAVER LOADER STEM SETTINGS...: the loader restores the saver's state to the values the saver
# itself restores it to, and those carry the settings (mix=0.8 among them), not the defaults.
same_restore() {
    local saver=$1 loader=$2 stem=$3; shift 3
    $saver save-state "$stem.state" "$@" && $saver load-state "$stem.state" "$stem.saver.txt" \
        && $loader load-state "$stem.state" "$stem.loader.txt" || return 1
    grep -q '^mix 0\.8' "$stem.saver.txt" || { echo "the restored state lost its settings"; return 1; }
    diff "$stem.saver.txt" "$stem.loader.txt"
}

# What a user downloads: the zip is packed and its own module, stripped, passes the validator.
validate_download() {
    local zip unpacked="$build_dir/download"
    zip=$(HALCYRA_BUILD_ROOT="$build_root" scripts/package-windows.sh) || return 1
    rm -rf "$unpacked"; mkdir -p "$unpacked"
    unzip -q "$zip" -d "$unpacked" || return 1
    validate download "$(echo "$unpacked"/*/Halcyra.vst3)"
}

# The validator returns non-zero on a failed test; its summary line says so too.
validate() {
    local log="$build_dir/validator-$1.log"; shift
    wine64 "$build_dir/vst3sdk/bin/validator.exe" "$@" > "$log" 2>&1 || { tail -n 30 "$log"; return 1; }
    grep -E 'Result: [0-9]+ tests passed, 0 tests failed' "$log"
}

case "${1:-all}" in
    build) build ;;
    test) run_tests ;;
    all) build; run_tests ;;
    *) echo "usage: scripts/test-windows.sh [build|test]" >&2; exit 2 ;;
esac
exit $status
