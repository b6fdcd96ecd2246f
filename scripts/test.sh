#!/usr/bin/env bash
# Sets up the machine, builds Halcyra and runs every test: a check that the kernel objects share no
# function, the Release suites (core, plug-in, editor under Xvfb, host-level tests and Steinberg's validator
# on the bundle), then the Windows build checked under Wine, the real-time sanitizer tests, the sanitizer
# builds and the fuzzers. At the end (also after a failure) it prints each stage's wall and CPU time.
#
#   scripts/test.sh            everything
#   HALCYRA_QUICK=1 scripts/test.sh   the kernel-symbol check and the Release suites only
#   HALCYRA_FUZZ_SECONDS=600 scripts/test.sh   fuzz each target for 10 minutes (default 60 s, 0 replays only)
#   HALCYRA_STRESS_SECONDS=300 scripts/test.sh  run each stress test for 5 minutes (default 20 s)
#   HALCYRA_JOBS=2 scripts/test.sh   build with two jobs (default: one per core, memory permitting)
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/prepare-build.sh

# Most tests wait on threads, timers or a display rather than compute, so twice as many run as build jobs.
test_jobs=$(( jobs * 2 ))

# The ThreadSanitizer configuration builds and runs only the JUCE-free suites and the stress suite (the
# host-level tests report inside JUCE's VST 3 wrapper under TSan and stay out for now).
declare -A build_targets=([tsan]="halcyra_reverb_tests halcyra_engine_tests halcyra_patcher_tests halcyra_stress_tests"
                         [realtime]="halcyra_realtime_processor halcyra_realtime_bundle")
declare -A test_selection=([tsan]="-L ^(core|stress)$" [realtime]="-L ^realtime$")

# configure_build_test NAME CMAKE-ARGUMENTS...: one configuration in build/NAME, its stages timed.
configure_build_test() {
    local name=$1; shift
    local dir="$build_root/$name" targets=() selection=()
    read -r -a targets <<< "${build_targets[$name]:-}"
    read -r -a selection <<< "${test_selection[$name]:-}"
    stage "$name: configure" cmake -S . -B "$dir" -G Ninja "${juce_args[@]}" "$@" -DCMAKE_MESSAGE_LOG_LEVEL=WARNING
    stage "$name: build" cmake --build "$dir" -j "$jobs" ${targets[@]+--target "${targets[@]}"}
    stage "$name: test" ctest --test-dir "$dir" --output-on-failure -j "$test_jobs" --timeout 900 ${selection[@]+"${selection[@]}"}
}

# No function may be shared between the AVX2 and the baseline kernel objects (unoptimised builds with gcc
# and clang, seconds each).
stage "kernel symbols: check" env HALCYRA_JOBS="$jobs" scripts/check-kernel-symbols.sh "$build_root/kernel-symbols"
stage "kernel symbols: check with clang" env HALCYRA_JOBS="$jobs" CC=clang CXX=clang++ \
    scripts/check-kernel-symbols.sh "$build_root/kernel-symbols-clang"

configure_build_test release -DCMAKE_BUILD_TYPE=Release

if [ "${HALCYRA_QUICK:-0}" != 1 ]; then
    # The Windows module, app and core suites, cross-built and run under Wine, against the Release build.
    stage "windows: build" env HALCYRA_BUILD_ROOT="$build_root" HALCYRA_JOBS="$jobs" scripts/test-windows.sh build
    stage "windows: test" env HALCYRA_BUILD_ROOT="$build_root" HALCYRA_JOBS="$jobs" scripts/test-windows.sh test

    # The reverb core's lane types in the portable forms that CPUs other than x86-64 build.
    configure_build_test portable -DCMAKE_BUILD_TYPE=Release -DHALCYRA_CORE_ONLY=ON -DHALCYRA_PORTABLE_LANES=ON \
        -DHALCYRA_BUILD_BENCHMARKS=OFF

    # The real-time sanitizer tests, against the JUCE copy whose audio-path locks go unchecked.
    if [ -n "${HALCYRA_JUCE_RTSAN_DIR:-}" ]; then
        configure_build_test realtime -DCMAKE_BUILD_TYPE=Release -DHALCYRA_JUCE_DIR="$HALCYRA_JUCE_RTSAN_DIR" \
            -DHALCYRA_REALTIME_TESTS=ON -DHALCYRA_BUILD_BENCHMARKS=OFF
    fi

    configure_build_test asan "${asan_args[@]}"
    configure_build_test tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALCYRA_SANITIZE=thread -DHALCYRA_BUILD_BENCHMARKS=OFF
    scripts/fuzz.sh
fi
echo "== all tests passed"
