# The formats besides VST 3: the LV2 plug-in (JUCE's LV2 client, same processor and editor) and the
# standalone app (JUCE's standalone plug-in holder in a window of our own). Plugin.cmake includes this
# file before juce_add_plugin and calls halcyra_configure_formats() after it.

# The project owns no web domain, so its LV2 URI is a URN in the vendor's own namespace rather than an
# http URI on a domain someone else controls. Hosts save it in their projects: it must never change.
set(HALCYRA_LV2_URI "urn:velmorastrand:halcyra")

# The folder a format's plug-ins go to by default: the user's own on Linux (~/.vst3, ~/.lv2) and macOS,
# under windows_root (the common or the user's application data folder) on Windows.
function(halcyra_default_plugin_folder format windows_root out_var)
    if(WIN32)
        set(folder "${windows_root}/${format}")
    elseif(APPLE)
        set(folder "$ENV{HOME}/Library/Audio/Plug-Ins/${format}")
    else()
        string(TOLOWER "${format}" lower)
        set(folder "$ENV{HOME}/.${lower}")
    endif()
    set(${out_var} "${folder}" PARENT_SCOPE)
endfunction()

function(halcyra_configure_formats)
    # Debian's JUCE tree defines a fallback URI (the bare plug-in name, which does not compile) before
    # JUCE reads the one juce_add_plugin generates; a definition on the target comes before both.
    target_compile_definitions(Halcyra_LV2 PRIVATE JucePlugin_LV2URI="${HALCYRA_LV2_URI}")
    # Like the VST 3 module, the LV2 library exports its entry points only, so that the core's symbols
    # cannot bind to another plug-in's copy in the same host process.
    if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
        target_link_options(Halcyra_LV2 PRIVATE "-Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/lv2-exports.map")
    endif()

    # The standalone app is JUCE's wrapper with an application class of our own (src/standalone).
    target_sources(Halcyra_Standalone PRIVATE
        ${PROJECT_SOURCE_DIR}/src/standalone/AudioDeviceTitle.cpp
        ${PROJECT_SOURCE_DIR}/src/standalone/StandaloneApp.cpp)
    target_compile_definitions(Halcyra_Standalone PRIVATE JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1)

    halcyra_default_plugin_folder(LV2 "$ENV{APPDATA}" default_lv2_dir)
    set(HALCYRA_LV2_INSTALL_DIR "${default_lv2_dir}" CACHE PATH "Folder `cmake --install` copies Halcyra.lv2 into")
    get_target_property(lv2_bundle Halcyra_LV2 LIBRARY_OUTPUT_DIRECTORY)
    install(DIRECTORY "${lv2_bundle}" DESTINATION "${HALCYRA_LV2_INSTALL_DIR}" USE_SOURCE_PERMISSIONS)

    # The app goes into the install prefix's bin folder (~/.local with --prefix ~/.local).
    install(TARGETS Halcyra_Standalone RUNTIME DESTINATION bin BUNDLE DESTINATION .)
endfunction()
