# What JUCE's LV2 client leaves out of, or gets wrong in, the plug-in's description (dsp.ttl): the class
# hosts sort plug-ins by, author links that are empty and so read as the file's own address, the licence,
# and a symbol for each parameter (hosts name parameters by it, as in jalv's `-c mix=100`).
#
# Included after the LV2 target exists (cmake/Plugin.cmake), it adds a post-build step that mends dsp.ttl
# after JUCE's helper, an earlier step of the same target, has written it; run as that step (cmake
# -DDSP_TTL=... -DLICENSE_URI=... -P Lv2Description.cmake), it does the mending. manifest.ttl stays as it is.

if(NOT CMAKE_SCRIPT_MODE_FILE)
    # JUCE 8 is free to use under the AGPLv3, which then covers the whole plug-in; a build under a
    # commercial JUCE licence names its own.
    set(HALCYRA_LICENSE_URI "https://spdx.org/licenses/AGPL-3.0-only" CACHE STRING
        "Licence the LV2 description declares (doap:license)")

    add_custom_command(TARGET Halcyra_LV2 POST_BUILD
        COMMAND ${CMAKE_COMMAND} "-DDSP_TTL=$<TARGET_FILE_DIR:Halcyra_LV2>/dsp.ttl"
                "-DLICENSE_URI=${HALCYRA_LICENSE_URI}" -P "${CMAKE_CURRENT_LIST_FILE}"
        VERBATIM)
    return()
endif()

file(READ "${DSP_TTL}" ttl)

# The empty company web site and e-mail become `foaf:homepage <>` and `foaf:mbox <>`, which a reader
# resolves against the file itself. The project has neither, so the maintainer keeps only its name.
string(REPLACE "\t\tfoaf:homepage <> ;\n" "" ttl "${ttl}")
string(REPLACE "\t\tfoaf:mbox <> ;\n" "" ttl "${ttl}")

# The plug-in's own block is the one that carries its name; parameter blocks are `a lv2:Parameter`.
string(REPLACE "\ta lv2:Plugin ;\n\tdoap:name" "\ta lv2:Plugin , lv2:ReverbPlugin ;\n\tdoap:name" ttl "${ttl}")

string(FIND "${ttl}" "doap:license" has_license)
if(has_license EQUAL -1)
    string(REGEX REPLACE "(\tdoap:description \"[^\"]*\" ;\n)" "\\1\tdoap:license <${LICENSE_URI}> ;\n" ttl "${ttl}")
endif()

# Parameter IDs are C identifiers already (the plug-in's IRI for each is plug:<ID>).
string(FIND "${ttl}" "a lv2:Parameter ;\n\tlv2:symbol" has_symbols)
if(has_symbols EQUAL -1)
    string(REGEX REPLACE "\nplug:([A-Za-z_][A-Za-z0-9_]*)\n\ta lv2:Parameter ;\n"
           "\nplug:\\1\n\ta lv2:Parameter ;\n\tlv2:symbol \"\\1\" ;\n" ttl "${ttl}")
endif()

file(WRITE "${DSP_TTL}" "${ttl}")
