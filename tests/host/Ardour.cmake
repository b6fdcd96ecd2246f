# Ardour's preset menu, headless: its Lua host (Debian package ardour) lists and loads every LV2 preset.
find_program(HALCYRA_ARDOUR_LUA NAMES ardour8-lua ardour7-lua)
# Ardour cannot load a bundle instrumented by a sanitizer.
if(HALCYRA_ARDOUR_LUA AND NOT HALCYRA_SANITIZE)
    add_test(NAME Ardour.ListsAndLoadsEveryLv2Preset
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/ArdourPresets.sh ${HALCYRA_ARDOUR_LUA} ${halcyra_lv2_folder}
                     $<TARGET_FILE:halcyra-render>)
else()
    message(STATUS "ardour7-lua not found (Debian package ardour), or a sanitizer build: the Ardour preset test is left out")
endif()
