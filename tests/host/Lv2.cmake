# The LV2 bundle from outside: Debian's lv2info reads its manifest, and a bare host on the system's lilv
# (no JUCE in that host) instantiates it and renders what the VST 3 bundle renders, for comparison.
# (Debian's lv2apply cannot run it: it offers a plug-in none of the host features JUCE's LV2 client
# requires, and no way to connect its atom control port.)
find_package(PkgConfig REQUIRED)
pkg_check_modules(LILV REQUIRED IMPORTED_TARGET lilv-0)

# The folder holding Halcyra.lv2, as LV2_PATH would name it.
set(halcyra_lv2_folder "$<TARGET_FILE_DIR:Halcyra_LV2>/..")

add_executable(halcyra_lv2_tests Lv2BundleTest.cpp Lv2Host.cpp HostedInstance.cpp)
target_compile_definitions(halcyra_lv2_tests PRIVATE
    HALCYRA_TEST_BUNDLE="${halcyra_bundle}"
    HALCYRA_TEST_LV2_FOLDER="${halcyra_lv2_folder}"
    HALCYRA_LV2_URI="${HALCYRA_LV2_URI}")
target_include_directories(halcyra_lv2_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(halcyra_lv2_tests PRIVATE
    halcyra_juce halcyra_juce_test_main halcyra_buffer_checks GTest::gtest PkgConfig::LILV halcyra_warnings)
add_dependencies(halcyra_lv2_tests Halcyra_VST3 Halcyra_LV2)
gtest_discover_tests(halcyra_lv2_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)

find_program(HALCYRA_LV2INFO lv2info)
if(HALCYRA_LV2INFO)
    add_test(NAME Lv2Info.ListsTheNamePortsAndRequiredFeatures
             COMMAND ${CMAKE_COMMAND} -DLV2INFO=${HALCYRA_LV2INFO} -DLV2_FOLDER=${halcyra_lv2_folder}
                     -DURI=${HALCYRA_LV2_URI} -P ${CMAKE_CURRENT_SOURCE_DIR}/Lv2Info.cmake)
else()
    message(STATUS "lv2info not found (Debian package lilv-utils): its test is left out")
endif()
