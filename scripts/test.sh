#!/usr/bin/env bash
# Sets up the machine, builds Halcyra and runs every test: the Release suites (core, plug-in, editor under
# Xvfb, host-level tests and Steinberg's validator on the bundle), then the sanitizer builds and the fuzzers.
#
#   scripts/test.sh            everything
#   HALCYRA_QUICK=1 scripts/test.sh   the Release suites only
#   HALCYRA_FUZZ_SECONDS=600 scripts/test.sh   fuzz each target for 10 minutes (default 60 s, 0 replays only)
#   HALCYRA_STRESS_SECONDS=300 scripts/test.sh  run each stress test for 5 minutes (default 20 s)
set -euo pipefail
cd "$(dirname "$0")/.."

eval "$(scripts/setup.sh --print-env)"
jobs=${HALCYRA_JOBS:-$(nproc)}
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

    # libFuzzer targets: clang, with coverage instrumentation in every library they link. ctest replays the
    # checked-in corpora; then each target fuzzes for a bounded time, keeping what it finds in the build folder.
    fuzz_dir="$build_root/fuzz"
    echo "== fuzz: configure"
    cmake -S . -B "$fuzz_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DHALCYRA_SANITIZE=address \
        -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link \
        "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -fsanitize-coverage-ignorelist=$PWD/tests/fuzz/coverage-ignorelist.txt" \
        -DHALCYRA_FUZZ=ON -DHALCYRA_BUILD_BENCHMARKS=OFF \
        -DHALCYRA_JUCE_DIR="$HALCYRA_JUCE_DIR" -DHALCYRA_VST3SDK_DIR="$HALCYRA_VST3SDK_DIR" >/dev/null
    fuzz_targets=(engine patcher state)
    echo "== fuzz: build"
    cmake --build "$fuzz_dir" -j "$jobs" --target "${fuzz_targets[@]/#/halcyra_fuzz_}"
    echo "== fuzz: replay the corpora"
    ctest --test-dir "$fuzz_dir" --output-on-failure -j "$jobs" -R '^fuzz_corpus_'
    fuzz_seconds=${HALCYRA_FUZZ_SECONDS:-60}
    if [ "$fuzz_seconds" -gt 0 ]; then
        for target in "${fuzz_targets[@]}"; do
            echo "== fuzz: $target for ${fuzz_seconds}s"
            mkdir -p "$fuzz_dir/found/$target" "$fuzz_dir/crashes"
            dictionary=()
            [ -f "tests/fuzz/$target.dict" ] && dictionary=("-dict=tests/fuzz/$target.dict")
            "$fuzz_dir/tests/fuzz/halcyra_fuzz_$target" -max_total_time="$fuzz_seconds" -len_control=0 -max_len=4096 \
                -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 "${dictionary[@]}" \
                -artifact_prefix="$fuzz_dir/crashes/$target-" "$fuzz_dir/found/$target" "tests/fuzz/corpus/$target"
        done
    fi
fi
echo "== all tests passed in ${SECONDS}s"
