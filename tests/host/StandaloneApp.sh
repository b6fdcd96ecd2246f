#!/usr/bin/env bash
# Starts the standalone app on a display of its own (ctest runs this under xvfb-run) and checks that it
# comes up with its window, names its audio device or says it has none, stays up, and quits cleanly on
# SIGINT (Ctrl+C), saving its settings on the way out.
#   StandaloneApp.sh PATH_TO_APP
set -euo pipefail
app=$1
source "$(dirname "$0")/../common/AppWindow.sh"

home=$(mktemp -d)
pid=""
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true; rm -rf "$home"' EXIT
# A home of its own: no saved audio set-up or state from earlier runs, nothing left behind.
HOME="$home" "$app" >"$home/app.log" 2>&1 &
pid=$!

fail() { echo "StandaloneApp: $*" >&2; cat "$home/app.log" >&2; exit 1; }

if [ -e /dev/snd ]; then
    expected='^Halcyra - (no audio device - choose one under Options|.+, [0-9.]+ kHz, [0-9]+ samples)$'
else
    expected='^Halcyra - no audio device - choose one under Options$'
fi

wait_for_app_window "$pid" "$expected" 20

sleep 2
kill -0 "$pid" 2>/dev/null || fail "the app did not stay up"

kill -INT "$pid"
wait_for_clean_exit 10 "SIGINT"
[ -s "$home/.config/Halcyra.settings" ] || fail "the app did not save its settings on the way out"
echo "StandaloneApp: '$title', ${WIDTH}x${HEIGHT}, quit cleanly"
