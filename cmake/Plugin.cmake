# The plug-in and the static shell library. src/plugin and src/editor add their sources to
# halcyra_shell_sources; both targets below compile them.
set(HALCYRA_DONATION_URL "https://liberapay.com/halcyra" CACHE STRING "Web page the editor's donation link opens")

target_include_directories(halcyra_shell_sources INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(halcyra_shell_sources INTERFACE
    HALCYRA_VERSION_STRING="${HALCYRA_VERSION_STRING}"
    HALCYRA_DONATION_URL="${HALCYRA_DONATION_URL}")

include(${CMAKE_CURRENT_LIST_DIR}/Formats.cmake)

juce_add_plugin(Halcyra
    PRODUCT_NAME "Halcyra"
    COMPANY_NAME "Velmorastrand"
    COMPANY_WEBSITE ""
    COMPANY_EMAIL ""
    VERSION "${HALCYRA_VERSION_STRING}"
    DESCRIPTION "Halcyra"
    PLUGIN_MANUFACTURER_CODE Hlcy
    PLUGIN_CODE RC02
    FORMATS VST3 LV2 Standalone
    LV2URI "${HALCYRA_LV2_URI}"
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    VST3_CATEGORIES Fx
    COPY_PLUGIN_AFTER_BUILD FALSE)

target_compile_definitions(Halcyra PUBLIC ${HALCYRA_JUCE_DEFINITIONS})
target_link_libraries(Halcyra
    PRIVATE halcyra_shell_sources halcyra_core
            juce::juce_audio_processors juce::juce_gui_basics juce::juce_audio_utils
    PUBLIC juce::juce_recommended_config_flags)

# A VST 3 module exports its three entry points and nothing else.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    target_link_options(Halcyra_VST3 PRIVATE "-Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/vst3-exports.map")
endif()

# The same shell code as a static library for tests, tools and benchmarks.
add_library(halcyra_shell STATIC)
# Warnings here rather than on the plug-in target, which also compiles JUCE's own sources.
target_link_libraries(halcyra_shell PRIVATE halcyra_shell_sources halcyra_warnings PUBLIC halcyra_juce halcyra_core)
target_include_directories(halcyra_shell PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(halcyra_shell PUBLIC
    HALCYRA_VERSION_STRING="${HALCYRA_VERSION_STRING}"
    HALCYRA_DONATION_URL="${HALCYRA_DONATION_URL}")

# Where `cmake --install` puts the bundle: the user's VST 3 folder unless told otherwise.
halcyra_default_plugin_folder(VST3 "$ENV{CommonProgramFiles}" halcyra_default_vst3_dir)
set(HALCYRA_VST3_INSTALL_DIR "${halcyra_default_vst3_dir}" CACHE PATH "Folder `cmake --install` copies Halcyra.vst3 into")
# (The target's output folder is the bundle's Contents/<arch> folder; the artefact is the bundle itself.)
install(DIRECTORY "$<GENEX_EVAL:$<TARGET_PROPERTY:Halcyra_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>"
        DESTINATION "${HALCYRA_VST3_INSTALL_DIR}" USE_SOURCE_PERMISSIONS)

halcyra_configure_formats()
