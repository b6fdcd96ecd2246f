#!/usr/bin/env bash
# Ardour, headless on its Dummy backend, inserts the LV2 plug-in on a track, finds every factory preset by
# its name and loads it; the session saved after each load holds a plug-in state of its own, so each preset
# reached the plug-in. Ardour's Lua host crashes by itself now and then, before doing anything: a run
# that dies that way is tried again, twice.
#   ArdourPresets.sh ARDOUR_LUA LV2_FOLDER HALCYRA_RENDER
set -euo pipefail
ardour_lua=$1 lv2_folder=$(realpath "$2") render=$3

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "ArdourPresets: $*" >&2; cat "$scratch/ardour.log" >&2 2>/dev/null || true; exit 1; }

names=$("$render" --list-presets | tail -n +2 | cut -c1-16 | sed 's/ *$//; s/.*/"&",/')
count=$(wc -l <<<"$names")

cat > "$scratch/presets.lua" <<LUA
AudioEngine:set_backend ("None (Dummy)", "", "")
local session = create_session ("$scratch/session", "session", 48000)
assert (session, "no session")
local track = session:new_audio_track (2, 2, nil, 1, "verb", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true):front ()
local insert = ARDOUR.LuaAPI.new_plugin (session, "urn:velmorastrand:halcyra", ARDOUR.PluginType.LV2, "")
assert (not insert:isnil (), "the plug-in is not found")
assert (track:add_processor_by_index (insert, 0, nil, true) == 0, "the plug-in is not inserted")
local plugin = insert:to_insert ():plugin (0)
session:save_state ("", false, false, false, false, false)
for _, name in ipairs ({ $names }) do
  local preset = plugin:preset_by_label (name)
  assert (preset, "no preset " .. name)
  assert (plugin:load_preset (preset), "cannot load " .. name)
  assert (plugin:last_preset ().label == name, "not the current preset: " .. name)
  session:save_state ("", false, false, false, false, false)
  print ("loaded " .. name)
end
close_session ()
LUA

for attempt in 1 2 3; do
    rm -rf "$scratch/session"
    # Its configuration and caches of its own, so that runs side by side and the user's Ardour stay apart.
    if LV2_PATH="$lv2_folder" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache" timeout 120 "$ardour_lua" "$scratch/presets.lua" >"$scratch/ardour.log" 2>&1; then
        break
    fi
    grep -q "^loaded" "$scratch/ardour.log" && fail "Ardour stopped after loading presets"
    [[ $attempt == 3 ]] && fail "Ardour failed three times"
done

[[ $(grep -c "^loaded" "$scratch/ardour.log") == "$count" ]] || fail "not every preset loaded"
# One state for the fresh insert and one after each preset, every one different from the one before it.
states=$(cat "$scratch"/session/plugins/*/state*/state.ttl | grep -o ':StateString> "[^"]*"' | uniq | wc -l)
[[ $states == $((count + 1)) ]] || fail "$states distinct plug-in states saved for $count presets"
echo "ArdourPresets: Ardour found and loaded all $count presets"
