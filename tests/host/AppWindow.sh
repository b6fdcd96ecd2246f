# Sourced by the app's test scripts, which define fail MESSAGE.
# wait_for_title PID REGEX: waits up to 20 s, while the process PID runs, for a visible window named
# Halcyra whose title matches REGEX; sets window and title. The window shows first with the bare name;
# the title names the device once the app has tried to open it.
wait_for_title() {
    local pid=$1 expected=$2
    window="" title=""
    for _ in $(seq 1 100); do
        kill -0 "$pid" 2>/dev/null || fail "the app exited while starting"
        [ -n "$window" ] || window=$(xdotool search --onlyvisible --name '^Halcyra' 2>/dev/null | head -n1 || true)
        if [ -n "$window" ]; then
            title=$(xdotool getwindowname "$window" 2>/dev/null || true)
            [[ "$title" =~ $expected ]] && return 0
        fi
        sleep 0.2
    done
    [ -n "$window" ] || fail "no visible window named Halcyra after 20 s"
    fail "the window's title is '$title' after 20 s"
}
