# Runs lv2info on the built LV2 bundle and checks what a host learns from its manifest: the name, the
# vendor and no author links, the class, a stereo pair of audio ports each way, the control ports JUCE's
# client adds and the features it requires. Called by ctest with -DLV2INFO=... -DLV2_PATH=... -DURI=...
set(ENV{LV2_PATH} "${LV2_PATH}")
execute_process(COMMAND "${LV2INFO}" "${URI}" OUTPUT_VARIABLE info ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "lv2info failed (${status}): ${errors}")
endif()

set(expected
    "^${URI}\n"
    "Name: +Halcyra\n"
    "Author: +Velmorastrand\n"
    "Class: +Reverb Plugin\n"
    "Binary: +file://[^\n]*/Halcyra.lv2/[^\n]*\\.so\n"
    # lilv lists the required features in no fixed order.
    "Required Features: +http"
    "[ \t]http://lv2plug.in/ns/ext/options#options\n"
    "[ \t]http://lv2plug.in/ns/ext/urid#map\n"
    "[ \t]http://lv2plug.in/ns/ext/buf-size#boundedBlockLength\n"
    # ... nor a port's types.
    "(AudioPort\n[^\n]*InputPort|InputPort\n[^\n]*AudioPort)\n[^\n]*Symbol: +audio_in_1\n"
    "(AudioPort\n[^\n]*InputPort|InputPort\n[^\n]*AudioPort)\n[^\n]*Symbol: +audio_in_2\n"
    "(AudioPort\n[^\n]*OutputPort|OutputPort\n[^\n]*AudioPort)\n[^\n]*Symbol: +audio_out_1\n"
    "(AudioPort\n[^\n]*OutputPort|OutputPort\n[^\n]*AudioPort)\n[^\n]*Symbol: +audio_out_2\n"
    "Symbol: +latency\n"
    "Symbol: +enabled\n")
foreach(pattern IN LISTS expected)
    if(NOT info MATCHES "${pattern}")
        message(FATAL_ERROR "lv2info output lacks '${pattern}':\n${info}")
    endif()
endforeach()

# The project has no e-mail address or web site: no empty link that lilv would resolve to the file itself.
if(info MATCHES "Author (Email|Homepage)")
    message(FATAL_ERROR "lv2info lists author links:\n${info}")
endif()

# Four audio ports and no more: a mono or surround layout would show up here.
string(REGEX MATCHALL "lv2core#AudioPort" audio_ports "${info}")
list(LENGTH audio_ports num_audio_ports)
if(NOT num_audio_ports EQUAL 4)
    message(FATAL_ERROR "expected 4 audio ports, lv2info lists ${num_audio_ports}")
endif()
