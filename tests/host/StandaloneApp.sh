#!/usr/bin/env bash
# Starts the standalone app on a display of its own (ctest runs this under xvfb-run) and checks that it
# comes up with its window, names its audio device or says it has none, stays up, and quits cleanly on
# SIGINT (Ctrl+C), saving its settings on the way out.
#   StandaloneApp.sh PATH_TO_APP
set -euo pipefail
app=$1

home=$(mktemp -d)
pid=""
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true; rm -rf "$home"' EXIT
# A home of its own: no saved audio set-up or state from earlier runs, nothing left behind.
HOME="$home" "$app" >"$home/app.log" 2>&1 &
pid=$!

fail() { echo "StandaloneApp: $*" >&2; cat "$home/app.log" >&2; exit 1; }
source "$(dirname "$0")/AppWindow.sh"

if [ -e /dev/snd ]; then
    expected='^Halcyra - (no audio device - choose one under Options|.+, [0-9.]+ kHz, [0-9]+ samples)$'
else
    expected='^Halcyra - no audio device - choose one under Options$'
fi

wait_for_title "$pid" "$expected"

# The editor is in the window: it is at least its smallest size (half the design size).
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" -ge 300 ] && [ "$HEIGHT" -ge 150 ] || fail "the window is only ${WIDTH}x${HEIGHT}"

sleep 2
kill -0 "$pid" 2>/dev/null || fail "the app did not stay up"

kill -INT "$pid"
for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
done
kill -0 "$pid" 2>/dev/null && fail "the app did not quit within 10 s of SIGINT"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "the app exited with status $status"
[ -s "$home/.config/Halcyra.settings" ] || fail "the app did not save its settings on the way out"
echo "StandaloneApp: '$title', ${WIDTH}x${HEIGHT}, quit cleanly"
