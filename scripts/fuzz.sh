#!/usr/bin/env bash
# Builds the libFuzzer targets (engine host, patcher messages and MIDI, plug-in state) with clang, replays
# the checked-in corpora, then fuzzes each target for HALCYRA_FUZZ_SECONDS (default 60; 0 replays only).
# Run by scripts/test.sh; on its own it expects scripts/setup.sh to have run.
set -euo pipefail
cd "$(dirname "$0")/.."

eval "$(scripts/setup.sh --print-env)"
jobs=$HALCYRA_JOBS
build_root=${HALCYRA_BUILD_ROOT:-build}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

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
