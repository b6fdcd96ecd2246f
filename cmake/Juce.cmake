# Finds JUCE 8.0.6 and defines halcyra_juce: the JUCE modules the shell needs, compiled once into a static
# library for the test, tool and benchmark executables. (The plug-in target compiles its own copy through
# juce_add_plugin, as the VST 3 client code requires.)
set(HALCYRA_JUCE_VERSION 8.0.6)
set(HALCYRA_JUCE_DIR "$ENV{HALCYRA_JUCE_DIR}" CACHE PATH
    "JUCE ${HALCYRA_JUCE_VERSION} source tree; empty to use an installed JUCE CMake package")

if(HALCYRA_JUCE_DIR)
    file(STRINGS "${HALCYRA_JUCE_DIR}/CMakeLists.txt" juce_project_line REGEX "project\\(JUCE VERSION")
    if(NOT juce_project_line MATCHES "VERSION ${HALCYRA_JUCE_VERSION}")
        message(FATAL_ERROR "${HALCYRA_JUCE_DIR} is not JUCE ${HALCYRA_JUCE_VERSION} (run scripts/setup.sh)")
    endif()
    add_subdirectory("${HALCYRA_JUCE_DIR}" "${CMAKE_BINARY_DIR}/JUCE" EXCLUDE_FROM_ALL)
else()
    find_package(JUCE ${HALCYRA_JUCE_VERSION} EXACT CONFIG REQUIRED)
endif()

# Settings every JUCE compilation of this project shares.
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

set(HALCYRA_JUCE_MODULES
    juce::juce_core juce::juce_events juce::juce_data_structures juce::juce_graphics juce::juce_gui_basics
    juce::juce_audio_basics juce::juce_audio_processors juce::juce_audio_formats)

add_library(halcyra_juce STATIC)
target_link_libraries(halcyra_juce
    PRIVATE ${HALCYRA_JUCE_MODULES}
    PUBLIC juce::juce_recommended_config_flags)
# The tests host the built bundle through JUCE's own VST 3 hosting.
target_compile_definitions(halcyra_juce PUBLIC ${HALCYRA_JUCE_DEFINITIONS}
    JUCE_PLUGINHOST_VST3=1 JUCE_STANDALONE_APPLICATION=0)
# JUCE's image codecs use the system libpng and libjpeg on Linux; whoever links the library needs them.
if(TARGET juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    target_link_libraries(halcyra_juce PUBLIC juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
endif()
# Consumers see the modules' headers and definitions without compiling the modules again.
target_include_directories(halcyra_juce INTERFACE $<TARGET_PROPERTY:halcyra_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(halcyra_juce INTERFACE $<TARGET_PROPERTY:halcyra_juce,COMPILE_DEFINITIONS>)
