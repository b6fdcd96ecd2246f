# The whole reverb patch on a clock-only engine; needs the patcher, the engine contracts and the reverb core,
# and (PatchSetup.h) the host defaults from the tests' list of host parameters.
add_executable(halcyra_patcher_bench ${CMAKE_CURRENT_LIST_DIR}/PatcherBench.cpp)
target_include_directories(halcyra_patcher_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
target_link_libraries(halcyra_patcher_bench PRIVATE halcyra_patcher halcyra_engine halcyra_reverb benchmark::benchmark halcyra_warnings)

# Fixed runs of the core or the patch for callgrind's instruction counts (usage in the file).
add_executable(halcyra_instruction_count ${CMAKE_CURRENT_LIST_DIR}/InstructionCount.cpp)
target_include_directories(halcyra_instruction_count PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
target_link_libraries(halcyra_instruction_count PRIVATE halcyra_patcher halcyra_engine halcyra_reverb halcyra_warnings)
