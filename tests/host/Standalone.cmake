# The standalone app started for real on a virtual display: without any audio device, and on a JACK
# server the test starts on JACK's dummy driver.
find_program(XVFB_RUN xvfb-run)
find_program(HALCYRA_XDOTOOL xdotool)
find_program(HALCYRA_JACKD jackd)
if(XVFB_RUN AND HALCYRA_XDOTOOL)
    add_test(NAME StandaloneApp.StartsWithoutAudioDeviceAndQuitsCleanly
             COMMAND ${XVFB_RUN} -a bash ${CMAKE_CURRENT_SOURCE_DIR}/StandaloneApp.sh $<TARGET_FILE:Halcyra_Standalone>)
    # JACK is a device too: a server someone runs on this machine must not reach the app in that test.
    set_tests_properties(StandaloneApp.StartsWithoutAudioDeviceAndQuitsCleanly PROPERTIES
                         ENVIRONMENT "JACK_DEFAULT_SERVER=halcyra-no-server")
else()
    message(STATUS "xvfb-run or xdotool not found: the standalone app's tests are left out")
endif()

find_package(PkgConfig)
if(PKG_CONFIG_FOUND)
    pkg_check_modules(JACK IMPORTED_TARGET jack)
endif()
if(XVFB_RUN AND HALCYRA_XDOTOOL AND HALCYRA_JACKD AND TARGET PkgConfig::JACK)
    add_executable(halcyra_jack_probe JackProbe.cpp)
    target_link_libraries(halcyra_jack_probe PRIVATE PkgConfig::JACK halcyra_warnings)
    add_test(NAME StandaloneApp.PlaysThroughJack
             COMMAND ${XVFB_RUN} -a bash ${CMAKE_CURRENT_SOURCE_DIR}/StandaloneJack.sh
                     $<TARGET_FILE:Halcyra_Standalone> $<TARGET_FILE:halcyra_jack_probe>)
else()
    message(STATUS "jackd (Debian package jackd2) or the JACK headers not found: the app's JACK test is left out")
endif()
