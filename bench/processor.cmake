# The processor benchmark: the full PluginProcessor and the reverb core alone, at the rates and block sizes
# hosts use, with memory per instance. `ninja bench` builds it and prints its table (medians of five runs);
# the executable takes Google Benchmark's flags, such as --benchmark_out=FILE.json for the raw figures.
add_executable(halcyra_processor_bench ${CMAKE_CURRENT_LIST_DIR}/ProcessorBench.cpp
                                       ${CMAKE_CURRENT_LIST_DIR}/BenchSummary.cpp)
target_link_libraries(halcyra_processor_bench PRIVATE halcyra_shell benchmark::benchmark halcyra_warnings)

add_custom_target(bench COMMAND halcyra_processor_bench USES_TERMINAL
                  COMMENT "Benchmarking the processor (about a minute)")

# Halcyra's bundle against the peers' bundles, side by side through JUCE's VST 3 hosting (options in the file).
add_executable(halcyra_peer_bench ${CMAKE_CURRENT_LIST_DIR}/PeerBench.cpp)
target_compile_definitions(halcyra_peer_bench PRIVATE
    HALCYRA_BENCH_BUNDLE="$<GENEX_EVAL:$<TARGET_PROPERTY:Halcyra_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>")
target_link_libraries(halcyra_peer_bench PRIVATE halcyra_juce_vst3_hosting halcyra_warnings)
add_dependencies(halcyra_peer_bench Halcyra_VST3)

# Time to the first processed block and resident memory of one and several instances of a VST 3 bundle.
add_executable(halcyra_startup_bench ${CMAKE_CURRENT_LIST_DIR}/StartupBench.cpp)
target_compile_definitions(halcyra_startup_bench PRIVATE
    HALCYRA_BENCH_BUNDLE="$<GENEX_EVAL:$<TARGET_PROPERTY:Halcyra_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>")
target_link_libraries(halcyra_startup_bench PRIVATE halcyra_juce_vst3_hosting halcyra_warnings)
add_dependencies(halcyra_startup_bench Halcyra_VST3)

# How state loads on the message thread hold up the bundle's audio thread (through the SDK-only test host).
if(TARGET halcyra_vst3_host)
    add_executable(halcyra_lock_contention_bench ${CMAKE_CURRENT_LIST_DIR}/LockContentionBench.cpp)
    target_compile_definitions(halcyra_lock_contention_bench PRIVATE
        HALCYRA_BENCH_BUNDLE="$<GENEX_EVAL:$<TARGET_PROPERTY:Halcyra_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>")
    target_link_libraries(halcyra_lock_contention_bench PRIVATE halcyra_vst3_host Threads::Threads halcyra_warnings)
    add_dependencies(halcyra_lock_contention_bench Halcyra_VST3)
endif()
