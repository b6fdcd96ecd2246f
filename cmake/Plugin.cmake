# The plug-in. src/plugin and src/editor add their sources to halcyra_shell_sources; juce_add_plugin's
# shared-code target Halcyra compiles them and JUCE's modules once, for the bundle and for every test, tool
# and benchmark of this configuration (through halcyra_shell below).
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
# JACK next to ALSA for the standalone app on Linux. JUCE's audio devices compile once, here in the shared
# code, and load the JACK library only when a JACK device opens: the plug-ins do not change, and the app
# still runs where JACK is not installed.
target_compile_definitions(Halcyra PUBLIC $<$<PLATFORM_ID:Linux>:JUCE_JACK=1>)
target_link_libraries(Halcyra
    PRIVATE halcyra_shell_sources
            juce::juce_audio_processors juce::juce_gui_basics juce::juce_audio_utils
    PUBLIC halcyra_core juce::juce_recommended_config_flags)
# JUCE's image codecs use the system libpng and libjpeg on Linux; whoever links the shared code needs them.
if(TARGET juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    target_link_libraries(Halcyra PUBLIC juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
endif()
# Warnings on this project's sources only, not on JUCE's, which the same target compiles.
get_target_property(halcyra_shell_source_files halcyra_shell_sources INTERFACE_SOURCES)
set_source_files_properties(${halcyra_shell_source_files} PROPERTIES COMPILE_OPTIONS "${HALCYRA_WARNING_FLAGS}")

# A VST 3 module exports its three entry points and nothing else.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    target_link_options(Halcyra_VST3 PRIVATE "-Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/vst3-exports.map")
endif()
# JUCE's VST 3 wrapper sets a thread_local flag around every parameter change, on the audio thread too. In a
# module loaded with dlopen, the default TLS model gives each new thread its block on first use, through
# malloc (and mmap); the initial-exec model places it in the static TLS space glibc keeps for such modules,
# so an audio thread's first parameter change allocates nothing.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    target_compile_options(Halcyra_VST3 PRIVATE -ftls-model=initial-exec)
endif()
# clang links a sanitizer's run time into executables only; an instrumented bundle (VST 3 or LV2) takes it
# from its host.
if(HALCYRA_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_link_options(Halcyra_VST3 PRIVATE "-Wl,-z,undefs")
    target_link_options(Halcyra_LV2 PRIVATE "-Wl,-z,undefs")
endif()

# The shell's code for tests, tools and benchmarks: the shared code with the headers and definitions it was
# compiled with, so that no consumer compiles JUCE's modules again. (The module targets carry their sources,
# so the shared code links them privately and this target passes on only their headers and settings.)
add_library(halcyra_shell INTERFACE)
target_link_libraries(halcyra_shell INTERFACE Halcyra)
# Like JUCE's own plug-in wrappers, consumers leave out the definitions that mark the shared code itself.
target_include_directories(halcyra_shell INTERFACE
    $<TARGET_GENEX_EVAL:Halcyra,$<TARGET_PROPERTY:Halcyra,INCLUDE_DIRECTORIES>>)
target_compile_definitions(halcyra_shell INTERFACE $<FILTER:$<TARGET_GENEX_EVAL:Halcyra,$<TARGET_PROPERTY:Halcyra,COMPILE_DEFINITIONS>>,EXCLUDE,^JucePlugin_Build_|^JUCE_SHARED_CODE>)

# A static library of JUCE code the plug-in leaves out (a module, or a part of one compiled with other
# settings), built against the shared code's headers and settings for the executables that need it.
function(halcyra_add_juce_addon name)
    add_library(${name} STATIC ${ARGN})
    target_link_libraries(${name} PUBLIC halcyra_shell)
endfunction()

# The factory presets as .vstpreset files and in the LV2 bundle (made by a generator tools/ defines).
include(${CMAKE_CURRENT_LIST_DIR}/Presets.cmake)

# Where `cmake --install` puts the bundle: the user's VST 3 folder unless told otherwise.
halcyra_default_plugin_folder(VST3 "$ENV{CommonProgramFiles}" halcyra_default_vst3_dir)
set(HALCYRA_VST3_INSTALL_DIR "${halcyra_default_vst3_dir}" CACHE PATH "Folder `cmake --install` copies Halcyra.vst3 into")
# (The target's output folder is the bundle's Contents/<arch> folder; the artefact is the bundle itself.)
install(DIRECTORY "$<GENEX_EVAL:$<TARGET_PROPERTY:Halcyra_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>"
        DESTINATION "${HALCYRA_VST3_INSTALL_DIR}" USE_SOURCE_PERMISSIONS)

halcyra_configure_formats()
include(${CMAKE_CURRENT_LIST_DIR}/Lv2Description.cmake)
