#!/usr/bin/env bash
# Starts the Windows app under Wine on a display of its own (run under xvfb-run) and checks that it comes up
# with its window and title (Wine offers no audio device here, or one it names), stays up, and quits with
# status 0 when its window is closed, as a user closes it, saving its settings on the way out.
#   WindowsApp.sh PATH_TO_HALCYRA_EXE
set -euo pipefail
app=$1
source "$(dirname "$0")/../common/AppWindow.sh"

# Wine keeps %APPDATA% in its prefix: start without the settings of earlier runs.
settings_dir=("${WINEPREFIX:?}"/drive_c/users/*/AppData/Roaming/Halcyra)
rm -rf "${settings_dir[@]}"
log=$(mktemp)
pid=""
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true; rm -f "$log"' EXIT
wine64 "$app" >"$log" 2>&1 &
pid=$!

fail() { echo "WindowsApp: $*" >&2; cat "$log" >&2; exit 1; }

expected='^Halcyra - (no audio device - choose one under Options|.+, [0-9.]+ kHz, [0-9]+ samples)$'
# Wine's first start of a window takes longer than a native one.
wait_for_app_window "$pid" "$expected" 30

sleep 2
kill -0 "$pid" 2>/dev/null || fail "the app did not stay up"

# Alt+F4, which Wine turns into the window's close command.
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" || true
xdotool key --window "$window" alt+F4
wait_for_clean_exit 15 "closing its window"
compgen -G "$WINEPREFIX/drive_c/users/*/AppData/Roaming/Halcyra/Halcyra.settings" >/dev/null \
    || fail "the app did not save its settings on the way out"
echo "WindowsApp: '$title', ${WIDTH}x${HEIGHT}, quit cleanly"
