# Sourced (prepare-build.sh does). Each step of a build command runs through `stage NAME COMMAND...`, which
# logs its wall and CPU time (its child processes' user + system time). The outermost command owns the log
# (start_stage_clock) and prints it as a table when it exits, after a failure too; the commands it runs
# (test.sh runs fuzz.sh) add their stages to the same log.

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

# Opens the log in the build root ($1) and installs the EXIT trap that prints it, unless an outer command
# already owns one.
start_stage_clock() {
  [ -z "${HALCYRA_STAGE_TIMES:-}" ] || return 0
  mkdir -p "$1"
  export HALCYRA_STAGE_TIMES="$1/stage-times.txt"
  : > "$HALCYRA_STAGE_TIMES"
  trap print_stage_times EXIT
}
