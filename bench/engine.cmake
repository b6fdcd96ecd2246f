# The engine host benchmark, run against a pass-through patcher of its own so that it measures the host alone.
find_package(Threads REQUIRED)
add_executable(halcyra_engine_bench ${CMAKE_CURRENT_LIST_DIR}/EngineBench.cpp)
target_link_libraries(halcyra_engine_bench PRIVATE halcyra_engine benchmark::benchmark Threads::Threads halcyra_warnings)
