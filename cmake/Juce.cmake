# Finds JUCE 8.0.6 and names the settings every JUCE compilation of this project shares. JUCE's modules are
# compiled once per configuration, inside the plug-in's shared code (cmake/Plugin.cmake); tests, tools and
# benchmarks link that code instead of a copy of their own.
set(HALCYRA_JUCE_VERSION 8.0.6)
set(HALCYRA_JUCE_DIR "$ENV{HALCYRA_JUCE_DIR}" CACHE PATH
    "JUCE ${HALCYRA_JUCE_VERSION} source tree; empty to use an installed JUCE CMake package")

if(HALCYRA_JUCE_DIR)
    file(STRINGS "${HALCYRA_JUCE_DIR}/CMakeLists.txt" juce_project_line REGEX "project\\(JUCE VERSION")
    if(NOT juce_project_line MATCHES "VERSION ${HALCYRA_JUCE_VERSION}")
        message(FATAL_ERROR "${HALCYRA_JUCE_DIR} is not JUCE ${HALCYRA_JUCE_VERSION} (run scripts/setup.sh)")
    endif()
    # JUCE configures juceaide in a build tree of its own, which refuses another source tree: a build folder
    # moving to another JUCE tree (set-up makes a new patched copy when the patches change) starts it afresh.
    set(juceaide_cache "${CMAKE_BINARY_DIR}/JUCE/tools/CMakeCache.txt")
    if(EXISTS "${juceaide_cache}")
        file(STRINGS "${juceaide_cache}" juceaide_home REGEX "^CMAKE_HOME_DIRECTORY:")
        string(REGEX REPLACE "^[^=]*=" "" juceaide_home "${juceaide_home}")
        if(NOT juceaide_home STREQUAL HALCYRA_JUCE_DIR)
            file(REMOVE_RECURSE "${CMAKE_BINARY_DIR}/JUCE")
        endif()
    endif()
    add_subdirectory("${HALCYRA_JUCE_DIR}" "${CMAKE_BINARY_DIR}/JUCE" EXCLUDE_FROM_ALL)
else()
    find_package(JUCE ${HALCYRA_JUCE_VERSION} EXACT CONFIG REQUIRED)
endif()

set(HALCYRA_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_USE_LAME_AUDIO_FORMAT=0
    JUCE_USE_WINDOWS_MEDIA_FORMAT=0)

# The source file of a JUCE module the plug-in does not use, for a library that adds it to the plug-in's
# shared code (see halcyra_add_juce_addon in cmake/Plugin.cmake).
function(halcyra_juce_module_source out_var module)
    get_target_property(module_path juce::${module} INTERFACE_JUCE_MODULE_PATH)
    set(${out_var} "${module_path}/${module}/${module}.cpp" PARENT_SCOPE)
endfunction()
