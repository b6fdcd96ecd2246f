# Sourced after set-up's --print-env has been evaluated (prepare-build.sh does both). Names what the build
# commands share and runs nothing: the build folders, the job count, the JUCE and SDK arguments, the
# compiler cache's sharing and the sanitizer settings.
jobs=$HALCYRA_JOBS
build_root=${HALCYRA_BUILD_ROOT:-build}
juce_args=(-DHALCYRA_JUCE_DIR="$HALCYRA_JUCE_DIR" -DHALCYRA_VST3SDK_DIR="$HALCYRA_VST3SDK_DIR")

# Clones in other folders share the compiler cache (the sanitizer builds carry debug information).
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}

# One clang ASan+UBSan build serves the sanitizer suites and the fuzz targets. Leak checking stays on so
# that opening and closing editors is checked too.
asan_dir="$build_root/asan"
asan_args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
  -DHALCYRA_SANITIZE=address -DHALCYRA_FUZZ=ON -DHALCYRA_BUILD_BENCHMARKS=OFF)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
