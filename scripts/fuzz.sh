#!/usr/bin/env bash
# Builds the libFuzzer targets (engine host, patcher messages and MIDI, plug-in state, the VST 3 bundle) in
# the clang ASan+UBSan configuration that scripts/test.sh also tests (nothing to build when it ran first),
# replays the checked-in corpora, then fuzzes each target, keeping what it finds in the build folder
# (found/<target>).
#
#   scripts/fuzz.sh                    each target for HALCYRA_FUZZ_SECONDS (default 60; 0 replays only)
#   scripts/fuzz.sh 3600 patcher       a long run: the patcher target alone for an hour
#   scripts/fuzz.sh --merge            what the runs found, merged into the checked-in corpora
#                                      (tests/fuzz/corpus/<target>): only inputs that add coverage are kept
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/prepare-build.sh

fuzz_targets=(engine patcher state bundle)
merge=0
fuzz_seconds=${HALCYRA_FUZZ_SECONDS:-60}
if [ "${1:-}" = "--merge" ]; then
    merge=1; shift
elif [[ "${1:-}" =~ ^[0-9]+$ ]]; then
    fuzz_seconds=$1; shift
fi
[ $# -gt 0 ] && fuzz_targets=("$@")
stage "fuzz: configure" cmake -S . -B "$asan_dir" -G Ninja "${juce_args[@]}" "${asan_args[@]}" -DCMAKE_MESSAGE_LOG_LEVEL=WARNING
stage "fuzz: build" cmake --build "$asan_dir" -j "$jobs" --target "${fuzz_targets[@]/#/halcyra_fuzz_}"
stage "fuzz: replay the corpora" ctest --test-dir "$asan_dir" --output-on-failure -j "$jobs" -R '^fuzz_corpus_'

if [ "$merge" = 1 ]; then
    for target in "${fuzz_targets[@]}"; do
        [ -d "$asan_dir/found/$target" ] || continue
        stage "fuzz: merge $target" "$asan_dir/tests/fuzz/halcyra_fuzz_$target" -merge=1 -rss_limit_mb=4096 \
            "tests/fuzz/corpus/$target" "$asan_dir/found/$target"
    done
    exit 0
fi

# Each target fuzzes for a bounded time, keeping what it finds in the build folder.
if [ "$fuzz_seconds" -gt 0 ]; then
    for target in "${fuzz_targets[@]}"; do
        mkdir -p "$asan_dir/found/$target" "$asan_dir/crashes"
        dictionary=()
        [ -f "tests/fuzz/$target.dict" ] && dictionary=("-dict=tests/fuzz/$target.dict")
        stage "fuzz: $target for ${fuzz_seconds}s" \
            "$asan_dir/tests/fuzz/halcyra_fuzz_$target" -max_total_time="$fuzz_seconds" -len_control=0 -max_len=4096 \
            -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 ${dictionary[@]+"${dictionary[@]}"} \
            -artifact_prefix="$asan_dir/crashes/$target-" "$asan_dir/found/$target" "tests/fuzz/corpus/$target"
    done
fi
