# The standalone app started for real on a virtual display, without any audio device.
find_program(XVFB_RUN xvfb-run)
find_program(HALCYRA_XDOTOOL xdotool)
if(XVFB_RUN AND HALCYRA_XDOTOOL)
    add_test(NAME StandaloneApp.StartsWithoutAudioDeviceAndQuitsCleanly
             COMMAND ${XVFB_RUN} -a bash ${CMAKE_CURRENT_SOURCE_DIR}/StandaloneApp.sh $<TARGET_FILE:Halcyra_Standalone>)
else()
    message(STATUS "xvfb-run or xdotool not found: the standalone app's test is left out")
endif()
