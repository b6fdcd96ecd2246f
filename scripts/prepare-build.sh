# Sourced by the build commands (test.sh, fuzz.sh, render-demo.sh) from the repository's root. Sets the
# machine up, stopping with set-up's own message when that fails, and names what the commands share: the
# build folders, the job count, the JUCE and SDK trees, the sanitizer settings and the stage clock.
setup_env=$(scripts/setup.sh --print-env) || exit
eval "$setup_env"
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

# Each step runs through `stage NAME COMMAND...`, which logs its wall and CPU time (its child processes'
# user + system time). The outermost command owns the log and prints it as a table when it exits, after a
# failure too; the commands it runs (test.sh runs fuzz.sh) add their stages to the same log.

# The user + system time of this shell's finished child processes, in seconds. `times` runs in this shell
# (a command substitution would ask a subshell, whose children are none).
children_cpu_seconds() {
  times > "$HALCYRA_STAGE_TIMES.cpu"
  awk 'function sec(t) { split(t, p, "m"); return p[1] * 60 + p[2] }
    NR == 2 { printf "%.1f\n", sec($1) + sec($2) }' "$HALCYRA_STAGE_TIMES.cpu"
}

stage() {
  local name=$1; shift
  local wall_start=$EPOCHREALTIME cpu_start cpu_end status=0
  children_cpu_seconds > "$HALCYRA_STAGE_TIMES.start"
  echo "== $name"
  "$@" || status=$?
  children_cpu_seconds > "$HALCYRA_STAGE_TIMES.end"
  read -r cpu_start < "$HALCYRA_STAGE_TIMES.start"
  read -r cpu_end < "$HALCYRA_STAGE_TIMES.end"
  awk -v n="$name" -v w0="$wall_start" -v w1="$EPOCHREALTIME" -v c0="$cpu_start" -v c1="$cpu_end" \
      -v failed="$([ "$status" = 0 ] || echo " (failed)")" \
      'BEGIN { printf "%s\t%.0f\t%.0f\t%s\n", n, w1 - w0, c1 - c0, failed }' >> "$HALCYRA_STAGE_TIMES"
  return "$status"
}

print_stage_times() {
  [ -s "$HALCYRA_STAGE_TIMES" ] || return 0
  echo "== stage times (wall, CPU of the stage's processes)"
  awk -F '\t' 'function mmss(s) { return sprintf("%d:%02d", s / 60, s % 60) }
    { printf "   %-32s %8s %8s%s\n", $1, mmss($2), mmss($3), $4; wall += $2; cpu += $3 }
    END { printf "   %-32s %8s %8s\n", "total", mmss(wall), mmss(cpu) }' "$HALCYRA_STAGE_TIMES"
}

if [ -z "${HALCYRA_STAGE_TIMES:-}" ]; then
  mkdir -p "$build_root"
  export HALCYRA_STAGE_TIMES="$build_root/stage-times.txt"
  : > "$HALCYRA_STAGE_TIMES"
  trap print_stage_times EXIT
fi
