#!/usr/bin/env bash
# Starts the Windows app under Wine on a display of its own (run under xvfb-run) and checks that it comes up
# with its window and title (Wine offers no audio device here, or one it names), stays up, and quits with
# status 0 when its window is closed, as a user closes it.
#   WindowsApp.sh PATH_TO_HALCYRA_EXE
set -euo pipefail
app=$1

log=$(mktemp)
pid=""
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true; rm -f "$log"' EXIT
wine64 "$app" >"$log" 2>&1 &
pid=$!

fail() { echo "WindowsApp: $*" >&2; cat "$log" >&2; exit 1; }

expected='^Halcyra - (no audio device - choose one under Options|.+, [0-9.]+ kHz, [0-9]+ samples)$'
window="" title=""
for _ in $(seq 1 150); do
    kill -0 "$pid" 2>/dev/null || fail "the app exited while starting"
    [ -n "$window" ] || window=$(xdotool search --onlyvisible --name '^Halcyra' 2>/dev/null | head -n1 || true)
    if [ -n "$window" ]; then
        title=$(xdotool getwindowname "$window" 2>/dev/null || true)
        [[ "$title" =~ $expected ]] && break
    fi
    sleep 0.2
done
[ -n "$window" ] || fail "no visible window named Halcyra after 30 s"
[[ "$title" =~ $expected ]] || fail "the window's title is '$title' after 30 s"

sleep 2
kill -0 "$pid" 2>/dev/null || fail "the app did not stay up"

# Alt+F4, which Wine turns into the window's close command.
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" || true
xdotool key --window "$window" alt+F4
for _ in $(seq 1 75); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
done
kill -0 "$pid" 2>/dev/null && fail "the app did not quit within 15 s of closing its window"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "the app exited with status $status"
echo "WindowsApp: '$title', quit cleanly"
