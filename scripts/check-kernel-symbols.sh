#!/usr/bin/env bash
# Fails when a function of the core is defined in both objects of a kernel pair: the AVX2 kernels and the
# baseline ones, the AVX2 converter passes and the baseline ones. Such a function is emitted as a weak
# symbol in each object whenever the compiler leaves it out of line, and the linker keeps one copy, so the
# baseline code might run the AVX2 copy on exactly the CPUs it exists for. Release builds inline most
# helpers, so the objects come from an unoptimised core-only build, where nothing is inlined unless forced.
#
#   scripts/check-kernel-symbols.sh [BUILD_DIR]     (default build/kernel-symbols)
#   CC=clang CXX=clang++ scripts/check-kernel-symbols.sh build/kernel-symbols-clang
#
# Only code counts: a constant table defined in both objects holds the same bytes in each.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=${1:-build/kernel-symbols}
objects="$dir/src/reverb/CMakeFiles/halcyra_reverb.dir"
pairs=("kernels/ReverbKernelsAvx2 kernels/ReverbKernelsBaseline" "converter/ConverterPassesAvx2 converter/ConverterPasses")

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHALCYRA_CORE_ONLY=ON -DHALCYRA_BUILD_TESTS=OFF \
    -DHALCYRA_BUILD_BENCHMARKS=OFF --log-level=WARNING > /dev/null
targets=()
for pair in "${pairs[@]}"; do
    for object in $pair; do
        targets+=("src/reverb/CMakeFiles/halcyra_reverb.dir/$object.cpp.o")
    done
done
cmake --build "$dir" -j "${HALCYRA_JOBS:-2}" --target "${targets[@]}" > /dev/null

# The functions an object defines for the linker to share (T, W; i for indirect functions), within the
# halcyra namespace, by mangled name.
functions() {
    nm --defined-only --extern-only "$1" | awk '$2 ~ /^[TWi]$/ { print $3 }' | grep -E '^_ZZ?N[KVr]*7halcyra' | sort -u || true
}

failed=0
for pair in "${pairs[@]}"; do
    read -r first second <<< "$pair"
    shared=$(comm -12 <(functions "$objects/$first.cpp.o") <(functions "$objects/$second.cpp.o"))
    if [ -n "$shared" ]; then
        echo "check-kernel-symbols: defined in both $first and $second:" >&2
        c++filt <<< "$shared" | sed 's/^/    /' >&2
        failed=1
    fi
done
[ "$failed" = 0 ] && echo "check-kernel-symbols: no function shared between the kernel objects"
exit "$failed"
