# The factory presets through the bundles: each .vstpreset through JUCE's VST 3 hosting (in the host tests)
# and through Steinberg's own preset reader, each LV2 preset through lilv (in Lv2.cmake's tests) and
# through Ardour; then the Debian package that carries them.
target_sources(halcyra_host_tests PRIVATE PresetComparison.cpp Vst3PresetFilesTest.cpp)
target_compile_definitions(halcyra_host_tests PRIVATE HALCYRA_TEST_VST3_PRESETS="${HALCYRA_VST3_PRESET_DIR}")
target_link_libraries(halcyra_host_tests PRIVATE halcyra_render)
add_dependencies(halcyra_host_tests halcyra_vst3_presets)

include(${CMAKE_CURRENT_SOURCE_DIR}/PresetReader.cmake)
include(${CMAKE_CURRENT_SOURCE_DIR}/Ardour.cmake)
# The Debian package, made by scripts/make-deb.sh and tried unpacked, not installed.
find_program(HALCYRA_DPKG_DEB dpkg-deb)
find_program(HALCYRA_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(HALCYRA_DPKG_DEB AND HALCYRA_DPKG_SHLIBDEPS AND HALCYRA_LV2INFO AND TARGET halcyra_lv2_tests
   AND CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT HALCYRA_SANITIZE)
    add_test(NAME DebianPackage.UnpacksIntoItsFoldersAndRunsFromThere
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/DebianPackage.sh ${PROJECT_SOURCE_DIR}/scripts/make-deb.sh
                     ${PROJECT_BINARY_DIR} $<TARGET_FILE:halcyra_host_tests> $<TARGET_FILE:halcyra_lv2_tests>
                     ${HALCYRA_LV2_URI})
else()
    message(STATUS "dpkg-deb, dpkg-shlibdeps, lv2info or lilv missing, or not a Release build: the package test is left out")
endif()
