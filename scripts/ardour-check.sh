#!/usr/bin/env bash
# Tries a built bundle in Ardour the way a user meets it, headless (ardour7-lua, Dummy backend, 48 kHz,
# 1024 frames): a session with one track, a test signal and Halcyra (decay 100 %, mix 100 %), exported
# twice, saved, reopened and exported again. Prints the level before any input in each export (the first
# second; the signal starts at 1 s) and whether the exports are sample-equal.
# With "idle", the idle sleep instead: decay 45 %, size automated, bursts at 1 s and 31 s of a 60 s export
# with digital silence between, exported, saved, reopened and exported again; then once more in a new
# session whose silences are 1e-30 instead (inaudible, but not digital silence, so the instance never
# sleeps). Prints where the first export sleeps (exact zeros) and how far it lies from the awake one.
#   scripts/ardour-check.sh [BUILD_DIR [LV2|VST3 [idle]]]   (default build/release, LV2; needs ardour, python3)
# Ardour 7.3 crashes now and then at export or close, with or without any plug-in: each Ardour run is
# retried up to five times before the check gives up.
set -euo pipefail

build=${1:-build/release}
format=${2:-LV2}
scenario=${3:-tail}
case "$scenario" in tail|idle) ;; *) echo "ardour-check: unknown check '$scenario' (idle, or none)" >&2; exit 2 ;; esac
artefacts=$(cd "$build/Halcyra_artefacts/Release" && pwd)
command -v ardour7-lua >/dev/null || { echo "ardour-check: ardour7-lua not found (Debian package ardour)" >&2; exit 2; }
command -v python3 >/dev/null || { echo "ardour-check: python3 not found" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Ardour's settings, scripts and plug-in cache of its own, so that nothing of the user's is read or changed.
export LV2_PATH="$artefacts/LV2" VST3_PATH="$artefacts/VST3" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
export CHECK_FORMAT="$format" CHECK_SCENARIO="$scenario"
mkdir -p "$XDG_CONFIG_HOME/ardour7/export" "$XDG_CONFIG_HOME/ardour7/scripts"

# ardour7-lua does not scan for VST 3 plug-ins; it reads what Ardour's scanner put in the cache.
if [ "$format" = VST3 ]; then
  scanner=$(ls /usr/lib/ardour*/ardour-vst3-scanner 2>/dev/null | head -n1)
  [ -n "$scanner" ] || { echo "ardour-check: Ardour's VST 3 scanner not found" >&2; exit 2; }
  LD_LIBRARY_PATH="$(dirname "$scanner")" "$scanner" -q -f "$artefacts/VST3/Halcyra.vst3"
fi

# Exports as 32-bit float WAV, so that levels far below 16 bits and single-sample differences show.
cat > "$XDG_CONFIG_HOME/ardour7/export/halcyra-check.preset" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<ExportPreset id="0c7d3f5e-4a1c-4a11-9e22-0000000000a1" name="Halcyra check, float WAV">
  <ExportFormat id="20b4ab09-6452-4cb3-bd66-b921cdbd2942"/>
  <ExportFilename>
    <Folder relative="1" path="export"/>
    <Field name="label" enabled="1"/>
    <Field name="session" enabled="0"/>
    <Field name="snapshot" enabled="0"/>
    <Field name="timespan" enabled="0"/>
    <Field name="revision" enabled="0"/>
    <Field name="time" enabled="0" value="T_None"/>
    <Field name="date" enabled="0" value="D_None"/>
  </ExportFilename>
</ExportPreset>
XML

# write_signal FLOOR: the input, the same in every export: a 440 Hz burst from 1 s to 1.5 s of the
# timeline (idle: from 1 s and from 31 s, 0.4 s each), FLOOR everywhere else.
write_signal() {
  local burst='t >= 48000 and t < 72000'
  [ "$scenario" = idle ] && burst='(t >= 48000 and t < 67200) or (t >= 1488000 and t < 1507200)'
  cat > "$XDG_CONFIG_HOME/ardour7/scripts/halcyra-check-signal.lua" <<LUA
ardour { ["type"] = "dsp", name = "Halcyra check signal", category = "Utility", license = "MIT",
         author = "Halcyra", description = "Bursts of a tone in a floor of a fixed value" }
function dsp_ioconfig () return { { audio_in = 2, audio_out = 2 } } end
function dsp_run (ins, outs, n_samples)
  local pos = Session:transport_sample ()
  for c = 1, 2 do
    local a = outs[c]:array ()
    for i = 1, n_samples do
      local t = pos + i - 1
      a[i] = ($burst) and 0.3 * math.sin (2 * math.pi * 440 * t / 48000) or $1
    end
  end
end
LUA
}

cat > "$work/session.lua" <<'LUA'
local mode, dir = os.getenv ("CHECK_MODE"), os.getenv ("CHECK_DIR")
local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
backend:set_device_name ("Silence")
backend:set_sample_rate (48000)
backend:set_buffer_size (1024)
AudioEngine:start (false)
local s
if mode == "create" then
  s = create_session (dir, "check", 48000)
  local t = s:new_audio_track (2, 2, nil, 1, "verb", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front ()
  t:monitoring_control ():set_value (ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
  local signal = ARDOUR.LuaAPI.new_luaproc (s, "Halcyra check signal")
  assert (not signal:isnil (), "no signal script")
  t:add_processor_by_index (signal, 0, nil, true)
  local verb = os.getenv ("CHECK_FORMAT") == "VST3"
               and ARDOUR.LuaAPI.new_plugin (s, "Halcyra", ARDOUR.PluginType.VST3, "")
               or ARDOUR.LuaAPI.new_plugin (s, "urn:velmorastrand:halcyra", ARDOUR.PluginType.LV2, "")
  assert (not verb:isnil (), "Halcyra not found")
  t:add_processor_by_index (verb, 1, nil, true)
  -- LV2 parameters are named by their URIs here and take real values; VST 3 ones are named by their names
  -- and take the host's normalised values (decay 0.6708 is 45 %, its skew being 0.5).
  local vst3 = os.getenv ("CHECK_FORMAT") == "VST3"
  local settings = { { ":r_Feedback$", "^decay$", 100, 1 }, { ":mix$", "^mix$", 100, 1 } }
  local automation = {}
  if os.getenv ("CHECK_SCENARIO") == "idle" then
    settings[1] = { ":r_Feedback$", "^decay$", 45, math.sqrt (0.45) }
    -- size 40 %, up to 60 % over the first burst's tail (whose end the instance sleeps through before the
    -- second burst wakes it), down to 30 % over the second one's
    automation = { { ":Size$", "^size$", { { 0, 40 }, { 96000, 40 }, { 192000, 60 }, { 1488000, 60 }, { 1584000, 30 } } } }
  end
  local controls = verb:to_plugininsert ():to_automatable ()
  for id in controls:all_automatable_params ():iter () do
    local control = controls:automation_control (id, false)
    local name = control:name ()
    for _, setting in ipairs (settings) do
      if name:find (vst3 and setting[2] or setting[1]) then
        control:set_value (vst3 and setting[4] or setting[3], PBD.GroupControlDisposition.NoGroup)
      end
    end
    for _, curve in ipairs (automation) do
      if name:find (vst3 and curve[2] or curve[1]) then
        for _, point in ipairs (curve[3]) do
          control:alist ():add (Temporal.timepos_t (point[1]), vst3 and point[2] / 100 or point[2], false, true)
        end
        control:set_automation_state (ARDOUR.AutoState.Play)
      end
    end
  end
else
  s = load_session (dir, "check")
end
assert (s, "no session")
ARDOUR.LuaAPI.usleep (300000)
for n = 1, tonumber (os.getenv ("CHECK_EXPORTS")) do
  local e = s:simple_export ()
  e:set_range (0, tonumber (os.getenv ("CHECK_SECONDS")) * 48000)
  e:set_folder (dir .. "/" .. mode .. n)
  e:set_name ("export")
  assert (e:set_preset ("0c7d3f5e-4a1c-4a11-9e22-0000000000a1"), "no export preset")
  print ("EXPORTED " .. n .. " " .. tostring (e:run_export ()))
end
s:save_state ("", false, false, false, false, false)
close_session ()
LUA

# ardour_run MODE EXPORTS [SESSION]: runs the session script until Ardour gets through it, at most five
# times.
ardour_run() {
  local mode=$1 exports=$2 session="$work/${3:-session}" attempt status log="$work/$1.log"
  for attempt in 1 2 3 4 5; do
    [ "$mode" = create ] && rm -rf "$session"
    rm -rf "$session/$mode"*
    status=0
    CHECK_MODE=$mode CHECK_DIR="$session" CHECK_EXPORTS=$exports CHECK_SECONDS=$seconds \
      timeout 300 ardour7-lua "$work/session.lua" >"$log" 2>&1 || status=$?
    [ "$status" -eq 0 ] && grep -q "EXPORTED $exports true" "$log" && return 0
    echo "ardour-check: Ardour failed in '$mode' (attempt $attempt): $(grep -v 'Ignored format' "$log" | grep -m1 -iE 'error|assert|signal' || echo "status $status")" >&2
  done
  cat "$log" >&2
  return 1
}

seconds=4
if [ "$scenario" = idle ]; then
  seconds=60
  write_signal 1e-30
  ardour_run create 1 awake
fi
write_signal 0
ardour_run create 2
ardour_run reopen 1

python3 - "$work" "$scenario" <<'PY'
import math, struct, sys, glob

def samples(folder):
    data = open(glob.glob(folder + "/*.wav")[0], "rb").read()
    at = 12
    while at < len(data):
        kind, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        if kind == b"data":
            return struct.unpack("<%df" % (size // 4), data[at + 8:at + 8 + size])
        at += 8 + size + (size & 1)

def decibels(x):
    return 20 * math.log10(x) if x > 0 else float("-inf")

work, scenario = sys.argv[1], sys.argv[2]
session = work + "/session"
renders = {name: samples(session + "/" + name) for name in ("create1", "create2", "reopen1")}
for name, s in renders.items():
    before = s[:2 * 48000]
    rms = math.sqrt(sum(x * x for x in before) / len(before))
    print("%-8s before input: RMS %6.1f dBFS, peak %6.1f dBFS" % (name, decibels(rms), decibels(max(map(abs, before)))))
for a, b in (("create1", "create2"), ("create1", "reopen1")):
    x, y = renders[a], renders[b]
    differing = sum(1 for p, q in zip(x, y) if p != q)
    if differing == 0 and len(x) == len(y):
        print("%s and %s: sample-equal" % (a, b))
    else:
        largest = max(abs(p - q) for p, q in zip(x, y))
        print("%s and %s: %d samples differ, the largest difference at %+.1f dB against the peak"
              % (a, b, differing, decibels(largest) - decibels(max(map(abs, x)))))

if scenario == "idle":
    # Asleep, the output is exact zeros (stereo frames); awake, the reverb's residue keeps it above zero.
    x, rate = renders["create1"], 48000
    frames, start = len(x) // 2, None
    for i in range(rate, frames + 1):
        silent = i < frames and x[2 * i] == 0 and x[2 * i + 1] == 0
        if silent and start is None:
            start = i
        elif not silent and start is not None:
            if i - start >= rate // 2:
                before = max(map(abs, x[2 * max(0, start - rate // 10):2 * start]))
                print("create1 asleep from %.3f s to %.3f s; peak in the 0.1 s before: %.1f dBFS"
                      % (start / rate, i / rate, decibels(before)))
            start = None
    awake = samples(work + "/awake/create1")
    largest = max(abs(p - q) for p, q in zip(x, awake))
    print("create1 and the never-sleeping export: largest difference %.1f dBFS, %+.1f dB against the peak"
          % (decibels(largest), decibels(largest) - decibels(max(map(abs, x)))))
PY
