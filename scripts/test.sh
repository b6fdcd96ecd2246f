#!/usr/bin/env bash
# Sets up the machine, builds Halcyra and runs every test: the Release suites (core, plug-in, editor under
# Xvfb, host-level tests and Steinberg's validator on the bundle), then the core cross-built for Windows
# under Wine, the sanitizer builds and the fuzzers.
#
#   scripts/test.sh            everything
#   HALCYRA_QUICK=1 scripts/test.sh   the Release suites only
#   HALCYRA_FUZZ_SECONDS=600 scripts/test.sh   fuzz each target for 10 minutes (default 60 s, 0 replays only)
#   HALCYRA_STRESS_SECONDS=300 scripts/test.sh  run each stress test for 5 minutes (default 20 s)
set -euo pipefail
cd "$(dirname "$0")/.."

eval "$(scripts/setup.sh --print-env)"
jobs=$HALCYRA_JOBS
build_root=${HALCYRA_BUILD_ROOT:-build}

configure_and_test() {
    local name=$1; shift
    local dir="$build_root/$name"
    echo "== $name: configure"
    cmake -S . -B "$dir" -G Ninja \
        -DHALCYRA_JUCE_DIR="$HALCYRA_JUCE_DIR" -DHALCYRA_VST3SDK_DIR="$HALCYRA_VST3SDK_DIR" "$@" >/dev/null
    echo "== $name: build"
    cmake --build "$dir" -j "$jobs"
    echo "== $name: test"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 900
}

SECONDS=0
configure_and_test release -DCMAKE_BUILD_TYPE=Release

if [ "${HALCYRA_QUICK:-0}" != 1 ]; then
    # The JUCE-free core and its suites, cross-built for Windows and run under Wine.
    HALCYRA_BUILD_ROOT="$build_root" HALCYRA_JOBS="$jobs" scripts/test-windows-core.sh

    # Leak checking stays on so that opening and closing editors is checked too.
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    configure_and_test asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALCYRA_SANITIZE=address -DHALCYRA_BUILD_BENCHMARKS=OFF

    export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
    configure_and_test tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALCYRA_SANITIZE=thread -DHALCYRA_BUILD_BENCHMARKS=OFF \
        -DHALCYRA_CORE_ONLY=ON

    # The stress suite under ThreadSanitizer: the plug-in code with JUCE, built for that suite alone (the
    # host-level tests report inside JUCE's VST 3 wrapper under TSan and stay out for now).
    tsan_shell_dir="$build_root/tsan-shell"
    echo "== tsan-shell: configure"
    cmake -S . -B "$tsan_shell_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALCYRA_SANITIZE=thread \
        -DHALCYRA_BUILD_BENCHMARKS=OFF -DHALCYRA_JUCE_DIR="$HALCYRA_JUCE_DIR" >/dev/null
    echo "== tsan-shell: build"
    cmake --build "$tsan_shell_dir" -j "$jobs" --target halcyra_stress_tests
    echo "== tsan-shell: test"
    ctest --test-dir "$tsan_shell_dir" --output-on-failure -j "$jobs" --timeout 900 \
        -R '^(ThreadStorm|Soak|NonFiniteAutomation)\.'

    scripts/fuzz.sh
fi
echo "== all tests passed in ${SECONDS}s"
