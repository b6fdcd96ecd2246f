# The .vstpreset files against Steinberg's own preset reader, built from the SDK libraries of the
# validator's sub-build (so it is left out wherever the validator is).
if(NOT TARGET vst3_validator_build)
    return()
endif()

# The SDK builds its Linux module loader into each host rather than into a library.
add_executable(halcyra_vst3_preset_reader_tests Vst3PresetReaderTest.cpp
    "${HALCYRA_VST3SDK_DIR}/public.sdk/source/vst/hosting/module_linux.cpp")
set_source_files_properties("${HALCYRA_VST3SDK_DIR}/public.sdk/source/vst/hosting/module_linux.cpp" PROPERTIES COMPILE_OPTIONS "-w")
add_dependencies(halcyra_vst3_preset_reader_tests vst3_validator_build halcyra_vst3_presets Halcyra_VST3)
target_compile_definitions(halcyra_vst3_preset_reader_tests PRIVATE
    RELEASE=1
    HALCYRA_TEST_BUNDLE="${halcyra_bundle}"
    HALCYRA_TEST_VST3_PRESETS="${HALCYRA_VST3_PRESET_DIR}")
target_include_directories(halcyra_vst3_preset_reader_tests SYSTEM PRIVATE "${HALCYRA_VST3SDK_DIR}")
target_compile_options(halcyra_vst3_preset_reader_tests PRIVATE -Wno-multichar)
target_link_libraries(halcyra_vst3_preset_reader_tests PRIVATE
    ${halcyra_vst3sdk_libraries}
    GTest::gtest GTest::gtest_main ${CMAKE_DL_LIBS} halcyra_warnings)
gtest_discover_tests(halcyra_vst3_preset_reader_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
