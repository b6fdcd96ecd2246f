# Steinberg's validator, built from the SDK sources as a sub-build, run on the bundle as CTest tests: the
# standard run and the extensive one (every bus arrangement, sample rate and block size it tries).
if(NOT HALCYRA_VST3SDK_DIR)
    set(halcyra_validator_skip "VST 3 validator skipped: HALCYRA_VST3SDK_DIR is empty (scripts/setup.sh provides it)")
elseif(HALCYRA_SANITIZE)
    # The validator is an uninstrumented host; it cannot load a sanitizer-instrumented bundle.
    set(halcyra_validator_skip "VST 3 validator skipped in the ${HALCYRA_SANITIZE} sanitizer build")
endif()

if(halcyra_validator_skip)
    message(STATUS "${halcyra_validator_skip}")
    add_test(NAME vst3_validator COMMAND ${CMAKE_COMMAND} -E echo "${halcyra_validator_skip}")
    set_tests_properties(vst3_validator PROPERTIES SKIP_REGULAR_EXPRESSION "validator skipped")
    return()
endif()

include(ExternalProject)
set(halcyra_validator_dir "${CMAKE_CURRENT_BINARY_DIR}/vst3sdk")
set(halcyra_validator "${halcyra_validator_dir}/bin/Release/validator")
# The SDK libraries the validator links, which the preset reader's test (PresetReader.cmake) links too.
set(halcyra_vst3sdk_libraries)
foreach(library sdk_hosting sdk_common base pluginterfaces)
    list(APPEND halcyra_vst3sdk_libraries "${halcyra_validator_dir}/lib/Release/lib${library}.a")
endforeach()

ExternalProject_Add(vst3_validator_build
    SOURCE_DIR "${HALCYRA_VST3SDK_DIR}"
    BINARY_DIR "${halcyra_validator_dir}"
    CMAKE_GENERATOR "${CMAKE_GENERATOR}"
    CMAKE_ARGS
        -DCMAKE_BUILD_TYPE=Release
        -DSMTG_ENABLE_VSTGUI_SUPPORT=OFF
        -DSMTG_ENABLE_VST3_PLUGIN_EXAMPLES=OFF
        -DSMTG_ENABLE_VST3_HOSTING_EXAMPLES=OFF
        -DSMTG_ADD_VST3_UTILITIES=OFF
        -DSMTG_RUN_VST_VALIDATOR=OFF
        -DSMTG_CREATE_PLUGIN_LINK=OFF
    # A few jobs only: the sub-build runs alongside the main build's own.
    BUILD_COMMAND ${CMAKE_COMMAND} --build "${halcyra_validator_dir}" --target validator --parallel 4
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS "${halcyra_validator}" ${halcyra_vst3sdk_libraries})
add_dependencies(vst3_validator_build Halcyra_VST3)

add_test(NAME vst3_validator COMMAND "${halcyra_validator}" "${halcyra_bundle}")
add_test(NAME vst3_validator_extensive COMMAND "${halcyra_validator}" -e "${halcyra_bundle}")
# The validator returns non-zero on any failed test; its summary line says so too.
set_tests_properties(vst3_validator vst3_validator_extensive PROPERTIES
    FAIL_REGULAR_EXPRESSION "[1-9][0-9]* tests failed")
