# The LV2 bundle from outside: Debian's lv2info reads its manifest, and a bare host on the system's lilv
# (no JUCE in that host) instantiates it and renders what the VST 3 bundle renders, for comparison.
# (Debian's lv2apply cannot run it: it offers the plug-in none of the host features JUCE's LV2 client
# requires, and cannot connect its atom control port.)

# The folder holding Halcyra.lv2, as LV2_PATH would name it.
set(halcyra_lv2_folder "$<TARGET_FILE_DIR:Halcyra_LV2>/..")

find_package(PkgConfig)
if(PKG_CONFIG_FOUND)
    pkg_check_modules(LILV IMPORTED_TARGET lilv-0)
endif()
if(TARGET PkgConfig::LILV)
    # Its own library, so that it compiles against the system's LV2 and lilv headers rather than the
    # copies inside JUCE that the JUCE targets put on their include path.
    add_library(halcyra_lv2_host STATIC Lv2Host.cpp)
    target_link_libraries(halcyra_lv2_host PUBLIC PkgConfig::LILV PRIVATE halcyra_warnings)

    add_executable(halcyra_lv2_tests Lv2BundleTest.cpp Lv2PresetsTest.cpp BlockRendering.cpp HostedInstance.cpp
        PresetComparison.cpp)
    target_compile_definitions(halcyra_lv2_tests PRIVATE
        HALCYRA_TEST_BUNDLE="${halcyra_bundle}"
        HALCYRA_TEST_LV2_FOLDER="${halcyra_lv2_folder}"
        HALCYRA_LV2_URI="${HALCYRA_LV2_URI}")
    target_link_libraries(halcyra_lv2_tests PRIVATE
        halcyra_lv2_host halcyra_juce_vst3_hosting halcyra_juce_test_main halcyra_buffer_checks GTest::gtest halcyra_warnings)
    add_dependencies(halcyra_lv2_tests Halcyra_VST3 Halcyra_LV2)
    gtest_discover_tests(halcyra_lv2_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
else()
    message(STATUS "lilv not found (Debian package liblilv-dev): the LV2 hosting tests are left out")
endif()

find_program(HALCYRA_LV2INFO lv2info)
# The LV2 specifications' own bundles (Debian's lv2-dev), which name the plug-in classes hosts sort by.
find_path(HALCYRA_LV2_SPEC_FOLDER core.lv2/lv2core.ttl PATHS /usr/lib/lv2 /usr/local/lib/lv2 NO_DEFAULT_PATH)
if(HALCYRA_LV2INFO AND HALCYRA_LV2_SPEC_FOLDER)
    add_test(NAME Lv2Info.ListsTheNameClassPortsAndRequiredFeatures
             COMMAND ${CMAKE_COMMAND} -DLV2INFO=${HALCYRA_LV2INFO}
                     "-DLV2_PATH=${halcyra_lv2_folder}:${HALCYRA_LV2_SPEC_FOLDER}"
                     -DURI=${HALCYRA_LV2_URI} -P ${CMAKE_CURRENT_SOURCE_DIR}/Lv2Info.cmake)
else()
    message(STATUS "lv2info or the LV2 specification bundles not found (Debian packages lilv-utils, lv2-dev): its test is left out")
endif()
