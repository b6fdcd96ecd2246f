# The factory presets (src/plugin/FactoryPresets.cpp) as the formats' own preset files, made by
# halcyra-presets from the plug-in's code: one .vstpreset per preset in the build's presets/VST3 folder,
# and presets.ttl inside the LV2 bundle, listed from its manifest.ttl.
set(HALCYRA_VST3_PRESET_DIR "${PROJECT_BINARY_DIR}/presets/VST3")
set(halcyra_vst3_presets_stamp "${PROJECT_BINARY_DIR}/presets/vst3.stamp")

# The whole folder is written afresh, so a renamed preset leaves no stale file behind.
add_custom_command(OUTPUT "${halcyra_vst3_presets_stamp}"
    COMMAND ${CMAKE_COMMAND} -E rm -rf "${HALCYRA_VST3_PRESET_DIR}"
    COMMAND halcyra-presets --vst3 "${HALCYRA_VST3_PRESET_DIR}"
    COMMAND ${CMAKE_COMMAND} -E touch "${halcyra_vst3_presets_stamp}"
    DEPENDS halcyra-presets
    COMMENT "Writing the factory presets as .vstpreset files"
    VERBATIM)
add_custom_target(halcyra_vst3_presets ALL DEPENDS "${halcyra_vst3_presets_stamp}")

# JUCE writes the bundle's manifest.ttl after each link of the LV2 library; the presets are added to it
# right after, by a step that runs after JUCE's own.
get_target_property(halcyra_lv2_bundle_dir Halcyra_LV2 LIBRARY_OUTPUT_DIRECTORY)
add_dependencies(Halcyra_LV2 halcyra-presets)
add_custom_command(TARGET Halcyra_LV2 POST_BUILD
    COMMAND halcyra-presets --lv2 "${halcyra_lv2_bundle_dir}" "${HALCYRA_LV2_URI}"
    VERBATIM)

# Where VST 3 hosts look for a user's presets of this plug-in (the SDK's per-user preset folders).
if(WIN32)
    set(halcyra_default_preset_root "$ENV{USERPROFILE}/Documents/VST3 Presets")
elseif(APPLE)
    set(halcyra_default_preset_root "$ENV{HOME}/Library/Audio/Presets")
else()
    set(halcyra_default_preset_root "$ENV{HOME}/.vst3/presets")
endif()
set(HALCYRA_VST3_PRESET_INSTALL_DIR "${halcyra_default_preset_root}/Velmorastrand/Halcyra" CACHE PATH
    "Folder `cmake --install` copies the .vstpreset files into")
install(DIRECTORY "${HALCYRA_VST3_PRESET_DIR}/" DESTINATION "${HALCYRA_VST3_PRESET_INSTALL_DIR}")
