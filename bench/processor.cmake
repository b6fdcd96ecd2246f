# The plug-in processor benchmark: whole blocks through PluginProcessor, and the converter stage alone.
add_executable(halcyra_processor_bench ${CMAKE_CURRENT_LIST_DIR}/ProcessorBench.cpp)
target_link_libraries(halcyra_processor_bench PRIVATE halcyra_shell benchmark::benchmark halcyra_warnings)
