#!/usr/bin/env bash
# Cross-builds the JUCE-free core (reverb, engine, patcher) and its three test suites for 64-bit Windows
# with Debian's MinGW-w64, and runs them under Wine. The plug-in itself cannot be built this way: JUCE 8
# does not support MinGW.
#
#   scripts/test-windows-core.sh        build into build/windows-core and run the suites
#
# GoogleTest is built once from Debian's googletest sources with the same compiler. Wine gets a prefix of
# its own inside the build folder, so the user's ~/.wine is left alone. HALCYRA_JOBS sets the parallelism
# (default 2), HALCYRA_BUILD_ROOT the build root (default build).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${HALCYRA_JOBS:-2}
build_dir="${HALCYRA_BUILD_ROOT:-build}/windows-core"
toolchain="$PWD/cmake/mingw-w64-x86_64.cmake"
gtest_src=/usr/src/googletest

# Debian's wine64 package keeps its loader and server out of PATH.
export PATH="$PATH:/usr/lib/wine"
for tool in x86_64-w64-mingw32-g++-posix wine64 wineserver; do
    command -v "$tool" >/dev/null || { echo "test-windows-core: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
[ -f "$gtest_src/CMakeLists.txt" ] || { echo "test-windows-core: no GoogleTest sources in $gtest_src (Debian package googletest)" >&2; exit 1; }

mkdir -p "$build_dir"
build_dir=$(cd "$build_dir" && pwd)
export WINEPREFIX="$build_dir/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

gtest_prefix="$build_dir/googletest"
if [ ! -f "$gtest_prefix/.halcyra-ready" ]; then
    echo "== windows-core: GoogleTest"
    rm -rf "$build_dir/googletest-build" "$gtest_prefix"
    cmake -S "$gtest_src" -B "$build_dir/googletest-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$gtest_prefix" \
        -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF >/dev/null
    cmake --build "$build_dir/googletest-build" -j "$jobs" --target install >/dev/null
    touch "$gtest_prefix/.halcyra-ready"
fi

echo "== windows-core: configure"
# concurrentqueue is header-only and platform-neutral; the toolchain's search stays inside MinGW's tree.
cmake -S . -B "$build_dir/core" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DHALCYRA_CORE_ONLY=ON -DHALCYRA_BUILD_BENCHMARKS=OFF \
    -DGTest_DIR="$gtest_prefix/lib/cmake/GTest" \
    -DCONCURRENTQUEUE_INCLUDE_DIR=/usr/include/concurrentqueue "$@" >/dev/null

echo "== windows-core: build"
# The first Wine start sets up the prefix (some seconds); do it before test discovery runs in parallel.
wine64 cmd /c exit >/dev/null 2>&1 || true
cmake --build "$build_dir/core" -j "$jobs"

echo "== windows-core: test"
# One Wine process per suite: starting Wine once per test (as ctest in that folder does) takes four times
# as long.
status=0
for suite in reverb/halcyra_reverb_tests engine/halcyra_engine_tests patcher/halcyra_patcher_tests; do
    (cd "$build_dir/core/tests/${suite%%/*}" && wine64 "${suite##*/}.exe" --gtest_brief=1) || status=1
done
wineserver -k 2>/dev/null || true
exit $status
