#!/usr/bin/env bash
# Starts a JACK server of its own on the dummy driver, then the standalone app (ctest runs this under
# xvfb-run), and checks that the app plays through JACK: it joins the server as a client, its title names
# the device, and audio played into its inputs comes out of its outputs reverberated (halcyra_jack_probe).
# The app's input is unmuted in its settings beforehand; it starts muted otherwise.
#   StandaloneJack.sh PATH_TO_APP PATH_TO_PROBE
set -euo pipefail
app=$1 probe=$2

home=$(mktemp -d)
jack_pid="" pid=""
cleanup() {
    [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
    [ -z "$pid" ] || wait "$pid" 2>/dev/null || true
    [ -z "$jack_pid" ] || kill "$jack_pid" 2>/dev/null || true
    [ -z "$jack_pid" ] || wait "$jack_pid" 2>/dev/null || true
    rm -rf "$home"
}
trap cleanup EXIT
fail() { echo "StandaloneJack: $*" >&2; cat "$home/jackd.log" "$home/app.log" >&2 2>/dev/null || true; exit 1; }
source "$(dirname "$0")/../common/AppWindow.sh"

# A server name of its own: no other JACK user on this machine sees it, nor does the app see theirs.
export JACK_DEFAULT_SERVER="halcyra-test-$$"
jackd --no-realtime --name "$JACK_DEFAULT_SERVER" -d dummy --rate 48000 --period 256 >"$home/jackd.log" 2>&1 &
jack_pid=$!
# The app looks for devices once, when it starts: the server must be up by then.
jack_wait --wait --timeout 10 >/dev/null || fail "the JACK server did not come up"

mkdir -p "$home/.config"
cat > "$home/.config/Halcyra.settings" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="shouldMuteInput" val="0"/>
</PROPERTIES>
XML
HOME="$home" "$app" >"$home/app.log" 2>&1 &
pid=$!

wait_for_app_window "$pid" '^Halcyra - system, 48.0 kHz, 256 samples$' 20
kill -0 "$jack_pid" 2>/dev/null || fail "jackd exited"

"$probe" Halcyra || fail "the probe's check failed"

kill -INT "$pid"
wait_for_clean_exit 10 "SIGINT"
echo "StandaloneJack: '$title'"
