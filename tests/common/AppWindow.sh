# Sourced by the standalone app's checks (Linux, and Windows under Wine): its window and its exit.
# wait_for_app_window PID TITLE_REGEX SECONDS: waits until the app shows a window whose title matches and
# that holds the editor (at least its smallest size, half the design size); sets `window`, `title`, WIDTH
# and HEIGHT. Calls the caller's `fail` when the app exits first or the window does not come in time.
wait_for_app_window() {
    local pid=$1 expected=$2 seconds=$3 _
    window="" title=""
    # The window shows first with the bare name; the title names the device once the app has tried to open it.
    for _ in $(seq 1 $((seconds * 5))); do
        kill -0 "$pid" 2>/dev/null || fail "the app exited while starting"
        [ -n "$window" ] || window=$(xdotool search --onlyvisible --name '^Halcyra' 2>/dev/null | head -n1 || true)
        if [ -n "$window" ]; then
            title=$(xdotool getwindowname "$window" 2>/dev/null || true)
            [[ "$title" =~ $expected ]] && break
        fi
        sleep 0.2
    done
    [ -n "$window" ] || fail "no visible window named Halcyra after $seconds s"
    [[ "$title" =~ $expected ]] || fail "the window's title is '$title' after $seconds s"

    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "$WIDTH" -ge 300 ] && [ "$HEIGHT" -ge 150 ] || fail "the window is only ${WIDTH}x${HEIGHT}"
}

# wait_for_clean_exit SECONDS WHAT: waits for the app `pid` names to quit after WHAT (for the message) and
# checks its exit status is 0; clears `pid`, which the caller's clean-up would otherwise kill.
wait_for_clean_exit() {
    local seconds=$1 what=$2 _ status=0
    for _ in $(seq 1 $((seconds * 5))); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.2
    done
    kill -0 "$pid" 2>/dev/null && fail "the app did not quit within $seconds s of $what"
    wait "$pid" || status=$?
    pid=""
    [ "$status" -eq 0 ] || fail "the app exited with status $status"
}
